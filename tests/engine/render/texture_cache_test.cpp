/*
 * Exercises loading textures from files, from memory and on worker threads, and above all when and
 * where completions arrive. A fixture writes two good pictures and a broken one to a scratch
 * directory and gives each test a cache of its own. Asynchronous results come back through the
 * main TaskQueue, so a test sees nothing until it drains that queue. Each drain is counted and
 * each recorded completion carries the count, which lets tests tell an answer inside the request
 * from one in a later drain.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "TestFiles.h"
#include "engine/base/Ref.h"
#include "engine/base/TaskQueue.h"
#include "engine/render/TextureCache.h"

using namespace engine;
using namespace std::chrono_literals;

namespace {

// One asynchronous completion as the test saw it.
struct Completion {
    // A counted reference, so the texture can still be compared after the cache has let go of it.
    RefPtr<Texture2D> texture;
    std::thread::id thread;
    int drain = -1;
};

class TextureCacheTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Leftovers of earlier tests must not run inside this one's drains.
        TaskQueue::main().drain();
        a = dir.write("a.png", testfiles::encodePngWithLibpng(testfiles::solid(4, 2, 9, 9, 9)));
        b = dir.write("b.webp", testfiles::encodeLosslessWebp(testfiles::solid(3, 3, 1, 2, 3)));
        // Begins like a PNG and then goes wrong, so the file can be opened but not decoded. That
        // is a different failure from a missing file.
        bad = dir.write("bad.png", {0x89, 'P', 'N', 'G', 1, 2, 3});
    }

    // Records a completion with the drain it arrived in.
    TextureCache::LoadCallback record(std::vector<Completion>& into) {
        // Holds the fixture and the list by reference, so both must outlive the request. The drain
        // number is read when the completion runs, not when record() is called.
        return [this, &into](Texture2D* t) {
            into.push_back({RefPtr<Texture2D>(t), std::this_thread::get_id(), drains});
        };
    }

    // Drains the main queue until `done` holds. The deadline only keeps a fault from hanging
    // the run; it measures nothing.
    bool pumpUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        // The condition is tested before any waiting, so one that already holds costs no drain.
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            // The short limit brings the loop back to the deadline check even when no task ever
            // arrives. The drain that follows is counted whether or not there was one.
            TaskQueue::main().waitForTask(20ms);
            drainOnce();
        }
        return true;
    }

    void drainOnce() {
        // Counted before draining, so a completion in the very first drain records 1, and 0 can
        // only mean that it ran before any drain.
        ++drains;
        TaskQueue::main().drain();
    }

    testfiles::ScratchDir dir;
    TextureCache cache;
    std::string a, b, bad;
    int drains = 0;
};

}  // namespace

TEST_F(TextureCacheTest, SynchronousLoadsAreCachedByResolvedPath) {
    cache.setPathResolver([this](const std::string& name) {
        return name.starts_with("/") ? std::string() : dir.path(name);
    });
    auto first = cache.addImage("a.png");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->pixelWidth(), 4);
    EXPECT_EQ(cache.addImage("a.png"), first);
    EXPECT_EQ(cache.addImage(a), first);  // the full path names the same entry
    EXPECT_EQ(cache.getTextureForKey("a.png"), first);
    // The load used the short name, yet the key is the full path. Entries are stored by resolved
    // path, which is why both spellings reach one texture.
    EXPECT_EQ(cache.keyForTexture(first.get()), a);
    EXPECT_EQ(cache.textureCount(), 1u);

    // One file is broken and the other absent; both give null and leave no entry behind, so the
    // count below stays at 1.
    EXPECT_FALSE(cache.addImage("bad.png"));
    EXPECT_FALSE(cache.addImage("missing.png"));
    EXPECT_FALSE(cache.getTextureForKey("missing.png"));
    EXPECT_EQ(cache.textureCount(), 1u);
}

TEST_F(TextureCacheTest, ImagesFromMemoryAreCachedUnderTheirKey) {
    auto image = Image::fromPixels(2, 1, {1, 2}, true);
    auto t = cache.addImage(*image, "composed/photo");
    ASSERT_TRUE(t);
    EXPECT_EQ(cache.getTextureForKey("composed/photo"), t);
    // A newer picture under the same key replaces the old one; holders keep theirs.
    auto newer = cache.addImage(*Image::fromPixels(1, 1, {5}, true), "composed/photo");
    EXPECT_EQ(cache.getTextureForKey("composed/photo"), newer);
    // The first picture is 2 by 1 with pixels 1 and 2, so x = 1 still reads 2; its 1 by 1
    // replacement has no such column.
    EXPECT_EQ(t->pixelAt(1, 0), 2u);
    EXPECT_FALSE(cache.addImage(Image(), "empty"));
    EXPECT_FALSE(cache.getTextureForKey("empty"));
}

TEST_F(TextureCacheTest, AsyncLoadsCompleteOnTheDrainingThreadInALaterDrain) {
    // One list for each request, because the order in which the three finish is not fixed.
    std::vector<Completion> good, failed, missing;
    cache.addImageAsync(a, record(good));
    cache.addImageAsync(bad, record(failed));
    cache.addImageAsync(dir.path("missing.webp"), record(missing));
    EXPECT_TRUE(good.empty() && failed.empty() && missing.empty());

    ASSERT_TRUE(pumpUntil([&] { return good.size() + failed.size() + missing.size() == 3; }));
    for (const auto* list : {&good, &failed, &missing}) {
        ASSERT_EQ(list->size(), 1u);
        EXPECT_EQ(list->front().thread, std::this_thread::get_id());
        EXPECT_GE(list->front().drain, 1);
    }
    ASSERT_TRUE(good[0].texture);
    EXPECT_EQ(good[0].texture->pixelWidth(), 4);
    EXPECT_EQ(cache.getTextureForKey(a), good[0].texture);
    EXPECT_FALSE(failed[0].texture);
    EXPECT_FALSE(missing[0].texture);
    EXPECT_EQ(cache.textureCount(), 1u);
}

// Pictures in memory: decoded and handed to the step on a worker, answered on the main thread in
// a later drain, never cached as textures.
TEST_F(TextureCacheTest, MemoryDecodesRunOnAWorkerAndAnswerInALaterDrain) {
    // stepRuns and accepted are separate because a refusal comes in two ways: the step ran and
    // said no, or the data never decoded and the step was not called at all.
    struct Case {
        const char* what;
        std::vector<std::uint8_t> data;
        bool stepAccepts;
        bool stepRuns;
        bool accepted;
    };
    const auto png = testfiles::encodePngWithLibpng(testfiles::solid(5, 4, 1, 2, 3));
    const Case cases[] = {
        {"accepted", png, true, true, true},
        {"refused by the step", png, false, true, false},
        {"not a picture", {'n', 'o', 'p', 'e'}, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::thread::id stepThread;
        int stepWidth = 0;
        std::vector<std::pair<bool, int>> answers;  // accepted, drain
        // The step writes stepThread and stepWidth from a worker without a lock. The test reads
        // them only once the answer has come through the main queue, which happens after the step
        // has returned.
        cache.decodeAsync(
            c.data,
            [&, accepts = c.stepAccepts](const Image& image) {
                stepThread = std::this_thread::get_id();
                stepWidth = image.width();
                return accepts;
            },
            [&](bool accepted) { answers.emplace_back(accepted, drains); });
        EXPECT_TRUE(answers.empty()) << "never inside the call";
        EXPECT_EQ(cache.pendingDecodeCount(), 1u);
        const int before = drains;
        ASSERT_TRUE(pumpUntil([&] { return !answers.empty(); }));
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_EQ(answers[0].first, c.accepted);
        EXPECT_GT(answers[0].second, before);
        EXPECT_EQ(cache.pendingDecodeCount(), 0u);
        // A default-constructed id belongs to no thread, so it still being there shows that the
        // step never ran.
        EXPECT_EQ(stepThread != std::thread::id(), c.stepRuns);
        if (c.stepRuns) {
            EXPECT_NE(stepThread, std::this_thread::get_id());
            EXPECT_EQ(stepWidth, 5);
        }
    }
    EXPECT_EQ(cache.textureCount(), 0u);

    // Shut down before the answer: it never comes.
    bool answered = false;
    cache.decodeAsync(png, {}, [&](bool) { answered = true; });
    cache.shutdown();
    // The count falls to zero at once, without waiting for a drain.
    EXPECT_EQ(cache.pendingDecodeCount(), 0u);
    // Gives an answer that was already queued several chances to run, since a single drain might
    // come too early to show it.
    for (int i = 0; i < 5; ++i) {
        TaskQueue::main().waitForTask(20ms);
        drainOnce();
    }
    EXPECT_FALSE(answered);
}

TEST_F(TextureCacheTest, DuplicateRequestsShareOneTextureAndCompleteTogether) {
    std::vector<Completion> got;
    cache.addImageAsync(b, record(got));
    cache.addImageAsync(b, record(got));
    cache.addImageAsync(bad, record(got));
    cache.addImageAsync(bad, record(got));
    ASSERT_TRUE(pumpUntil([&] { return got.size() == 4; }));
    std::vector<Completion> forB, forBad;
    // Sorted by result, because the completions for the two files may arrive in either order.
    for (auto& c : got)
        (c.texture ? forB : forBad).push_back(c);
    ASSERT_EQ(forB.size(), 2u);
    EXPECT_EQ(forB[0].texture, forB[1].texture);
    // Both callers waited on one load, so a single drain answers them both.
    EXPECT_EQ(forB[0].drain, forB[1].drain);
    EXPECT_EQ(forBad.size(), 2u);
    EXPECT_EQ(cache.textureCount(), 1u);
}

TEST_F(TextureCacheTest, CachedKeyCompletesOnTheNextDrainNotDuringTheRequest) {
    auto loaded = cache.addImage(a);
    ASSERT_TRUE(loaded);
    std::vector<Completion> outer, inner;
    cache.addImageAsync(a, [&](Texture2D* t) {
        record(outer)(t);
        // A completion that asks again is answered in a later drain, not re-entrantly.
        cache.addImageAsync(a, record(inner));
        EXPECT_TRUE(inner.empty());
    });
    EXPECT_TRUE(outer.empty());
    // One drain without any waiting is enough, since a cached texture needs no worker.
    drainOnce();
    ASSERT_EQ(outer.size(), 1u);
    EXPECT_EQ(outer[0].texture, loaded);
    EXPECT_TRUE(inner.empty());
    drainOnce();
    ASSERT_EQ(inner.size(), 1u);
    EXPECT_EQ(inner[0].texture, loaded);
}

TEST_F(TextureCacheTest, SyncLoadDuringAnAsyncDecodeLeavesOneSharedTexture) {
    std::vector<Completion> got;
    cache.addImageAsync(a, record(got));
    auto now = cache.addImage(a);
    ASSERT_TRUE(pumpUntil([&] { return got.size() == 1; }));
    // Either load may finish first. The later one has to take the entry it finds; if it replaced
    // it, the two callers would hold different textures.
    EXPECT_EQ(got[0].texture, now);
    EXPECT_EQ(cache.textureCount(), 1u);
}

TEST_F(TextureCacheTest, CompletionForADeadRequesterIsHarmless) {
    struct Scene : Ref {
        int delivered = 0;
    };
    auto scene = makeRef<Scene>();
    WeakRef<Scene> alive(scene);
    std::vector<Completion> other;
    // Captures a weak reference on purpose: a strong one would keep the scene alive and
    // alive.expired() would fail at the end.
    cache.addImageAsync(a, [alive](Texture2D*) {
        if (auto s = alive.lock()) ++s->delivered;
    });
    // A second request for the same file gives the test something to wait for, as the first can no
    // longer report anything.
    cache.addImageAsync(a, record(other));
    scene.reset();
    ASSERT_TRUE(pumpUntil([&] { return other.size() == 1; }));
    EXPECT_TRUE(other[0].texture);
    EXPECT_TRUE(alive.expired());
}

TEST_F(TextureCacheTest, RemovalsDropOnlyTheCachesReference) {
    auto ta = cache.addImage(a);
    auto tb = cache.addImage(b);
    ASSERT_TRUE(ta && tb);
    // The returned reference is dropped here, which leaves the cache as the only holder.
    cache.addImage(*Image::fromPixels(1, 1, {7}, true), "loose");

    // Textures still held elsewhere stay; the one only the cache held goes.
    EXPECT_EQ(cache.removeUnusedTextures(), 1u);
    EXPECT_FALSE(cache.getTextureForKey("loose"));
    EXPECT_EQ(cache.getTextureForKey(a), ta);
    EXPECT_EQ(cache.getTextureForKey(b), tb);

    cache.removeTexture(ta.get());
    EXPECT_FALSE(cache.getTextureForKey(a));
    EXPECT_EQ(ta->pixelWidth(), 4);  // the holder's texture lives on
    cache.removeTexture(ta.get());   // not cached any more: nothing happens
    cache.removeTexture(nullptr);

    cache.removeTextureForKey(b);
    EXPECT_FALSE(cache.getTextureForKey(b));
    EXPECT_EQ(cache.textureCount(), 0u);

    cache.addImage(a);
    cache.addImage(b);
    cache.removeAllTextures();
    EXPECT_EQ(cache.textureCount(), 0u);
    // A removed file name loads afresh.
    EXPECT_NE(cache.addImage(a), ta);
}

TEST_F(TextureCacheTest, ShutdownDropsPendingCompletionsAndLoadingResumesAfterwards) {
    std::vector<Completion> dropped, later;
    cache.addImage(b);
    cache.addImageAsync(a, record(dropped));
    cache.addImageAsync(b, record(dropped));  // a cache hit waiting for the next drain
    cache.shutdown();
    // Whatever the workers had posted before they were joined is now stale.
    for (int i = 0; i < 5; ++i) {
        TaskQueue::main().waitForTask(10ms);
        drainOnce();
    }
    EXPECT_TRUE(dropped.empty());

    cache.addImageAsync(a, record(later));
    ASSERT_TRUE(pumpUntil([&] { return later.size() == 1; }));
    EXPECT_TRUE(later[0].texture);
    // The new request is for the same file as a dropped one, and its completion must not wake the
    // old callback.
    EXPECT_TRUE(dropped.empty());
}

TEST_F(TextureCacheTest, DestroyingACacheWithRequestsInFlightIsSafe) {
    std::vector<Completion> got;
    {
        // Goes out of scope with requests for both files outstanding, four for each. The list and
        // the fixture outlive it, so a late completion would show up in the drains below.
        TextureCache shortLived;
        for (int i = 0; i < 8; ++i)
            shortLived.addImageAsync(i % 2 ? a : b, record(got));
    }
    for (int i = 0; i < 5; ++i) {
        TaskQueue::main().waitForTask(10ms);
        drainOnce();
    }
    EXPECT_TRUE(got.empty());
}

TEST(TextureCacheShared, IsOneInstance) {
    EXPECT_EQ(&TextureCache::shared(), &TextureCache::shared());
}

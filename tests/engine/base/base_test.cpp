/*
 * Checks the base helpers one by one: reference counting, affine transforms, random numbers and
 * the task queue. The random tests set the shared seed themselves, so their results do not depend
 * on what ran before them.
 */
#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "engine/base/Math.h"
#include "engine/base/Random.h"
#include "engine/base/Ref.h"
#include "engine/base/TaskQueue.h"

using namespace engine;

namespace {
// Counts its own destructions in a counter owned by the test, which must outlive the object.
struct Probe : Ref {
    explicit Probe(int* deaths) : deaths_(deaths) {}
    ~Probe() override { ++*deaths_; }
    int* deaths_;
};
}  // namespace

TEST(Ref, LastReleaseDeletesAndWeakRefsExpire) {
    int deaths = 0;
    WeakRef<Probe> weak;
    {
        RefPtr<Probe> a = makeRef<Probe>(&deaths);
        weak = a;
        RefPtr<Probe> b = a;
        // Only a and b count; the weak reference does not keep the object alive.
        EXPECT_EQ(a->referenceCount(), 2);
        EXPECT_EQ(weak.lock().get(), a.get());
    }
    EXPECT_EQ(deaths, 1);
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(weak.lock(), nullptr);
}

TEST(AffineTransform, ComposeAndInvert) {
    // after() applies its argument first, so the chain works from the last line up: scale, rotate,
    // translate.
    const auto t = AffineTransform::translation(10, 5)
                       .after(AffineTransform::rotation(degreesToRadians(90)))
                       .after(AffineTransform::scaling(2, 2));
    const Vec2 p = t.apply(Vec2(1, 0));  // scale to (2,0), rotate to (0,2), move to (10,7)
    EXPECT_NEAR(p.x, 10, 1e-5);
    EXPECT_NEAR(p.y, 7, 1e-5);
    const Vec2 back = t.inverted().apply(p);
    EXPECT_NEAR(back.x, 1, 1e-5);
    EXPECT_NEAR(back.y, 0, 1e-5);
    // A quarter turn swaps the sides: the 4 by 2 rectangle gets a bounding box of 2 by 4.
    const Rect box = AffineTransform::rotation(degreesToRadians(90)).apply(Rect(0, 0, 4, 2));
    EXPECT_NEAR(box.size.width, 2, 1e-5);
    EXPECT_NEAR(box.size.height, 4, 1e-5);
}

TEST(Random, UniformIntStaysInRangeAndIsReproducible) {
    random::seedShared(42);
    int first[8];
    for (int& v : first)
        v = random::uniformInt(0, 3);
    random::seedShared(42);
    int counts[4] = {};
    for (int i = 0; i < 8; ++i) {
        const int v = random::uniformInt(0, 3);
        EXPECT_EQ(v, first[i]);
    }
    // 4000 draws over four values give about 1000 each, so 800 leaves a wide margin. The fixed
    // seed makes the counts the same on each run.
    for (int i = 0; i < 4000; ++i)
        ++counts[random::uniformInt(0, 3)];
    for (int c : counts)
        EXPECT_GT(c, 800);
    // A range of one value is allowed, as both ends are inclusive.
    EXPECT_EQ(random::uniformInt(5, 5), 5);
}

TEST(Random, Lrand48FollowsItsSeed) {
    random::srand48(7);
    const long a = random::lrand48();
    random::srand48(7);
    EXPECT_EQ(random::lrand48(), a);
    EXPECT_GE(a, 0);
}

TEST(Random, ClockSeedsOfLaunchesAMomentApartDiffer) {
    std::set<long> seeds;
    for (int i = 0; i < 100; ++i) {
        const long seed = random::clockSeed();
        EXPECT_GE(seed, 0);
        EXPECT_LE(seed, 0x7FFFFFFFL);
        seeds.insert(seed);
    }
    // Readings can repeat within the clock's resolution, but not all of them.
    EXPECT_GT(seeds.size(), 1u);
}

TEST(TaskQueue, WorkerPostsRunOnDrainInOrder) {
    TaskQueue q;
    std::vector<int> seen;
    std::thread worker([&] {
        for (int i = 0; i < 100; ++i)
            q.post([&seen, i] { seen.push_back(i); });
    });
    worker.join();
    // A timeout of zero only asks whether something is queued, and the joined worker has already
    // posted everything.
    EXPECT_TRUE(q.waitForTask(std::chrono::milliseconds(0)));
    // The outer task is number 101 of the first drain. The one it posts from within waits for the
    // second, so a task that keeps posting itself cannot hold a drain forever.
    q.post([&] { q.post([&] { seen.push_back(-1); }); });  // posted during drain: next drain
    EXPECT_EQ(q.drain(), 101u);
    ASSERT_EQ(seen.size(), 100u);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(seen[i], i);
    EXPECT_EQ(q.drain(), 1u);
    EXPECT_EQ(seen.back(), -1);
}

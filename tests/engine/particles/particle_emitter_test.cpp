// Emitters running in a headless game: live counts from rate and lifespan, where particles stay
// when the emitter or its parent moves, duration and removal, idle frames, and the pixels seen
// in a screenshot of the running scene.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "ParticleFixtures.h"
#include "engine/base/Random.h"
#include "engine/io/FileUtils.h"
#include "engine/platform/HeadlessRuntime.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Scene.h"

namespace engine {
namespace {

using testing::stillEmitter;

// The runtime is this large and design points map one to one to screenshot pixels, so positions in
// the tests serve directly as pixel coordinates once y is flipped.
constexpr int kWidth = 200, kHeight = 100;

// Gives each test a running scene in a runtime of its own. Tests add emitters, advance the clock
// by hand and then look at counts or at a screenshot, so no real time has to pass.
class Emitters : public ::testing::Test {
  protected:
    void SetUp() override {
        // The shared random sequence starts at the same point for every test, whatever ran before
        // it.
        random::seedShared(7);
        scene_ = Scene::create();
        runtime_.director().runWithScene(scene_);
        runtime_.step();
    }
    // The texture cache is shared by the whole process, so what one test loaded would otherwise
    // still be there for the next.
    void TearDown() override { TextureCache::shared().removeAllTextures(); }

    // Gives null when the dictionary is refused, after recording the reason as a failure. Callers
    // therefore assert on the result before they use it.
    RefPtr<ParticleSystem> emitter(Value::Dict dict) {
        std::string error;
        auto system = ParticleSystem::createWithDictionary(Value(std::move(dict)), "", &error);
        EXPECT_TRUE(system) << error;
        return system;
    }

    // The running scene as the game would save it.
    Image shot() {
        // Named after the test: ctest may run the tests of this file side by side.
        const std::string path = std::string(MIVO_TESTS_BINARY_DIR) + "/particles_" +
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name() +
                                 ".png";
        std::string error;
        EXPECT_TRUE(runtime_.screenshot(path, &error)) << error;
        std::optional<Image> image = Image::fromFile(path);
        std::filesystem::remove(path);
        // ASSERT macros need a function that returns void, so an unreadable picture yields a
        // default Image here and the caller's checks go on from that.
        return image ? std::move(*image) : Image();
    }
    // Whether the pixel at design point (x, y) (y up) shows anything over the black frame.
    static bool lit(const Image& image, int x, int y) {
        // Image rows count from the top, so y = 0 is row 99. The mask drops alpha, because an
        // opaque black pixel is 0xFF000000 and would otherwise count as lit.
        return (image.pixel(x, kHeight - 1 - y) & 0x00FFFFFF) != 0;
    }

    // Declared before scene_, so the fixture's reference to the scene is released before the
    // runtime is destroyed.
    HeadlessRuntime runtime_{{kWidth, kHeight}};
    RefPtr<Scene> scene_;
};

TEST_F(Emitters, RateAndLifespanGiveTheLiveCount) {
    struct Case {
        double rate, life;
        int max, expected;
    };
    // Steady state is rate x life, unless the cap is lower.
    const Case cases[] = {{40, 0.5, 100, 20}, {40, 0.5, 10, 10}, {10, 2, 100, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rate) + "/s x " + std::to_string(c.life) + " s, max " +
                     std::to_string(c.max));
        Value::Dict d = stillEmitter();
        d.set("emissionRate", c.rate);
        d.set("particleLifespan", c.life);
        d.set("maxParticles", c.max);
        auto system = emitter(d);
        ASSERT_TRUE(system);
        scene_->addChild(system);
        // One second is two lifespans for the first two cases: 40 x 0.5 = 20, or the cap of 10. In
        // the third nothing has died yet, so the count is the 10 born so far and not the later 20.
        runtime_.advance(1.0);
        // A birth or death may fall just before or after the last frame, hence the tolerance of
        // one. The cap below gets none.
        EXPECT_NEAR(system->getParticleCount(), c.expected, 1);
        EXPECT_LE(system->getParticleCount(), c.max);
        system->removeFromParent();
    }
}

TEST_F(Emitters, ParticlesStayInTheirSpaceWhenTheEmitterOrItsParentMoves) {
    using P = ParticleSystem::PositionType;
    struct Case {
        const char* name;
        P type;
        bool moveParent;
        bool oldSpotLit;  // particles born before the move still show at the old spot
    };
    // Free particles keep their place in the scene, relative ones in the parent's space and
    // grouped ones in the emitter's. The old spot goes dark exactly when the space that holds the
    // particles is moved.
    const Case cases[] = {
        {"free, emitter moves", P::Free, false, true},
        {"free, parent moves", P::Free, true, true},
        {"relative, emitter moves", P::Relative, false, true},
        {"relative, parent moves", P::Relative, true, false},
        {"grouped, emitter moves", P::Grouped, false, false},
        {"grouped, parent moves", P::Grouped, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto parent = Node::create();
        scene_->addChild(parent);
        Value::Dict d = stillEmitter();
        d.set("maxParticles", 100);
        // About ten particles exist after half a second, and with a lifespan of ten seconds they
        // are all still alive when the picture is taken.
        d.set("emissionRate", 20.0);
        d.set("positionType", static_cast<int>(c.type));
        auto system = emitter(d);
        ASSERT_TRUE(system);
        system->setPosition(40, 50);
        parent->addChild(system);
        runtime_.advance(0.5);
        ASSERT_GT(system->getParticleCount(), 0);

        // Both moves bring the emitter to (160, 50) in the scene: the parent's (120, 0) plus the
        // local (40, 50), or the new position directly. One pair of checks then fits every case.
        if (c.moveParent)
            parent->setPosition(120, 0);
        else
            system->setPosition(160, 50);
        // Long enough for about four births at the new spot, which is what lights it when the
        // older particles stayed behind.
        runtime_.advance(0.2);
        const Image image = shot();
        EXPECT_EQ(lit(image, 40, 50), c.oldSpotLit);
        EXPECT_TRUE(lit(image, 160, 50)) << "particles born after the move, or moved along";
        parent->removeFromParent();
    }
}

TEST_F(Emitters, DurationEndsEmissionAndAutoRemovalTakesTheNodeAway) {
    for (bool autoRemove : {false, true}) {
        SCOPED_TRACE(autoRemove ? "auto-remove" : "stays");
        Value::Dict d = stillEmitter();
        d.set("maxParticles", 50);
        d.set("emissionRate", 20.0);
        d.set("particleLifespan", 0.25);
        // Emission ends at 0.5 s and the last particle dies by about 0.75 s. The checks below fall
        // near 0.4 s (emitting), 0.6 s (stopped) and 1.1 s (finished).
        d.set("duration", 0.5);
        auto system = emitter(d);
        ASSERT_TRUE(system);
        system->setAutoRemoveOnFinish(autoRemove);
        scene_->addChild(system);

        runtime_.advance(0.4);
        EXPECT_TRUE(system->isActive());
        EXPECT_GT(system->getParticleCount(), 0);
        EXPECT_EQ(runtime_.step(), 1) << "living particles redraw every frame";

        runtime_.advance(0.2);
        EXPECT_FALSE(system->isActive());
        // Past the end of the last particle: an inactive emitter is not finished while particles
        // still live.
        runtime_.advance(0.5);
        EXPECT_TRUE(system->isFinished());
        EXPECT_EQ(system->getParent() != nullptr, !autoRemove);
        // This frame may still draw the disappearance of the emitter, so its result is not
        // checked. The five after it must draw nothing.
        runtime_.step();
        EXPECT_EQ(runtime_.step(5), 0) << "a finished emitter leaves the game idle";
        EXPECT_FALSE(runtime_.director().timeUntilNextWork().has_value());

        if (!autoRemove) {
            // A finished emitter that stayed in the scene can be started again, and its duration
            // counts from zero: 0.2 s later it is emitting.
            system->resetSystem();
            runtime_.advance(0.2);
            EXPECT_TRUE(system->isActive());
            EXPECT_GT(system->getParticleCount(), 0);
            system->removeFromParent();
        }
    }
}

TEST_F(Emitters, StoppedEmitterLetsItsParticlesLiveOut) {
    Value::Dict d = stillEmitter();
    d.set("maxParticles", 50);
    d.set("emissionRate", 20.0);
    d.set("particleLifespan", 0.5);
    auto system = emitter(d);
    ASSERT_TRUE(system);
    scene_->addChild(system);
    runtime_.advance(1.0);
    const int alive = system->getParticleCount();
    // Around ten particles live at this point, with ages spread over the 0.5 s lifespan. After
    // 0.25 s about half are left, and after 0.55 s even the youngest has died.
    system->stopSystem();
    runtime_.advance(0.25);
    EXPECT_GT(system->getParticleCount(), 0);
    EXPECT_LT(system->getParticleCount(), alive);
    runtime_.advance(0.3);
    EXPECT_TRUE(system->isFinished());
}

TEST_F(Emitters, ParticlesDrawWhereTheirMotionTakesThem) {
    struct Case {
        const char* name;
        double speed, angle, gravityY;
        int dx, dy;  // where the particle is after a second, from the emitter
    };
    // Offsets after one second: 60 units a second gives 60, an angle of 90 degrees points up, and
    // gravity of -60 gives half of -60 x 1 x 1, which is -30.
    const Case cases[] = {
        {"resting", 0, 0, 0, 0, 0},
        {"flying right", 60, 0, 0, 60, 0},
        {"flying up", 30, 90, 0, 0, 30},
        {"falling", 0, 0, -60, 0, -30},
    };
    const int x0 = 60, y0 = 60;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Value::Dict d = stillEmitter();
        d.set("speed", c.speed);
        d.set("angle", c.angle);
        d.set("gravityy", c.gravityY);
        // With green and blue at zero at both ends of the life, the white texture shows as pure
        // red at whatever age the picture catches it.
        d.set("startColorGreen", 0.0);
        d.set("startColorBlue", 0.0);
        d.set("finishColorGreen", 0.0);
        d.set("finishColorBlue", 0.0);
        auto system = emitter(d);
        ASSERT_TRUE(system);
        system->setPosition(x0, y0);
        scene_->addChild(system);
        runtime_.advance(1.0);
        // The particle is a little younger than a second, so it falls slightly short of the
        // offset. The square reaches 3 units to each side, which keeps the tested pixel inside it.
        const Image image = shot();
        // Red, at the particle's place; nothing at a place it never was.
        EXPECT_EQ(image.pixel(x0 + c.dx, kHeight - 1 - (y0 + c.dy)), 0xFFFF0000u);
        EXPECT_FALSE(lit(image, 10, 10));
        // The resting particle still covers its birthplace, so that case is left out.
        if (c.dx != 0 || c.dy != 0) {
            EXPECT_FALSE(lit(image, x0, y0)) << "it left its birthplace";
        }
        system->removeFromParent();
    }
}

TEST_F(Emitters, StarTrailLeavesATrailBehindAFallingEmitter) {
    auto saved = FileUtils::shared().searchPaths();
    FileUtils::shared().setSearchPaths({MIVO_RESOURCES_DIR});
    auto trail = ParticleSystem::create("animations/star_trail.plist");
    // Restored before the assertion, which would leave the test on a failed load and keep the
    // changed paths for later tests.
    FileUtils::shared().setSearchPaths(saved);
    ASSERT_TRUE(trail);
    scene_->addChild(trail);
    // Down the middle of the frame, two units a frame, from near the top to near the bottom.
    for (int i = 0; i < 40; ++i) {
        // y runs from 95 down to 17 in 40 frames, with x fixed at 100.
        trail->setPosition(100, 95 - i * 2.0f);
        runtime_.step();
    }
    const Image image = shot();
    // Counts lit pixels in a box whose upper bounds are excluded, with y up as in the scene.
    auto litIn = [&](int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                n += lit(image, x, y);
        return n;
    };
    // The emitter ended at (100, 17), inside this box, and began at (100, 95), inside the next.
    // Light in both means that old particles stayed where they were born.
    EXPECT_GT(litIn(70, 5, 130, 30), 0) << "around the emitter";
    EXPECT_GT(litIn(70, 85, 130, 100), 0) << "where it started, two thirds of a second ago";
    EXPECT_EQ(litIn(0, 0, 40, 100), 0) << "far to the side";
}

// Uses no fixture, since the fixture's setup already runs a scene.
TEST(HeadlessScreenshot, WithoutARunningSceneIsAnError) {
    HeadlessRuntime runtime({kWidth, kHeight});
    std::string error;
    EXPECT_FALSE(runtime.screenshot(
        (std::filesystem::path(MIVO_TESTS_BINARY_DIR) / "no_scene.png").string(), &error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace engine

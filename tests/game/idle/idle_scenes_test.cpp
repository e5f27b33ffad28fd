// A screen left alone composes nothing: once its opening animations and loads are over, each
// screen of the game stays still until the player does something. Each case opens a screen as
// the player would reach it, waits until nothing is due, and counts the frames of still seconds.

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "game/app/AppDelegate.h"
#include "game/app/Platform.h"
#include "game/app/Routes.h"
#include "game/play/PlayEntry.h"
#include "tests/support/PlayFixture.h"
#include "tests/support/RealTime.h"
#include "tests/support/ShowScene.h"

namespace {

constexpr double kStillSeconds = 5;
// Frames in a row with nothing due before a screen counts as settled.
constexpr int kQuietFrames = 30;

class IdleWorld;

struct IdleCase {
    const char* name;
    std::function<void(IdleWorld&)> open;
};

void PrintTo(const IdleCase& screen, std::ostream* out) {
    *out << screen.name;
}

class IdleWorld : public PlayTest, public ::testing::WithParamInterface<IdleCase> {
  public:
    IdleWorld() {
        runtime->director().setFrameRenderer(std::make_shared<engine::Renderer>());
        play::registerGameSheets();
    }

    void show(const engine::RefPtr<engine::Scene>& scene) {
        ASSERT_TRUE(scene);
        showScene(*runtime, scene);
    }
    void play(int pieces) { start({.pieces = pieces}); }
    // From the splash, with the game's own routes, to the first puzzle ready for play.
    void launch() {
        installRoutes(gameRoutes());
        show(openingScene());
        const auto playing = [] {
            auto* scene = engine::Director::getInstance().getRunningScene();
            if (!scene || scene->getTag() != SCENE_TAG_GAME || scene->getChildren().empty())
                return false;
            auto* layer = dynamic_cast<GameScene*>(scene->getChildren().front().get());
            return layer && layer->isReady();
        };
        ASSERT_TRUE(stepUntil(*runtime, playing));
    }
    GameScene& game() { return *PlayTest::game; }
    void solve() {
        for (const auto& p : game().getAllPieces()) {
            if (p->getPlaced()) continue;
            if (p->getStorePiece()) putOnBoard(p.get(), p->getCorrectPosition());
            p->setPosition(p->getCorrectPosition());
            game().placePieces(p.get(), false);
        }
        runtime->step(2);
        ASSERT_TRUE(game().isSolved());
    }

    // Steps until nothing has been due for a while; false when that never happens.
    bool settle() {
        int quiet = 0;
        return stepUntil(*runtime, [&] {
            quiet = nothingDue() ? quiet + 1 : 0;
            return quiet >= kQuietFrames;
        });
    }
    int framesOverStillSeconds() { return runtime->advance(kStillSeconds); }

  private:
    static bool nothingDue() {
        const auto work = engine::Director::getInstance().timeUntilNextWork();
        return (!work || *work > 0) && engine::TextureCache::shared().pendingDecodeCount() == 0;
    }
};

// The game's own scenes; where they lead is not the point here.
Routes screens() {
    return gameRoutes();
}

// One line a screen: how the player gets there.
const IdleCase kScreens[] = {
    {"Settings", [](IdleWorld& w) { w.show(makeScene(screens().settings)); }},
    {"Categories", [](IdleWorld& w) { w.show(makeScene(screens().categories)); }},
    {"PuzzleSelect", [](IdleWorld& w) { w.show(makeScene(screens().puzzleSelect, "free_pack")); }},
    {"ActivePuzzles", [](IdleWorld& w) { w.show(makeScene(screens().activePuzzles)); }},
    {"WeeklyPuzzles", [](IdleWorld& w) { w.show(makeScene(screens().weeklyPuzzles)); }},
    {"CreateYourOwn", [](IdleWorld& w) { w.show(makeScene(screens().createYourOwn)); }},
    {"Launch", [](IdleWorld& w) { w.launch(); }},
    {"Game", [](IdleWorld& w) { w.play(100); }},
    {"GameMenu",
     [](IdleWorld& w) {
         w.play(16);
         w.game().getMenu()->show();
     }},
    {"GamePreview",
     [](IdleWorld& w) {
         w.play(16);
         w.game().getPreview()->show();
     }},
    {"GameBackgrounds",
     [](IdleWorld& w) {
         w.play(16);
         w.game().showBackgroundChooser();
     }},
    {"GameHelp",
     [](IdleWorld& w) {
         w.play(16);
         w.game().getHelp()->show();
     }},
    {"CompletionCard",
     [](IdleWorld& w) {
         w.play(9);
         w.solve();
     }},
};

TEST_P(IdleWorld, ComposesNoFrameOnceStill) {
    GetParam().open(*this);
    if (HasFatalFailure()) return;
    EXPECT_TRUE(settle()) << "something keeps the screen busy";
    EXPECT_EQ(framesOverStillSeconds(), 0);
}

std::string caseName(const ::testing::TestParamInfo<IdleCase>& screen) {
    return screen.param.name;
}

INSTANTIATE_TEST_SUITE_P(Screens, IdleWorld, ::testing::ValuesIn(kScreens), caseName);

}  // namespace

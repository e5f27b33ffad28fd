// A screen left alone composes nothing: once its opening animations and loads are over, each
// screen of the game stays still until the player does something. Each case opens a screen as
// the player would reach it, waits until nothing is due, and counts the frames of still seconds.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <tuple>

#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "game/app/AppDelegate.h"
#include "game/app/Platform.h"
#include "game/app/Routes.h"
#include "game/catalogue/Lobby.h"
#include "game/play/PlayEntry.h"
#include "game/scenes/CYOPuzzleSelectScene.h"
#include "game/scenes/LobbyScene.h"
#include "game/scenes/PuzzleCategoryScene.h"
#include "game/scenes/PuzzleSelectBase.h"
#include "tests/support/PlayFixture.h"
#include "tests/support/RealTime.h"
#include "tests/support/ShowScene.h"

namespace {

// Simulated seconds the settled screen is watched; the runtime must compose no frame over them.
constexpr double kStillSeconds = 5;
// Frames in a row with nothing due before a screen counts as settled.
constexpr int kQuietFrames = 30;

// Declared ahead because the opener's signature in IdleCase refers to it.
class StillWorld;

// Used twice: for the table of screens, whose names become part of test names, and for the
// gestures, whose names are only traced and so may hold spaces and commas.
struct IdleCase {
    const char* name;
    // Gets the running fixture itself. A failed ASSERT in a helper it calls leaves only that
    // helper, so whoever runs it checks HasFatalFailure afterwards.
    std::function<void(StillWorld&)> open;
};

// GoogleTest finds this by argument-dependent lookup and prints the name; without it a failure
// would show the struct's raw bytes.
void PrintTo(const IdleCase& screen, std::ostream* out) {
    *out << screen.name;
}

// Where: the plain phone, and one whose art is not one pixel per design unit.
PlayScreen screenOf(const char* density) {
    // Compared as std::string because == on two char pointers compares addresses. The scale is
    // 1440 / 640 = 2.25 pixels per design unit; any other density gives the default screen.
    return std::string(density) == "w1440" ? PlayScreen{{1440, 2560}, "w1440", 2.25f}
                                           : PlayScreen{};
}

// The methods are public because the lambdas in the case tables are not members and reach the
// world through a reference.
class StillWorld : public PlayTest {
  public:
    // The default argument lets TEST_F build this fixture without a parameter, while IdleTest
    // passes its own screen.
    explicit StillWorld(const PlayScreen& screen = {}) : PlayTest(screen) {
        runtime->director().setFrameRenderer(std::make_shared<engine::Renderer>());
        play::registerGameSheets();
    }

    void show(const engine::RefPtr<engine::Scene>& scene) {
        ASSERT_TRUE(scene);
        showScene(*runtime, scene);
    }
    void play(int pieces) { start({.pieces = pieces}); }
    // The scene's layer, once the scene is shown.
    template <typename Layer>
    Layer& show(const engine::RefPtr<engine::Scene>& scene) {
        // Layer cannot be deduced from the argument, so this calls the plain overload and does not
        // recurse. A failed ASSERT in there does not stop this method, hence the second null check
        // on scene below.
        show(scene);
        auto* layer = scene && !scene->getChildren().empty()
                          ? dynamic_cast<Layer*>(scene->getChildren().front().get())
                          : nullptr;
        // A function returning a reference cannot use ASSERT macros. GoogleTest reports the
        // exception as a failure and ends the test.
        if (!layer) throw std::runtime_error("not the screen asked for");
        return *layer;
    }
    // From the splash, with the game's own routes, to the lobby ready for touches.
    void launch() {
        installRoutes(gameRoutes());
        show(openingScene());
        // Asked again as the runtime steps, so it fetches the running scene each time: the splash
        // gives way to the lobby meanwhile. No scene, no children or another layer just means not
        // yet.
        const auto inTheLobby = [] {
            auto* scene = engine::Director::getInstance().getRunningScene();
            if (!scene || scene->getChildren().empty()) return false;
            auto* lobby = dynamic_cast<LobbyScene*>(scene->getChildren().front().get());
            return lobby && lobby->isReady();
        };
        ASSERT_TRUE(stepUntil(*runtime, inTheLobby));
    }
    // The qualified name is needed because this method hides the base's pointer of the same name.
    GameScene& game() { return *PlayTest::game; }
    engine::HeadlessRuntime& fingers() { return *runtime; }
    void solve() {
        for (const auto& p : game().getAllPieces()) {
            // Placed pieces are skipped, so a partly solved board works too.
            if (p->getPlaced()) continue;
            if (p->getStorePiece()) putOnBoard(p.get(), p->getCorrectPosition());
            // Pieces already on the board skip the move out of the store, so the position is set
            // here for both kinds before placing.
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
            // One busy frame starts the count again: 29 quiet frames and a busy one give 0, not
            // 30. A short gap between two animations is therefore not taken for the end.
            quiet = nothingDue() ? quiet + 1 : 0;
            return quiet >= kQuietFrames;
        });
    }
    int framesOverStillSeconds() { return runtime->advance(kStillSeconds); }

  private:
    static bool nothingDue() {
        // Empty means no work is planned at all; a positive time means some is planned for later,
        // which still counts as quiet now. A picture still being decoded counts as busy even when
        // the director has nothing due.
        const auto work = engine::Director::getInstance().timeUntilNextWork();
        return (!work || *work > 0) && engine::TextureCache::shared().pendingDecodeCount() == 0;
    }
};

// The parameter pairs a screen with an art density. The density is needed already in the
// constructor, since the base is built with its screen size; GetParam is static and can be called
// there.
class IdleTest : public StillWorld,
                 public ::testing::WithParamInterface<std::tuple<IdleCase, const char*>> {
  protected:
    IdleTest() : StillWorld(screenOf(std::get<1>(GetParam()))) {}
};

// The game's own scenes; where they lead is not the point here.
Routes screens() {
    // Called inside the openers, so the routes are made when a case runs and not while the static
    // table is being built.
    return gameRoutes();
}

// One line a screen: how the player gets there.
const IdleCase kScreens[] = {
    {"Settings", [](StillWorld& w) { w.show(makeScene(screens().settings)); }},
    {"Categories", [](StillWorld& w) { w.show(makeScene(screens().categories)); }},
    {"PuzzleSelect", [](StillWorld& w) { w.show(makeScene(screens().puzzleSelect, "free_pack")); }},
    {"ActivePuzzles", [](StillWorld& w) { w.show(makeScene(screens().activePuzzles)); }},
    {"WeeklyPuzzles", [](StillWorld& w) { w.show(makeScene(screens().weeklyPuzzles)); }},
    {"CategoriesSocialPack",
     [](StillWorld& w) {
         auto& scene = w.show<PuzzleCategoryScene>(makeScene(screens().categories));
         scene.openCategory(Lobby::sharedLobby()->getSocialPackId());
         // Without this check a dialog that failed to open would leave the plain category list to
         // be measured under the dialog's name.
         EXPECT_TRUE(scene.isSocialDialogShown());
     }},
    {"PuzzleSelectDifficulty",
     [](StillWorld& w) {
         auto& scene = w.show<PuzzleSelectBase>(makeScene(screens().puzzleSelect, "free_pack"));
         scene.getDialogs().showDialog(DIALOG_DIFFICULTY);
         EXPECT_TRUE(scene.getDialogs().isDifficultyShown());
     }},
    {"CreateYourOwn", [](StillWorld& w) { w.show(makeScene(screens().createYourOwn)); }},
    {"CreateYourOwnDialog",
     [](StillWorld& w) {
         auto& scene = w.show<CYOPuzzleSelectScene>(makeScene(screens().createYourOwn));
         scene.showCreateYourOwnDialog();
         EXPECT_TRUE(scene.createDialog().isShown());
     }},
    {"Launch", [](StillWorld& w) { w.launch(); }},
    {"Lobby", [](StillWorld& w) { w.show(makeScene(screens().lobby)); }},
    {"Store", [](StillWorld& w) { w.show(makeScene(screens().store)); }},
    {"Game", [](StillWorld& w) { w.play(100); }},
    {"GameMenu",
     [](StillWorld& w) {
         w.play(16);
         w.game().getMenu()->show();
     }},
    {"GamePreview",
     [](StillWorld& w) {
         w.play(16);
         w.game().getPreview()->show();
     }},
    {"GameBackgrounds",
     [](StillWorld& w) {
         w.play(16);
         w.game().showBackgroundChooser();
     }},
    {"GameHelp",
     [](StillWorld& w) {
         w.play(16);
         w.game().getHelp()->show();
     }},
    {"CompletionCard",
     [](StillWorld& w) {
         w.play(9);
         w.solve();
     }},
};

TEST_P(IdleTest, ComposesNoFrameOnceStill) {
    const std::string density = std::get<1>(GetParam());
    // Checked before anything is opened, so a build without this art skips the case and does not
    // fail on missing pictures.
    if (!std::filesystem::is_directory(std::string(MIVO_RESOURCES_DIR) + "/" + density))
        GTEST_SKIP() << "no " << density << " art in this build";
    std::get<0>(GetParam()).open(*this);
    // Without this, a screen that never opened would be measured and might pass as still.
    if (HasFatalFailure()) return;
    EXPECT_TRUE(settle()) << "something keeps the screen busy";
    EXPECT_EQ(framesOverStillSeconds(), 0);
}

// Gives names such as Lobby_w1440. GoogleTest wants them unique and made of letters, digits and
// underscores, which limits what the table's names may hold.
std::string caseName(const ::testing::TestParamInfo<IdleTest::ParamType>& where) {
    return std::string(std::get<0>(where.param).name) + "_" + std::get<1>(where.param);
}

INSTANTIATE_TEST_SUITE_P(Screens, IdleTest,
                         ::testing::Combine(::testing::ValuesIn(kScreens),
                                            ::testing::Values("w640", "w1440")),
                         caseName);

// However a touch ends, nothing keeps running after it: the board's glide stops and its
// per-frame update with it, a long-press clock stops with its finger.
TEST_F(StillWorld, EveryWayATouchEndsLeavesTheScreenStill) {
    using engine::Vec2;
    const Vec2 board{320, 700};
    const IdleCase gestures[] = {
        {"pan", [&](StillWorld& w) { w.fingers().drag(board, board + Vec2(60, 60), 6); }},
        {"fling", [&](StillWorld& w) { w.fingers().drag(board, board + Vec2(240, 0), 3); }},
        {"pan cancelled",
         [&](StillWorld& w) {
             w.fingers().touchDown(0, board);
             w.fingers().step();
             w.fingers().touchMove(0, board + Vec2(80, 0));
             w.fingers().step();
             w.fingers().touchCancel(0);
             w.fingers().step();
         }},
        {"pinch, then one finger and the other lift",
         [&](StillWorld& w) {
             w.fingers().touchDown(0, board);
             w.fingers().touchDown(1, board + Vec2(100, 0));
             w.fingers().step();
             // Moves both fingers in one event: they go from 100 units apart to 180, which spreads
             // the pinch 1.8 times.
             w.fingers().touchesMove({{0, board - Vec2(40, 0)}, {1, board + Vec2(140, 0)}});
             w.fingers().step();
             w.fingers().touchUp(0);
             w.fingers().step();
             // The remaining finger keeps moving, so the touch goes on as a one-finger drag before
             // it ends.
             w.fingers().touchMove(1, board + Vec2(200, 30));
             w.fingers().step();
             w.fingers().touchUp(1);
             w.fingers().step();
         }},
        {"second finger cancelled",
         [&](StillWorld& w) {
             w.fingers().touchDown(0, board);
             w.fingers().step();
             w.fingers().touchDown(1, board + Vec2(0, 90));
             w.fingers().step();
             w.fingers().touchCancel(1);
             // The first finger outlives the cancelled one and still moves 50 units before it
             // lifts.
             w.fingers().touchMove(0, board + Vec2(50, 0));
             w.fingers().step();
             w.fingers().touchUp(0);
             w.fingers().step();
         }},
        {"long press on the own puzzles cancelled",
         [&](StillWorld& w) {
             // Leaves the game the loop has started and settles again, so that the press falls on
             // a finished screen.
             w.show(makeScene(screens().createYourOwn));
             ASSERT_TRUE(w.settle());
             w.fingers().touchDown(0, {320, 600});
             // The finger rests without moving while the press is timed, and is then cancelled
             // rather than lifted.
             w.fingers().advance(1.5);
             w.fingers().touchCancel(0);
             w.fingers().step();
         }},
    };
    for (const IdleCase& gesture : gestures) {
        SCOPED_TRACE(gesture.name);
        // A fresh game for each gesture, so none inherits the board position or the screen left by
        // the one before.
        play(16);
        ASSERT_TRUE(settle());
        gesture.open(*this);
        if (HasFatalFailure()) return;
        EXPECT_TRUE(settle()) << "something keeps the screen busy";
        EXPECT_EQ(framesOverStillSeconds(), 0);
    }
}

}  // namespace

/*
 * Builds the headless game for one screen, puts own puzzles on disk and into the lobby, and plays
 * both the finger and the host. The files of a puzzle go in before the scene that lists it is run.
 * Touches then pass through the runtime, and the recorded host calls tell a test which path to
 * fill before it delivers an answer.
 */
#include "tests/game/scenes/cyo/CYOWorld.h"

#include <filesystem>

#include "engine/render/Image.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "game/app/Routes.h"
#include "game/bridge/HostAnswers.h"
#include "game/catalogue/Lobby.h"
#include "game/play/PlayEntry.h"
#include "game/ui/CreateYourOwnDialog.h"
#include "tests/support/RealTime.h"
#include "tests/support/RecordedSounds.h"
#include "tests/support/ShowScene.h"

CYOWorld::CYOWorld(const CYOScreen& screen) {
    GameEnvironmentOptions options;
    options.densityDir = screen.densityDir;
    options.contentScale = screen.contentScale;
    env = std::make_unique<GameTestEnvironment>(options);
    runtime = std::make_unique<engine::HeadlessRuntime>(screen.frame, engine::Size{kW, kH});
    runtime->director().setContentScaleFactor(screen.contentScale);
    // Art cached by an earlier test may come from another density.
    engine::SpriteFrameCache::shared().removeSpriteFrames();
    installRoutes(gameRoutes());
    EXPECT_TRUE(play::registerGameSheets());
}

CYOWorld::~CYOWorld() {
    // The runtime was built on top of the environment, so it goes first.
    runtime.reset();
    env.reset();
}

void CYOWorld::writePhoto(const std::string& path, std::uint32_t argb, int side) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::optional<engine::Image> image =
        engine::Image::fromPixels(side, side, std::vector<std::uint32_t>(side * side, argb), false);
    ASSERT_TRUE(image);
    ASSERT_TRUE(image->saveJpeg(path, 90));
}

void CYOWorld::makePuzzles(int n) {
    Lobby* lobby = Lobby::sharedLobby();
    for (int k = 0; k < n; ++k) {
        // The index is read once and moves on only after both files are written, so they share it:
        // in a fresh lobby makePuzzles(2) fills 1 and 2 and leaves 3 as the next.
        const int index = lobby->getCreateYourOwnNextIdx();
        writePhoto(CreateYourOwnDialog::photoPath(index));
        writePhoto(CreateYourOwnDialog::puzzlePicturePath(index), 0xff3080c0, kPuzzlePictureSide);
        lobby->incrCreateYourIdx();
    }
}

void CYOWorld::runScene() {
    engine::RefPtr<engine::Scene> made = CYOPuzzleSelectScene::createScene();
    ASSERT_TRUE(made);
    // An unchecked cast: it holds as long as the selection layer is the scene's first child. The
    // pointer owns nothing and is set anew by the next runScene.
    scene = static_cast<CYOPuzzleSelectScene*>(made->getChildren().front().get());
    showScene(*runtime, made);
    ASSERT_TRUE(stepUntil(*runtime, [this] { return scene->isReady(); }));
    recordedEffectNames(true);
}

void CYOWorld::press(engine::Vec2 point, double seconds) {
    runtime->touchDown(0, point);
    runtime->step();
    // The touch stays down while time passes, so `seconds` alone separates a tap (0.05) from a
    // long press (0.6 in the grid tests).
    runtime->advance(seconds);
    runtime->touchUp(0, point);
    runtime->step();
}

engine::Vec2 CYOWorld::centreOf(const engine::Node* node) {
    const engine::Size& size = node->getContentSize();
    return node->convertToWorldSpace({size.width / 2, size.height / 2});
}

// In the dialog's tests code 1 reports a stored photo, 2 a finished puzzle picture and 0 a photo
// that was cancelled.
void CYOWorld::answerImage(int code) {
    handleCYOImageCreated(code);
    runtime->step();
}

void CYOWorld::answerConfirm(bool yes) {
    handleDialogAction(yes);
    runtime->step();
}

std::vector<std::string> CYOWorld::pathsOf(const std::string& method) const {
    std::vector<std::string> paths;
    // A call without arguments still adds an empty string, so the size of the result is the number
    // of calls.
    for (const HostCall& call : env->host().callsTo(method))
        paths.push_back(call.args.empty() ? "" : call.args.front());
    return paths;
}

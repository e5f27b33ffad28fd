// The dialogs a window run draws itself: they show over the running scene, take its touches and
// keys while they show, answer through the host's events once, wait in line, and show Russian
// in letters the game's font has.

#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/event/EventListenerKeyboard.h"
#include "engine/event/EventListenerTouch.h"
#include "engine/io/FileUtils.h"
#include "engine/platform/HeadlessRuntime.h"
#include "engine/platform/MessageBox.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "game/app/MivoGame.h"
#include "game/play/GameScene.h"
#include "game/play/MoreOptionsMenu.h"
#include "host/desktop/DesktopHost.h"
#include "host/desktop/WindowDialogs.h"
#include "tests/host/desktop/DesktopTestSupport.h"
#include "tests/host/desktop/ScriptedPuzzle.h"
#include "tests/support/ArtDensities.h"
#include "tests/support/GameTestEnvironment.h"
#include "tests/support/ShowScene.h"

using engine::KeyCode;
using engine::Vec2;

namespace {

// A scene that counts every touch and back key that reaches it.
struct CountingScene {
    // Created before the constructor body runs, so the listeners made there already have a node to
    // attach to.
    engine::RefPtr<engine::Scene> scene = engine::Scene::create();
    int touches = 0;
    int backKeys = 0;

    // Both callbacks capture this, so the object must stay at one address while its scene can
    // still get input. The fixture keeps it behind a pointer for that reason and never copies it.
    CountingScene() {
        auto touch = engine::EventListenerTouchOneByOne::create();
        // Swallowing, together with the true returned on began, claims each touch that gets this
        // far, so one tap adds exactly one to the count.
        touch->setSwallowTouches(true);
        touch->onTouchBegan = [this](engine::Touch*, engine::Event*) {
            ++touches;
            return true;
        };
        auto keys = engine::EventListenerKeyboard::create();
        // Counts the release, not the press: a back key that only goes down leaves backKeys as it
        // was.
        keys->onKeyReleased = [this](KeyCode key, engine::Event*) {
            if (key == KeyCode::Back) ++backKeys;
        };
        auto& dispatcher = engine::Director::getInstance().getEventDispatcher();
        dispatcher.addEventListenerWithSceneGraphPriority(touch, scene.get());
        dispatcher.addEventListenerWithSceneGraphPriority(keys, scene.get());
    }
};

// Takes the middle in the node's own space and converts it to world space, so the node's place,
// its scale and its parents are all accounted for. A 200 by 80 button gives its local point (100,
// 40). The node must exist, which a message's no button does not.
Vec2 centreOf(const engine::Node* node) {
    const engine::Size size = node->getContentSize();
    return node->convertToWorldSpace({size.width / 2, size.height / 2});
}

// Puts a real DesktopHost and its dialogs over a counting scene. Tests ask through the host, feed
// input through the runtime, then compare what the answer log and the scene's counters received.
class WindowDialogsTest : public ::testing::Test {
  public:
    // The order matters: the environment and runtime come before anything that uses the director,
    // and the scene is shown before a dialog can cover it. The fixed points in the tests, such as
    // (320, 1100), rely on this 640 by 1136 screen.
    void SetUp() override {
        env_ = std::make_unique<GameTestEnvironment>();
        runtime_ = std::make_unique<engine::HeadlessRuntime>(engine::Size{640, 1136});
        dialogs_ = std::make_unique<WindowDialogs>();
        scene_ = std::make_unique<CountingScene>();
        showScene(*runtime_, scene_->scene);
        DesktopHostConfig config;
        // A plain pointer: the fixture keeps ownership, so the dialogs must outlive the host.
        config.dialogs = dialogs_.get();
        host_ = std::make_unique<DesktopHost>(config);
        answers_ = std::make_unique<AnswerLog>();
    }
    // Releases in reverse order of use: the host goes before the dialogs it points to, and the
    // runtime and environment go last.
    void TearDown() override {
        answers_.reset();
        host_.reset();
        dialogs_.reset();
        runtime_.reset();
        env_.reset();
    }

    // Call this before yes() or no(): they read the buttons of the dialog now showing, and their
    // centres are only steady after these frames.
    void ask() {
        host_->showConfirmDialog("Restart", "Start this puzzle again?", "Yes", "No");
        runtime_->step(12);  // the box has popped up
    }
    Vec2 yes() const { return centreOf(dialogs_->yesButton()); }
    Vec2 no() const { return centreOf(dialogs_->noButton()); }

    std::unique_ptr<GameTestEnvironment> env_;
    std::unique_ptr<engine::HeadlessRuntime> runtime_;
    std::unique_ptr<WindowDialogs> dialogs_;
    std::unique_ptr<CountingScene> scene_;
    std::unique_ptr<DesktopHost> host_;
    std::unique_ptr<AnswerLog> answers_;
};

TEST_F(WindowDialogsTest, ShowsOverTheSceneAndAnswersOnceThroughTheHostEvent) {
    struct Case {
        const char* name;
        std::function<void(WindowDialogsTest&)> act;
        int answer;
    };
    // Each way of answering with the value the host event must carry: 1 for yes, 0 for no. Back
    // counts as no.
    const Case cases[] = {
        {"tap on yes", [](WindowDialogsTest& t) { t.runtime_->tap(t.yes()); }, 1},
        {"tap on no", [](WindowDialogsTest& t) { t.runtime_->tap(t.no()); }, 0},
        {"Enter",
         [](WindowDialogsTest& t) {
             t.runtime_->keyPress(KeyCode::Enter);
             t.runtime_->keyRelease(KeyCode::Enter);
         },
         1},
        {"Esc (the back key)", [](WindowDialogsTest& t) { t.runtime_->pressBack(); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one fixture, so the log and the counters start from zero each time.
        answers_->confirmations.clear();
        scene_->touches = scene_->backKeys = 0;
        ask();
        ASSERT_TRUE(dialogs_->isShowing());
        // The dialog hangs on the director's overlay and not in the scene; the overlay must be
        // empty again once it is answered.
        EXPECT_EQ(engine::Director::getInstance().getOverlay(), dialogs_->root());
        // The buttons lie on the screen, inside the box.
        for (Vec2 p : {yes(), no()}) {
            EXPECT_GT(p.x, 0);
            EXPECT_LT(p.x, 640);
            EXPECT_GT(p.y, 0);
            EXPECT_LT(p.y, 1136);
        }
        c.act(*this);
        runtime_->step(2);
        // Comparing the whole list also catches a second answer: {1, 1} would fail here just as
        // {0} would.
        EXPECT_EQ(answers_->confirmations, std::vector<int>{c.answer});
        EXPECT_FALSE(dialogs_->isShowing());
        EXPECT_EQ(engine::Director::getInstance().getOverlay(), nullptr);
        EXPECT_EQ(scene_->touches, 0) << "the scene under the dialog was touched";
        EXPECT_EQ(scene_->backKeys, 0) << "the back key went through the dialog";

        // The same input again reaches the scene, and answers nothing more.
        runtime_->tap({320, 100});
        runtime_->pressBack();
        runtime_->step(2);
        EXPECT_EQ(answers_->confirmations.size(), 1u);
        EXPECT_EQ(scene_->touches, 1);
        EXPECT_EQ(scene_->backKeys, 1);
    }
}

TEST_F(WindowDialogsTest, TouchesThatMustNotAnswer) {
    // One dialog stays up through every ignored touch below, so the last part also shows that none
    // of them left it stuck.
    ask();
    // Off the buttons: on the text in the box, and on the dim screen around it.
    runtime_->tap({320, yes().y + 110});
    // The first point is 36 units below the top edge, the next 30 units from the left edge at the
    // height of the buttons.
    runtime_->tap({320, 1100});
    runtime_->tap({30, yes().y});
    // A press on yes that slides off before lifting.
    runtime_->touchDown(0, yes());
    runtime_->step();
    // The press began on yes, but the lift is near the corner: where the finger comes up decides
    // as well as where it went down.
    runtime_->touchUp(0, {20, 20});
    runtime_->step();
    // A press on yes that the system cancels (the window lost focus).
    runtime_->touchDown(0, yes());
    runtime_->step();
    runtime_->touchCancel(0);
    runtime_->step(2);
    EXPECT_TRUE(answers_->confirmations.empty());
    EXPECT_TRUE(dialogs_->isShowing());
    EXPECT_EQ(scene_->touches, 0);
    EXPECT_EQ(dialogs_->yesButton()->getScale(), 1.0f) << "the cancelled press left it pressed";

    // A second finger is held off while the first is down: only the first answers.
    runtime_->touchDown(0, yes());
    runtime_->step();
    // Finger 1 makes a full press and lift on no while finger 0 still holds yes. Had it been
    // heard, the dialog would be gone, or the log would start with 0.
    runtime_->touchDown(1, no());
    runtime_->step();
    runtime_->touchUp(1, no());
    runtime_->step();
    EXPECT_TRUE(dialogs_->isShowing());
    runtime_->touchUp(0, yes());
    runtime_->step(2);
    EXPECT_EQ(answers_->confirmations, std::vector<int>{1});
}

TEST_F(WindowDialogsTest, AKeyPressedBeforeTheDialogShowedDoesNotAnswerIt) {
    // The press comes while the scene has the keys and the release comes with the dialog up. The
    // release must not count as a no, and must not fall through to the scene either.
    runtime_->keyPress(KeyCode::Back);
    runtime_->step();
    ask();
    runtime_->keyRelease(KeyCode::Back);
    runtime_->step(2);
    EXPECT_TRUE(dialogs_->isShowing());
    EXPECT_TRUE(answers_->confirmations.empty());
    EXPECT_EQ(scene_->backKeys, 0);
}

TEST_F(WindowDialogsTest, DialogsWaitInLineAndMessageBoxesShowInTheWindowToo) {
    // Sends the engine's message boxes into the same line as the host's questions. The presenter
    // takes the message first and the title second.
    engine::setMessageBoxPresenter([this](const std::string& message, const std::string& title) {
        dialogs_->message(message, title);
    });
    host_->showConfirmDialog("First", "One?", "Yes", "No");
    engine::showMessageBox("No connection", "Warning");
    host_->showConfirmDialog("Second", "Two?", "Yes", "No");
    runtime_->step(12);
    // Three were asked for: the first is showing and the other two wait.
    EXPECT_EQ(dialogs_->waiting(), 2u);
    // With a presenter set, the box goes there and is not recorded.
    EXPECT_TRUE(engine::recordedMessageBoxes().empty());

    runtime_->tap(no());
    runtime_->step(12);
    ASSERT_TRUE(dialogs_->isShowing());
    EXPECT_EQ(dialogs_->noButton(), nullptr) << "a message has one button";
    // The message is on screen but not dismissed yet, so it still counts as unread.
    EXPECT_EQ(dialogs_->unreadMessages(), std::vector<std::string>{"Warning: No connection"});
    // Enter dismisses the message and adds nothing to the confirmations, which is why three
    // dialogs end in just two answers, 0 and 1.
    runtime_->keyPress(KeyCode::Enter);
    runtime_->keyRelease(KeyCode::Enter);
    runtime_->step(12);
    // yes() is looked up again here because it now means the button of the second question.
    runtime_->tap(yes());
    runtime_->step(2);
    EXPECT_EQ(answers_->confirmations, (std::vector<int>{0, 1}));
    EXPECT_FALSE(dialogs_->isShowing());
    // The presenter is global and captures this fixture, so it must be cleared before the fixture
    // goes away.
    engine::setMessageBoxPresenter({});
}

TEST_F(WindowDialogsTest, TheLoginAsksInTheWindowAndLogsInOnlyOnYes) {
    host_->startFBLogin();
    runtime_->step(12);
    runtime_->tap(no());
    runtime_->step(2);
    // Refusing must leave nothing behind: the second start asks afresh, and its yes brings the
    // count to one, not two.
    EXPECT_EQ(answers_->logins, 0);
    host_->startFBLogin();
    runtime_->step(12);
    runtime_->tap(yes());
    runtime_->step(2);
    EXPECT_EQ(answers_->logins, 1);
}

// Every letter of the texts must be in the font the labels use; a missing one would show as
// a box.
TEST_F(WindowDialogsTest, RussianShowsInTheGameFontWithEveryLetter) {
    MivoGame* game = MivoGame::sharedGame();
    for (int i = 0; i < game->getTotalLanguages(); ++i)
        if (game->getLanguageCode(i) == "ru") game->setLocalLanguage(i);
    // Without Russian the texts would come in another language, and the letter check could pass
    // without testing Cyrillic.
    ASSERT_EQ(game->getLocalLanguageCode(), "ru");
    const std::string title = game->getLocalizedString("warning");
    const std::string yesText = game->getLocalizedString("yes");
    const std::string noText = game->getLocalizedString("cancel");
    const std::string message = "Начать этот пазл заново? Весь прогресс будет потерян.";
    host_->showConfirmDialog(title, message, yesText, noText);
    runtime_->step(12);
    ASSERT_TRUE(dialogs_->isShowing());

    // FreeType opens the game's font file directly, so the check does not depend on how the engine
    // draws a missing letter.
    FT_Library library = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    FT_Face face = nullptr;
    const std::string font = engine::FileUtils::shared().fullPathForFilename(game->getFont());
    ASSERT_EQ(FT_New_Face(library, font.c_str(), 0, &face), 0) << font;
    for (const std::string& text : {title, message, yesText, noText}) {
        SCOPED_TRACE(text);
        // Decodes UTF-8 (the string table and this file are valid UTF-8).
        for (std::size_t i = 0; i < text.size();) {
            const unsigned char lead = static_cast<unsigned char>(text[i]);
            // The lead byte gives the length, and the mask keeps its payload bits. For "Н", bytes
            // D0 9D: D0 is below E0, so the length is 2; D0 & 1F is 10, and (10 << 6) | 1D gives
            // U+041D.
            const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
            char32_t code = length == 1 ? lead : lead & (0x7F >> length);
            for (int k = 1; k < length; ++k)
                code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
            i += length;
            if (code == ' ') continue;
            // FreeType returns index 0 when the font has no glyph for the code.
            EXPECT_NE(FT_Get_Char_Index(face, code), 0u) << "U+" << std::hex << unsigned(code);
        }
    }
    // The face belongs to the library, so it is released first.
    FT_Done_Face(face);
    FT_Done_FreeType(library);

    // The labels were made (and wrapped) with that font: the message takes more than one line.
    std::vector<engine::Label*> labels;
    // A std::function because the lambda calls itself by name to walk down the tree.
    std::function<void(engine::Node*)> collect = [&](engine::Node* node) {
        if (auto* label = dynamic_cast<engine::Label*>(node)) labels.push_back(label);
        for (const auto& child : node->getChildren())
            collect(child.get());
    };
    collect(dialogs_->root());
    // The title, the message and one label on each of the two buttons.
    ASSERT_EQ(labels.size(), 4u);
    bool wrapped = false;
    for (engine::Label* label : labels)
        wrapped = wrapped || (label->getString() == message && label->getLineCount() > 1);
    EXPECT_TRUE(wrapped);
}

// On a denser screen the art and the text are finer, not larger: the dialog keeps its design
// sizes and places. Once it has popped up, nothing moves and no frame is drawn again.
TEST(WindowDialogsScale, SameDesignSizesAtEveryDensityAndNoRedrawWhileStill) {
    struct Seen {
        engine::Size yes, box;
        Vec2 yesAt;
    };
    // Builds a whole environment for one density and tears it down on return, so it hands back
    // plain sizes and points, not nodes.
    auto look = [](const GameEnvironmentOptions& options) {
        GameTestEnvironment env(options);
        // The frame grows with the density while the design size stays put: at 1.5 the frame is
        // 960 by 1704, at 2.25 it is 1440 by 2556.
        engine::HeadlessRuntime runtime({640 * options.contentScale, 1136 * options.contentScale},
                                        {640, 1136});
        WindowDialogs dialogs;
        showScene(runtime, engine::Scene::create());
        dialogs.confirm("Title", "A question that takes two lines in the box, at least.", "Yes",
                        "No", {});
        runtime.step(12);
        Seen seen;
        seen.yes = dialogs.yesButton()->getContentSize();
        seen.box = dialogs.yesButton()->getParent()->getContentSize();
        seen.yesAt = centreOf(dialogs.yesButton());
        // Thirty more steps must leave this count unchanged, so the dialog may not keep an
        // animation running once it has popped up.
        const auto composed = runtime.director().framesComposed();
        runtime.step(30);
        EXPECT_EQ(runtime.director().framesComposed(), composed) << "a still dialog redraws";
        return seen;
    };
    const Seen base = look({});
    GameEnvironmentOptions denser, densest;
    denser.densityDir = "w960";
    denser.contentScale = 1.5f;
    densest.densityDir = "w1440";
    densest.contentScale = 2.25f;
    for (const GameEnvironmentOptions& options : screensWithArt(std::vector{denser, densest})) {
        SCOPED_TRACE(options.densityDir);
        const Seen seen = look(options);
        // All values are in design units. A dialog that grew with the screen would be 1.5 or 2.25
        // times as large, far outside these margins.
        EXPECT_NEAR(seen.yes.width, base.yes.width, 1);
        EXPECT_NEAR(seen.yes.height, base.yes.height, 1);
        EXPECT_NEAR(seen.box.width, base.box.width, 1);
        EXPECT_NEAR(seen.box.height, base.box.height, 4);
        EXPECT_NEAR(seen.yesAt.x, base.yesAt.x, 1);
        EXPECT_NEAR(seen.yesAt.y, base.yesAt.y, 4);
    }
}

// The whole way on the real game scene: its menu's restart asks the desktop host, whose dialog
// shows over the board; the board under it cannot be touched, and the yes restarts once.
TEST(WindowDialogsInGame, RestartFromTheGameMenuIsAskedInTheWindow) {
    GameTestEnvironment env;
    engine::HeadlessRuntime runtime(kExecutableFrame, kExecutableDesign);
    MivoGame::sharedGame()->setDeviceType(PLATFORM_16_9);
    WindowDialogs dialogs;
    DesktopHostConfig config;
    config.dialogs = &dialogs;
    // The game's menu reaches the dialogs through the active host, so the host is set before the
    // puzzle opens.
    setActiveHost(std::make_unique<DesktopHost>(config));
    GameScene* game = openSeededPuzzle(runtime, SeededPuzzle{});
    ASSERT_TRUE(game);
    // Serves as the puzzle's identity: the address is only compared, never followed, since a
    // restart replaces the pieces.
    const Piece* first = game->getAllPieces().front().get();
    std::vector<const engine::Node*> drawn;
    // The list is emptied for every frame, so it holds the nodes of the latest one drawn.
    runtime.setFrameRenderHook([&](const engine::DrawList& list, const engine::FrameInfo&) {
        drawn.clear();
        for (const engine::DrawCommand& c : list.commands())
            drawn.push_back(c.node);
    });

    // The first game opens with its help, which covers the menu's button: page through it.
    for (int page = 0; page < 3 && game->getHelp()->isShown(); ++page) {
        runtime.tap({320, 500});
        runtime.advance(0.5);
    }
    // Help still open would take the taps meant for the menu.
    ASSERT_FALSE(game->getHelp()->isShown());
    runtime.tap(centreOf(game->getMenu()->getButton()));
    runtime.advance(0.5);
    runtime.tap(centreOf(game->getMenu()->getItem("restart")));
    runtime.advance(0.5);
    ASSERT_TRUE(dialogs.isShowing());
    // isShowing() only tells the dialog's state; finding its button among the draw commands proves
    // it reached the frame.
    EXPECT_NE(std::find(drawn.begin(), drawn.end(), dialogs.yesButton()), drawn.end())
        << "the dialog is not on screen";
    // Choosing restart alone must change nothing: the pieces stay until the yes.
    EXPECT_EQ(game->getAllPieces().front().get(), first);

    runtime.tap(centreOf(dialogs.yesButton()));
    runtime.advance(1.0);
    EXPECT_FALSE(dialogs.isShowing());
    ASSERT_FALSE(game->getAllPieces().empty());
    EXPECT_NE(game->getAllPieces().front().get(), first) << "the puzzle was not cut anew";
    // The host holds a pointer to the local dialogs, so it is dropped before they go out of scope.
    setActiveHost(nullptr);
}

}  // namespace

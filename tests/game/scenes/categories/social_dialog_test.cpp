// The social pack's dialog of category browsing: its carousel of the pack's pictures, swipes and
// taps on it, the ways to close it (each dropping the pictures from the texture cache), an
// opening's answers that come after it closed, and the Facebook login that leads to the pack.

#include <string>
#include <vector>

#include "engine/io/FileUtils.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "game/app/MivoGame.h"
#include "game/app/SceneNavigation.h"
#include "game/bridge/HostAnswers.h"
#include "game/catalogue/Lobby.h"
#include "tests/game/scenes/categories/CategoryWorld.h"
#include "tests/support/RealTime.h"

using engine::Node;
using engine::Vec2;

namespace {

// Where one carousel item should be, by its index in the item list; the height is the same for all
// and is not kept here.
struct Placed {
    int item;
    float x, scale;
    int z;
};

// Half the content size is the middle in the node's own coordinates, so the result holds whatever
// the node's anchor point, scale or parent.
engine::Vec2 centreOf(const Node* node) {
    const engine::Size& size = node->getContentSize();
    return node->convertToWorldSpace({size.width / 2, size.height / 2});
}

// Cache keys of the pack's thumbnails.
std::vector<std::string> previewKeys() {
    // Thumbnails count from 1 up to the pack's size, while the carousel's items count from 0. The
    // keys are built from full paths, because the texture cache is asked by those.
    Lobby* lobby = Lobby::sharedLobby();
    std::vector<std::string> keys;
    for (int i = 1; i <= lobby->getSocialPackSize(); ++i)
        keys.push_back(
            engine::TextureCache::shared().keyFor(engine::FileUtils::shared().fullPathForFilename(
                lobby->getThumbnailUrl(lobby->getSocialPackId(), i))));
    return keys;
}

// The number of the pack's pictures now in the texture cache: the pack's size once all are in, 0
// after they have been dropped.
int cachedPreviews() {
    int cached = 0;
    for (const std::string& key : previewKeys())
        cached += engine::TextureCache::shared().getTextureForKey(key) ? 1 : 0;
    return cached;
}

}  // namespace

class SocialDialogTest : public CategorySceneTest {
  protected:
    // May return null, so callers assert on the result. A failed wait inside `openSocialDialog`
    // marks the test as failed but does not stop it here.
    PuzzleCategoryScene* opened() {
        PuzzleCategoryScene* scene = open();
        if (scene) openSocialDialog(scene);
        return scene;
    }
    Carousel& carousel(PuzzleCategoryScene* scene) { return scene->getSocialDialog().carousel(); }
};

// Looks at the dialog twice: right after the tap, when the texts and buttons are in place but the
// carousel is not built, and again once the pictures are loaded and the items laid out.
TEST_F(SocialDialogTest, OpensOnThePackAndShowsItsPicturesOnceAllAreIn) {
    PuzzleCategoryScene* scene = open();
    ASSERT_TRUE(scene);
    SocialPackDialog& dialog = scene->getSocialDialog();
    const int size = Lobby::sharedLobby()->getSocialPackSize();
    // The five places checked below need five different items: with four, items 2 and size - 2
    // would be the same one.
    ASSERT_GE(size, 5);
    // With nothing fetched and no own photo the list is free, premium, social, so index 2 is the
    // social pack.
    runtime->tap(iconCentre(scene, 2));
    EXPECT_EQ(takeSounds(), std::vector<std::string>{"Jigsaw_Popup"});
    ASSERT_TRUE(scene->isSocialDialogShown());
    EXPECT_FALSE(scene->getSlideMenu()->getEnabled());
    // The carousel reports that it is moving before it has any items, and stops doing so once it
    // is built.
    EXPECT_TRUE(dialog.carousel().isMoving());
    EXPECT_FALSE(dialog.carousel().isBuilt());
    EXPECT_EQ(dialog.getTitle()->getString(), "Social Pack");
    const float w = dialog.overlay().getBox()->getContentSize().width;
    EXPECT_EQ(dialog.getLoginButton()->getPosition(), (Vec2{w / 2, 170}));
    EXPECT_EQ(dialog.getNoThanksButton()->getPosition(), (Vec2{w / 2, 80}));
    EXPECT_EQ(dialog.getCarouselArea()->getPosition(), (Vec2{w / 2, 470}));

    ASSERT_TRUE(waitFor([&] { return dialog.carousel().isBuilt(); }));
    EXPECT_EQ(dialog.getPreviewLoaded(), size);
    EXPECT_EQ(cachedPreviews(), size);
    EXPECT_FALSE(dialog.carousel().isMoving());
    const auto& items = dialog.carousel().getItems();
    ASSERT_EQ(items.size(), std::size_t(size));
    // The list wraps around, so the last two items stand to the left of the first. The places
    // mirror each other about 285: 125 units away for the neighbours (410 and 160) and 185 for the
    // next pair (470 and 100).
    const Placed placed[] = {{0, 285, 0.8f, 2},
                             {1, 410, 0.61f, 1},
                             {size - 1, 160, 0.61f, 1},
                             {2, 470, 0.43f, 0},
                             {size - 2, 100, 0.43f, 0}};
    for (const Placed& p : placed) {
        SCOPED_TRACE(p.item);
        const Node* item = items[std::size_t(p.item)].get();
        EXPECT_EQ(item->getParent(), dialog.overlay().getBox());
        EXPECT_EQ(item->getPosition(), (Vec2{p.x, 470}));
        EXPECT_FLOAT_EQ(item->getScale(), p.scale);
        EXPECT_EQ(item->getLocalZOrder(), p.z);
    }
    // Items beyond the five visible ones are scaled to nothing.
    for (int i = 3; i < size - 2; ++i)
        EXPECT_FLOAT_EQ(items[std::size_t(i)]->getScale(), 0);
}

// All cases run on one open dialog, in order. The second needs the zoom left by the first, and
// each slide starts from the centre that the one before it left.
TEST_F(SocialDialogTest, SwipesSlideBeyondTenUnitsAndTapsZoomOrSlide) {
    PuzzleCategoryScene* scene = opened();
    ASSERT_TRUE(scene);
    const int n = Lobby::sharedLobby()->getSocialPackSize();
    struct Case {
        const char* what;
        Vec2 from, to;  // in the box
        int shift;      // of the centre index
        float centreScale;
    };
    const Case cases[] = {
        {"a swipe of exactly 10 units is a tap on the centre", {280, 470}, {290, 470}, 0, 1.2f},
        {"a tap on the zoomed centre zooms back", {285, 470}, {285, 470}, 0, 0.8f},
        {"11 units to the right shows the previous picture", {280, 470}, {291, 470}, -1, 0.8f},
        {"11 units to the left shows the next one", {300, 470}, {289, 470}, +1, 0.8f},
        {"a tap left of the centre picture slides right", {120, 470}, {120, 470}, -1, 0.8f},
        {"one right of it slides left", {450, 470}, {450, 470}, +1, 0.8f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SocialPackDialog& dialog = scene->getSocialDialog();
        const int before = carousel(scene).getCentre();
        // The points are in the box's coordinates and are turned into screen points here. Equal
        // ends make a tap.
        runtime->drag(onBox(scene, c.from), onBox(scene, c.to), 2);
        runtime->advance(0.4);
        // Adding n keeps the remainder from going negative: from centre 0 a shift of -1 gives n -
        // 1, the last picture.
        EXPECT_EQ(carousel(scene).getCentre(), (before + c.shift + n) % n);
        EXPECT_FLOAT_EQ(dialog.carousel().getCentreItem()->getScale(), c.centreScale);
        // Only slides make a sound; zooming in or out is silent.
        EXPECT_EQ(takeSounds(), c.shift == 0 ? std::vector<std::string>{}
                                             : std::vector<std::string>{Carousel::kSlideSound});
        EXPECT_TRUE(scene->isSocialDialogShown());
    }
}

// Each way out gets a newly opened scene and must leave the same state: dialog gone, one sound, no
// pictures cached and the slide menu enabled again.
TEST_F(SocialDialogTest, ClosesFromEachWayOutAndDropsItsPictures) {
    struct Case {
        const char* what;
        std::function<void(PuzzleCategoryScene*)> close;
    };
    const Case cases[] = {
        {"no thanks",
         [&](PuzzleCategoryScene* s) {
             runtime->tap(centreOf(s->getSocialDialog().getNoThanksButton()));
         }},
        {"the close button",
         [&](PuzzleCategoryScene* s) {
             runtime->tap(centreOf(s->getSocialDialog().overlay().getCloseButton()));
         }},
        {"a touch outside the box",
         [&](PuzzleCategoryScene*) {
             runtime->tap({20, 20});
         }},
        {"the back key", [&](PuzzleCategoryScene*) { runtime->pressBack(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PuzzleCategoryScene* scene = opened();
        ASSERT_TRUE(scene);
        // The pictures must be in the cache first, or finding none after closing would prove
        // nothing.
        ASSERT_EQ(cachedPreviews(), Lobby::sharedLobby()->getSocialPackSize());
        c.close(scene);
        runtime->advance(0.3);
        EXPECT_FALSE(scene->isSocialDialogShown());
        EXPECT_EQ(takeSounds(), std::vector<std::string>{kBackTransitionSound});
        EXPECT_EQ(cachedPreviews(), 0);
        EXPECT_TRUE(scene->getSlideMenu()->getEnabled());
        // Nothing under the dialog was touched, and the scene stays.
        EXPECT_TRUE(led.empty());
        EXPECT_FALSE(isLeavingScene(*scene));
    }
}

// Pictures load in the background and may arrive after the dialog has closed. This checks that
// such late answers neither build the carousel nor stay cached, and that a second opening does not
// count them as its own.
TEST_F(SocialDialogTest, AnswersOfAnEarlierOpeningCountForNothing) {
    PuzzleCategoryScene* scene = open();
    ASSERT_TRUE(scene);
    SocialPackDialog& dialog = scene->getSocialDialog();
    const std::string social = Lobby::sharedLobby()->getSocialPackId();
    // Opened and closed before its pictures come: they arrive for nobody and leave the cache.
    scene->openCategory(social);
    // No step runs between opening and closing, so the dialog is gone before the runtime can hand
    // over any pictures.
    runtime->pressBack();
    ASSERT_FALSE(scene->isSocialDialogShown());
    // Time for every answer to come in.
    stepUntil(
        *runtime, [] { return false; }, std::chrono::milliseconds(1500));
    // The condition above is never true, so the stepping used its full 1.5 seconds before this
    // check.
    EXPECT_EQ(cachedPreviews(), 0);
    EXPECT_FALSE(dialog.carousel().isBuilt());

    // Opened twice over: the second opening counts its own pictures only.
    scene->openCategory(social);
    runtime->pressBack();
    scene->openCategory(social);
    ASSERT_TRUE(waitFor([&] { return dialog.carousel().isBuilt(); }));
    runtime->advance(0.2);
    // Answers from the first opening would push this count past the pack's size, or complete the
    // carousel too early.
    EXPECT_EQ(dialog.getPreviewLoaded(), Lobby::sharedLobby()->getSocialPackSize());
    EXPECT_EQ(dialog.carousel().getItems().size(),
              std::size_t(Lobby::sharedLobby()->getSocialPackSize()));
}

// Follows a login from the button to the pack: the tap asks the host and leaves the dialog open,
// the host's answer closes it at once, and the puzzles open a moment later.
TEST_F(SocialDialogTest, ALoginThisSceneAskedForOpensThePackSoonAfter) {
    PuzzleCategoryScene* scene = opened();
    ASSERT_TRUE(scene);
    runtime->tap(centreOf(scene->getSocialDialog().getLoginButton()));
    EXPECT_EQ(env->host().callsTo("startFBLogin").size(), 1u);
    EXPECT_EQ(takeSounds(), std::vector<std::string>{"Guess_ButtonClick"});
    EXPECT_TRUE(scene->isSocialDialogShown());

    handleFBLoginSuccess();
    EXPECT_FALSE(scene->isSocialDialogShown());
    EXPECT_EQ(takeSounds(), std::vector<std::string>{kBackTransitionSound});
    // The two waits enclose the delay: nothing may have opened after 0.15 seconds, and the pack
    // must be open after 0.25.
    runtime->advance(0.15);
    EXPECT_TRUE(led.empty());
    runtime->advance(0.1);
    EXPECT_EQ(led, std::vector<std::string>{"puzzles " + Lobby::sharedLobby()->getSocialPackId()});
    EXPECT_EQ(takeSounds(), std::vector<std::string>{kForwardTransitionSound});
}

// The login button is never tapped here. The scene hears the same announcement but must not take
// it as the answer to a request of its own.
TEST_F(SocialDialogTest, ALoginAnswerItDidNotAskForLeavesTheDialogAsItIs) {
    PuzzleCategoryScene* scene = opened();
    ASSERT_TRUE(scene);
    // Another asker's login: recorded by the game, announced to every listener.
    MivoGame::sharedGame()->setFBLoginSuccess();
    engine::Director::getInstance().getEventDispatcher().dispatchCustomEvent(
        FB_LOGINED_NOTIFICATION, nullptr);
    runtime->advance(0.5);
    EXPECT_TRUE(scene->isSocialDialogShown());
    EXPECT_TRUE(led.empty());
}

// The login is asked for, but the dialog is closed before the answer comes. Closing has to cancel
// the request, or the player would be moved to the puzzles without expecting it.
TEST_F(SocialDialogTest, ALoginAnswerAfterTheDialogClosedLeadsNowhere) {
    PuzzleCategoryScene* scene = opened();
    ASSERT_TRUE(scene);
    runtime->tap(centreOf(scene->getSocialDialog().getLoginButton()));
    runtime->tap(centreOf(scene->getSocialDialog().getNoThanksButton()));
    runtime->advance(0.3);
    handleFBLoginSuccess();
    runtime->advance(0.5);
    EXPECT_TRUE(led.empty());
    EXPECT_FALSE(scene->isSocialDialogShown());
    // The login itself counts: the pack now opens its puzzles.
    runtime->tap(iconCentre(scene, 2));
    runtime->advance(0.4);
    // This is the same scene that showed the dialog earlier, so the login has to be looked up at
    // the tap and not remembered from when the scene was opened.
    EXPECT_EQ(led, std::vector<std::string>{"puzzles " + Lobby::sharedLobby()->getSocialPackId()});
}

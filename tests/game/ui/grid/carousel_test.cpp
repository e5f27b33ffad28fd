// The featured carousel (loading, slots, slides, swipes and taps on the strip), the dialog
// carousel's release rule, and the thumbnail batches' announcement.

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/base/Clock.h"
#include "engine/event/Event.h"
#include "engine/io/SettingsStore.h"
#include "engine/scene/Sprite.h"
#include "game/catalogue/Lobby.h"
#include "game/catalogue/StoreIcon.h"
#include "game/ui/CarouselData.h"
#include "game/ui/DialogOverlay.h"
#include "tests/game/ui/grid/GridWorld.h"

using engine::Node;
using engine::RefPtr;
using engine::Vec2;

namespace {

// The strip is anchored at its lower left corner, so this is its bottom edge in the scene.
constexpr float kStripY = 300;

// One carousel slot as a node shows it: x in the parent's coordinates, scale and drawing order.
// The height is passed separately because all slots of a carousel share it.
struct Placed {
    float x, scale;
    int z;
};

void expectPlaced(const Node* node, Placed p, float y) {
    EXPECT_FLOAT_EQ(node->getPositionX(), p.x);
    EXPECT_FLOAT_EQ(node->getPositionY(), y);
    EXPECT_FLOAT_EQ(node->getScale(), p.scale);
    EXPECT_EQ(node->getLocalZOrder(), p.z);
}

// A null node or one that is not a StoreIcon gives an empty id, so a comparison fails instead of
// crashing.
std::string idOf(const Node* node) {
    auto* icon = dynamic_cast<const StoreIcon*>(node);
    return icon ? icon->getId() : std::string();
}

}  // namespace

class FeaturedCarouselTest : public GridTest {
  protected:
    // The scene with its carousel built from the catalogue's first `count` categories.
    GridTestScene* built(std::size_t count = kCarouselIds.size()) {
        // Replaces the six-category catalogue the fixture installed. The stream is a temporary
        // that closes at the end of this statement, so the text is on disk before the services
        // restart and read it.
        std::ofstream(env->writablePath() + Lobby::kStoreCacheFile)
            << catalogueOf({kCarouselIds.begin(), kCarouselIds.begin() + long(count)});
        env->relaunchServices();
        GridTestScene* scene = run();
        if (!scene || !scene->showCarousel(kStripY)) return nullptr;
        if (!waitFor([&] { return scene->carouselCompletions > 0; })) return nullptr;
        // Drops whatever was recorded during building, so a test's sound count starts with its
        // first slide.
        takeSounds();
        return scene;
    }
    float h(GridTestScene* scene) { return scene->featured.getStrip()->getContentSize().height; }
    // Turns a point measured from the strip's lower left corner into scene coordinates for the
    // touch calls.
    Vec2 onStrip(GridTestScene*, float x, float y) { return {x, kStripY + y}; }
};

TEST_F(FeaturedCarouselTest, BuiltWhenAllThumbnailsAreInWithTheCentreItemFirst) {
    // One thumbnail fails to load: it still counts, and its icon shows its fallback.
    GridTestScene* scene = run();
    ASSERT_TRUE(scene);
    // Must be set before the carousel is requested, because the path is swapped at the moment a
    // load is asked for.
    scene->failingId = kCarouselIds[3];
    ASSERT_TRUE(scene->showCarousel(kStripY));
    FeaturedCarousel& featured = scene->featured;
    engine::Sprite* strip = featured.getStrip();
    EXPECT_EQ(strip->getAnchorPoint(), (Vec2{0, 0}));
    EXPECT_EQ(strip->getPosition(), (Vec2{0, kStripY}));
    // The expected count is known as soon as the request returns, while the items appear only
    // after the last answer.
    EXPECT_EQ(featured.getExpected(), 6);
    EXPECT_FALSE(featured.isBuilt());
    ASSERT_TRUE(waitFor([&] { return scene->carouselCompletions > 0; }));
    // Six includes the failed load; if failures were not counted, the carousel would wait for
    // ever.
    EXPECT_EQ(featured.getLoaded(), 6);
    ASSERT_TRUE(featured.isBuilt());

    Carousel& carousel = featured.carousel();
    // Items are children of the strip, so their height is half of the strip's and does not include
    // kStripY.
    const float y = strip->getContentSize().height / 2;
    ASSERT_EQ(carousel.getItems().size(), 6u);
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(idOf(carousel.getItems()[i].get()), kCarouselIds[i]);
        EXPECT_EQ(carousel.getItems()[i]->getParent(), strip);
    }
    // The slots lie symmetrically about 320, half the screen's width: the near ones 146 away (174
    // and 466), the far ones 222 away (98 and 542). The list is a ring, so item 5 stands to the
    // left of item 0.
    expectPlaced(carousel.getItems()[0].get(), {320, 1.0f, 2}, y);
    expectPlaced(carousel.getItems()[1].get(), {466, 0.75f, 1}, y);
    expectPlaced(carousel.getItems()[5].get(), {174, 0.75f, 1}, y);
    expectPlaced(carousel.getItems()[2].get(), {542, 0.6f, 0}, y);
    expectPlaced(carousel.getItems()[4].get(), {98, 0.6f, 0}, y);
    // Five slots take five of the six items. The one opposite the centre has no slot and is hidden
    // by its zero scale.
    EXPECT_FLOAT_EQ(carousel.getItems()[3]->getScale(), 0);
    EXPECT_FALSE(carousel.isMoving());
    // No timer slides it.
    runtime->advance(3);
    EXPECT_EQ(carousel.getCentre(), 0);
}

// Five slots need five different items, so a shorter catalogue must be refused before any
// thumbnail is requested.
TEST_F(FeaturedCarouselTest, NoCarouselWithoutCatalogueOrWithFewerThanFiveCategories) {
    int requests = 0;
    // Counts the requests and never answers them, which is why the carousel is still unbuilt at
    // the end of each case.
    auto loader = [&](const std::string&, std::function<void(engine::Texture2D*)>) { ++requests; };
    struct Case {
        const char* what;
        std::string cache;
        bool requested;
    };
    const Case cases[] = {
        {"four carousel categories", catalogueOf({"aurora", "bridges", "canyons", "deserts"}),
         false},
        {"five", catalogueOf({"aurora", "bridges", "canyons", "deserts", "forests"}), true},
        {"an unreadable catalogue", "not a catalogue", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Lobby takes in the catalogue at creation, so every case installs its text and restarts
        // the services before asking for the shared lobby.
        env->useCachedCatalogue(c.cache);
        env->relaunchServices();
        requests = 0;
        RefPtr<Node> parent = Node::create();
        FeaturedCarousel featured;
        ASSERT_TRUE(featured.createStrip(parent.get(), {0, kStripY}));
        EXPECT_EQ(featured.createCarouselAsync(*Lobby::sharedLobby(), loader, [] {}), c.requested);
        // All of them at once.
        EXPECT_EQ(requests, c.requested ? 5 : 0);
        EXPECT_FALSE(featured.isBuilt());
    }
}

// With exactly five items none is hidden, so the item that leaves on one side is the same one that
// must enter on the other.
TEST_F(FeaturedCarouselTest, FiveItemsSlideRightFromTheFirst) {
    GridTestScene* scene = built(5);
    ASSERT_TRUE(scene);
    Carousel& carousel = scene->featured.carousel();
    const auto& items = carousel.getItems();
    ASSERT_EQ(items.size(), 5u);
    const float y = h(scene) / 2;

    carousel.moveCarouselToRight();
    EXPECT_EQ(takeSounds(), (std::vector<std::string>{Carousel::kSlideSound}));
    EXPECT_TRUE(carousel.isMoving());
    // Sliding right brings in the left neighbour, so the centre index drops by one and wraps from
    // 0 to 4. It changes at once, while the pictures are still on their way.
    EXPECT_EQ(carousel.getCentre(), 4);
    // Item 2 left the far right and comes back in on the far left at once, growing.
    EXPECT_FLOAT_EQ(items[2]->getPositionX(), 98);
    EXPECT_FLOAT_EQ(items[2]->getScale(), 0);
    // A slide lasts more than 0.2 and at most 0.4 seconds: it is still running halfway and has
    // ended after the second step.
    runtime->advance(0.2);
    EXPECT_TRUE(carousel.isMoving());
    runtime->advance(0.2);
    EXPECT_FALSE(carousel.isMoving());
    // Each item has moved one slot to the right: 0 from 320 to 466, 1 from 466 to 542, 3 from 98
    // to 174, 4 from 174 to 320.
    expectPlaced(items[4].get(), {320, 1.0f, 2}, y);
    expectPlaced(items[0].get(), {466, 0.75f, 1}, y);
    expectPlaced(items[3].get(), {174, 0.75f, 1}, y);
    expectPlaced(items[1].get(), {542, 0.6f, 0}, y);
    expectPlaced(items[2].get(), {98, 0.6f, 0}, y);
}

// With six items the one leaving and the one entering differ, so both ends of the row are checked
// after slides in either direction.
TEST_F(FeaturedCarouselTest, SlidesLeaveOneItemAndBringTheNextInOnEitherSide) {
    GridTestScene* scene = built(6);
    ASSERT_TRUE(scene);
    Carousel& carousel = scene->featured.carousel();
    const auto& items = carousel.getItems();
    const float y = h(scene) / 2;

    carousel.moveCarouselToLeft();
    runtime->advance(0.4);
    // Sliding left raises the centre index, here from 0 to 1. Item 3, hidden until now, takes the
    // far right slot.
    EXPECT_EQ(carousel.getCentre(), 1);
    expectPlaced(items[1].get(), {320, 1.0f, 2}, y);
    expectPlaced(items[0].get(), {174, 0.75f, 1}, y);
    expectPlaced(items[2].get(), {466, 0.75f, 1}, y);
    expectPlaced(items[5].get(), {98, 0.6f, 0}, y);
    expectPlaced(items[3].get(), {542, 0.6f, 0}, y);
    EXPECT_FLOAT_EQ(items[4]->getScale(), 0);  // left the far left

    // The second call comes while the first slide is still running and is accepted: the centre
    // goes from 1 to 0 and on to 5, and one wait of 0.4 seconds settles both.
    carousel.moveCarouselToRight();
    carousel.moveCarouselToRight();
    runtime->advance(0.4);
    EXPECT_EQ(carousel.getCentre(), 5);
    expectPlaced(items[5].get(), {320, 1.0f, 2}, y);
    expectPlaced(items[3].get(), {98, 0.6f, 0}, y);
    expectPlaced(items[1].get(), {542, 0.6f, 0}, y);
    // Around centre 5 the slots hold 3, 4, 5, 0 and 1 from left to right, which leaves item 2
    // hidden.
    EXPECT_FLOAT_EQ(items[2]->getScale(), 0);
    // One sound per slide, including the slide that was overtaken by the next.
    EXPECT_EQ(takeSounds().size(), 3u);
}

TEST_F(FeaturedCarouselTest, SwipesOnTheStripSlideOncePerSlideWhileHeld) {
    GridTestScene* scene = built();
    ASSERT_TRUE(scene);
    Carousel& carousel = scene->featured.carousel();
    const float mid = h(scene) / 2;

    // 8 units then 11: one slide right, and no second one while it is moving.
    hold(onStrip(scene, 300, mid), {8, 0}, 1);
    // The finger is at 308, eight units from the press, which is not yet a swipe.
    EXPECT_EQ(carousel.getCentre(), 0);
    // This move adds only three units to the last one. It slides because the distance is taken
    // from where the touch began: 311 - 300 = 11.
    runtime->touchMove(0, onStrip(scene, 311, mid));
    runtime->step();
    // Twenty units from the press would be enough for a slide, but the first one is still running,
    // so the centre stays at 5.
    runtime->touchMove(0, onStrip(scene, 320, mid));
    runtime->step();
    EXPECT_EQ(carousel.getCentre(), 5);
    // Held beyond the threshold after the slide ended: another one.
    runtime->advance(0.4);
    // One unit further than the last move, yet 21 from the press. The starting point is not reset
    // by a slide, so a finger that stays out can trigger again with a small move.
    runtime->touchMove(0, onStrip(scene, 321, mid));
    runtime->step();
    EXPECT_EQ(carousel.getCentre(), 4);
    runtime->touchUp(0);
    runtime->step();
    runtime->advance(0.4);

    // A swipe beginning off the strip does nothing to it.
    hold({300, kStripY + h(scene) + 50}, {-30, 0}, 3);
    // The press was 50 units above the strip's top, so the strip never took this touch, although
    // 90 units to the left would have been a swipe.
    runtime->touchUp(0);
    runtime->step();
    EXPECT_EQ(carousel.getCentre(), 4);
    // Neither release counts as a tap: a touch that has slid the carousel does not open the centre
    // icon as well.
    EXPECT_TRUE(scene->carouselTaps.empty());
}

TEST_F(FeaturedCarouselTest, TapsOpenTheCentreOrSlideTowardsTheTouchedSide) {
    GridTestScene* scene = built();
    ASSERT_TRUE(scene);
    Carousel& carousel = scene->featured.carousel();
    const float mid = h(scene) / 2;

    struct Case {
        const char* what;
        Vec2 at;
        int centre;
        std::vector<std::string> opened;
    };
    // The cases share one carousel and build on each other: the tap on the left slides right, from
    // 0 to 5, and the tap on the right slides back to 0. Reordering them changes the expected
    // centres.
    const Case cases[] = {
        {"the centre icon", {320, mid}, 0, {kCarouselIds[0]}},
        {"left of it", {100, mid}, 5, {}},
        {"right of it", {540, mid}, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scene->carouselTaps.clear();
        runtime->tap(onStrip(scene, c.at.x, c.at.y));
        // Lets a slide finish, since the next case's tap would otherwise be ignored.
        runtime->advance(0.4);
        EXPECT_EQ(carousel.getCentre(), c.centre);
        EXPECT_EQ(scene->carouselTaps, c.opened);
    }
    // The centre icon covers the strip's whole height here, so a point exactly at its x outside
    // its box lies above the strip.
    const engine::Rect centreBox = carousel.getCentreItem()->getBoundingBox();
    // Asked of the carousel directly, because a touch at this height would not reach it through
    // the strip. The point is in the strip's coordinates, like the box it is compared with.
    EXPECT_EQ(carousel.tapAt({320, centreBox.maxY() + 1}), Carousel::Tap::Nothing);
    EXPECT_FALSE(carousel.isMoving());
    // While moving, a tap is ignored.
    carousel.moveCarouselToLeft();
    runtime->tap(onStrip(scene, 320, mid));
    EXPECT_TRUE(scene->carouselTaps.empty());
    // The 1 comes from the call to moveCarouselToLeft(); the tap neither opened nor moved
    // anything.
    EXPECT_EQ(carousel.getCentre(), 1);
}

TEST_F(GridTest, DialogCarouselReleaseRule) {
    GridTestScene* scene = run();
    ASSERT_TRUE(scene);
    RefPtr<Node> box = Node::create();
    box->setContentSize({570, 640});
    scene->addChild(box);
    Node* area = addDialogSwipeArea(box.get(), 450);
    ASSERT_TRUE(area);
    EXPECT_EQ(area->getParent(), box.get());
    // The area spans the box's width and is 240 high, centred on the carousel's height: 450 - 120
    // = 330.
    EXPECT_EQ(area->getBoundingBox(), (engine::Rect{0, 330, 570, 240}));
    // Seven pictures fill the five slots and leave two hidden, numbers 3 and 4 at the start.
    std::vector<RefPtr<Node>> pictures;
    for (int i = 0; i < 7; ++i) {
        RefPtr<engine::Sprite> picture = engine::Sprite::create("puzzles/place_holder.png");
        ASSERT_TRUE(picture);
        pictures.push_back(picture);
    }
    Carousel carousel;
    ASSERT_TRUE(carousel.build(box.get(), pictures, dialogCarouselLayout(450)));
    // The centre is 285, half of the box's 570. The near slots are 125 away (160 and 410) and the
    // far ones 185 away (100 and 470).
    expectPlaced(pictures[0].get(), {285, 0.8f, 2}, 450);
    expectPlaced(pictures[1].get(), {410, 0.61f, 1}, 450);
    expectPlaced(pictures[6].get(), {160, 0.61f, 1}, 450);
    expectPlaced(pictures[2].get(), {470, 0.43f, 0}, 450);
    expectPlaced(pictures[5].get(), {100, 0.43f, 0}, 450);

    using Tap = Carousel::Tap;
    struct Case {
        float startX, releaseX, releaseY;
        Tap result;
        int centre;  // after the slide, if any
    };
    // Each case starts from the centre the previous one left, so the order matters. A release more
    // than ten units from the start is a swipe: 200 to 211 slides right, 0 to 6, and 200 to 189
    // slides back. Up to ten units it is a tap judged by the release point: 100 is left of the
    // centre picture, 280 is on it, 470 is right of it.
    const Case cases[] = {
        {200, 211, 450, Tap::SlidRight, 6},
        {200, 189, 450, Tap::SlidLeft, 0},
        // Ten units is a tap, here left of the centre picture.
        {90, 100, 450, Tap::SlidRight, 6},
        {270, 280, 450, Tap::Centre, 6},
        {470, 470, 450, Tap::SlidLeft, 0},
        // At the centre picture's x above it: nothing.
        {285, 285, 600, Tap::Nothing, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.startX << " -> " << c.releaseX);
        EXPECT_EQ(carousel.release(c.startX, {c.releaseX, c.releaseY}), c.result);
        // Read before time advances, because the index changes when the slide starts and not when
        // it ends.
        EXPECT_EQ(carousel.getCentre(), c.centre);
        runtime->advance(0.4);
        EXPECT_FALSE(carousel.isMoving());
    }
    // Ignored while moving; the slides themselves do not look at the flag.
    carousel.moveCarouselToLeft();
    // Sixty units would slide the carousel if it were at rest.
    EXPECT_EQ(carousel.release(200, {260, 450}), Tap::Nothing);
    carousel.moveCarouselToLeft();
    // Both direct calls count, 0 to 1 to 2, while the release between them adds nothing.
    EXPECT_EQ(carousel.getCentre(), 2);
    runtime->advance(0.2);
    EXPECT_TRUE(carousel.isMoving());  // the first slide's end does not cut the second short
    runtime->advance(0.2);
    EXPECT_FALSE(carousel.isMoving());
    expectPlaced(pictures[2].get(), {285, 0.8f, 2}, 450);
    // Fewer than five or a missing picture: nothing built.
    Carousel small;
    // Four pictures, one short of the five slots.
    EXPECT_FALSE(small.build(box.get(), {pictures.begin(), pictures.begin() + 4},
                             dialogCarouselLayout(450)));
    std::vector<RefPtr<Node>> holed = pictures;
    // The list is long enough here, so the refusal can only come from the missing picture.
    holed[3] = nullptr;
    EXPECT_FALSE(small.build(box.get(), holed, dialogCarouselLayout(450)));
}

// The dialog box stops all its own actions to pop up or close; a slide's end must outlive that.
TEST_F(GridTest, DialogCarouselSlideEndsWhateverTheBoxDoes) {
    // Each case interferes with the dialog while a slide is under way, then checks that the slide
    // still comes to its end.
    struct Case {
        const char* what;
        std::function<void(DialogOverlay&)> midSlide;
    };
    const Case cases[] = {
        {"shown again", [](DialogOverlay& dialog) { dialog.show(1); }},
        {"hidden", [](DialogOverlay& dialog) { dialog.hide(true); }},
        {"hidden at once and shown",
         [](DialogOverlay& dialog) {
             dialog.hide(false);
             dialog.show(1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new scene, dialog and carousel for each case, so that nothing one case does to its box
        // carries over.
        GridTestScene* scene = run();
        ASSERT_TRUE(scene);
        DialogOverlay dialog;
        ASSERT_TRUE(dialog.build(scene, {kW, kH}, {}, [] { return true; }));
        std::vector<RefPtr<Node>> pictures;
        for (int i = 0; i < 5; ++i)
            pictures.push_back(engine::Sprite::create("puzzles/place_holder.png"));
        Carousel carousel;
        // The pictures hang in the dialog's own box, the node whose actions are stopped, which is
        // what puts the slide's end at risk.
        ASSERT_TRUE(carousel.build(dialog.getBox(), pictures, dialogCarouselLayout(450)));
        dialog.show(1);
        runtime->advance(0.3);
        carousel.moveCarouselToLeft();
        // A quarter of the 0.4 seconds the slide may take, so the interference falls in the middle
        // of it.
        runtime->advance(0.1);
        c.midSlide(dialog);
        // With the 0.1 before, 0.5 seconds have passed since the slide began. If its end had been
        // lost with the box's actions, the carousel would count as moving for good and refuse
        // every later swipe.
        runtime->advance(0.4);
        EXPECT_FALSE(carousel.isMoving());
        // And the next swipe is taken.
        EXPECT_EQ(carousel.release(300, {250, 450}), Carousel::Tap::SlidLeft);
    }
}

// An announcement is "id/count". The text belongs to the sender and lives only during dispatch, so
// the reader has to return a copy.
TEST(CarouselData, AnnouncementIsReadIntoItsOwnCopy) {
    struct Case {
        const char* text;
        std::optional<std::string> id;
        int count;
    };
    // The last slash separates the parts, so "a/b/15" is id "a/b" with count 15. The id may not be
    // empty and the count must be digits to the end; zero is accepted, a sign is not. 99999999999
    // is above 2147483647, the most a 32-bit int holds, and is refused rather than wrapped.
    const Case cases[] = {
        {"aurora/7", "aurora", 7},
        {"aurora/0", "aurora", 0},
        {"a/b/15", "a/b", 15},
        {"aurora", std::nullopt, 0},
        {"/3", std::nullopt, 0},
        {"aurora/", std::nullopt, 0},
        {"aurora/-1", std::nullopt, 0},
        {"aurora/7x", std::nullopt, 0},
        {"aurora/99999999999", std::nullopt, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        char buffer[64] = {};
        // At most 63 characters are copied into a zeroed buffer, so the text always ends with a
        // zero.
        std::strncpy(buffer, c.text, sizeof buffer - 1);
        engine::EventCustom event(kCarouselDataAvailableNotification, buffer);
        std::optional<CarouselDataProgress> read = readCarouselDataProgress(&event);
        // The sender's text is gone after dispatch; the copy stays.
        std::memset(buffer, 'z', sizeof buffer - 1);
        // Fatal on a mismatch, because the lines below dereference c.id and rely on it being set
        // whenever a result was read.
        ASSERT_EQ(read.has_value(), c.id.has_value());
        if (read) {
            EXPECT_EQ(read->categoryId, *c.id);
            EXPECT_EQ(read->count, c.count);
        }
    }
    // An event without data and a missing event both give no result, so a listener need not check
    // for them first.
    engine::EventCustom empty(kCarouselDataAvailableNotification);
    EXPECT_FALSE(readCarouselDataProgress(&empty));
    EXPECT_FALSE(readCarouselDataProgress(nullptr));
    // A text without its end is not read past the bound.
    std::vector<char> endless(4096, '7');
    // The text now begins like a proper announcement, "a/777", but there is no zero byte in all
    // its 4096 characters. A reader that looked for the end without a limit would run out of the
    // vector.
    endless[0] = 'a';
    endless[1] = '/';
    engine::EventCustom runaway(kCarouselDataAvailableNotification, endless.data());
    EXPECT_FALSE(readCarouselDataProgress(&runaway));
}

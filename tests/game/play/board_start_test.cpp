// Where the board starts: scaled down to its minimum, its frame centred across the screen on
// every screen width and art density, with the pan bounds it always had.

#include "engine/scene/CachedLayer.h"
#include "engine/scene/Director.h"
#include "game/play/PanZoomLayer.h"
#include "tests/support/ArtDensities.h"
#include "tests/support/PlayFixture.h"

using engine::Vec2;

namespace {

class BoardStartTest : public PlayTest, public ::testing::WithParamInterface<PlayScreen> {
  protected:
    BoardStartTest() : PlayTest(GetParam()) {}

    // The board frame's left and right margins, in frame pixels.
    std::pair<float, float> framePixelMargins() const {
        const engine::LayerColor* frame = game->getBoardFrame();
        const Vec2 low = frame->convertToWorldSpace({0, 0});
        const Vec2 high = frame->convertToWorldSpace(
            {frame->getContentSize().width, frame->getContentSize().height});
        const float pixelsPerUnit = GetParam().frame.width / 640;
        return {low.x * pixelsPerUnit, (640 - high.x) * pixelsPerUnit};
    }
};

TEST_P(BoardStartTest, TheFrameStartsCentredAcrossTheScreen) {
    start();
    if (HasFatalFailure()) return;
    PanZoomLayer* board = game->getBoard();
    EXPECT_FLOAT_EQ(board->getScale(), 0.85f);
    const auto [left, right] = framePixelMargins();
    EXPECT_NEAR(left, right, 0.5f);
    // 570 units at 0.85 leave 155.5 of the 640 units, half on each side.
    EXPECT_NEAR(left, 155.5f / 2 * GetParam().frame.width / 640, 0.5f);

    // The pan bounds are those of before: the old start at the left edge is still in reach
    // (where the picture is wide enough for it: the smaller densities' only just cover the
    // screen), and the board still cannot leave its background.
    board->setPosition({0, board->getPositionY()});
    if (GetParam().contentScale >= 1) {
        EXPECT_FLOAT_EQ(board->getPositionX(), 0);
    }
    board->setPosition({5000, board->getPositionY()});
    EXPECT_LT(board->getPositionX(), 5000);
}

TEST_P(BoardStartTest, TheBackgroundCoversTheWholeScreen) {
    // The small densities' pictures, shown at their pixel size in design units, would leave the
    // top and right edges bare with the board at its smallest.
    start();
    if (HasFatalFailure()) return;
    const engine::Sprite* background = game->getBackground();
    ASSERT_TRUE(background);
    const Vec2 low = background->convertToWorldSpace({0, 0});
    const Vec2 high = background->convertToWorldSpace(
        {background->getContentSize().width, background->getContentSize().height});
    const engine::Size screen = engine::Director::getInstance().getVisibleSize();
    EXPECT_LE(low.x, 0.01f);
    EXPECT_LE(low.y, 0.01f);
    EXPECT_GE(high.x, screen.width - 0.01f);
    EXPECT_GE(high.y, screen.height - 0.01f);
}

TEST_P(BoardStartTest, TheRestingShadowsPictureCoversTheStartAndStaysSmall) {
    // On the large densities the table is several screens wide: the picture of the resting
    // shadows covers what the board shows at its start, in at most half the frame's pixels.
    start();
    if (HasFatalFailure()) return;
    const engine::CachedLayer* shadows = nullptr;
    for (const auto& child : game->getBoardFrame()->getChildren())
        if (const auto* layer = dynamic_cast<const engine::CachedLayer*>(child.get()))
            shadows = layer;
    ASSERT_TRUE(shadows);
    const engine::LayerColor* frame = game->getBoardFrame();
    const engine::Size screen = engine::Director::getInstance().getVisibleSize();
    const Vec2 low = frame->convertToNodeSpace({0, 0});
    const Vec2 high = frame->convertToNodeSpace({screen.width, screen.height});
    // (Less half a unit: on the small densities the table only just covers the screen.)
    EXPECT_TRUE(shadows->covers(engine::Rect(
        low + Vec2(0.5f, 0.5f), engine::Size(high.x - low.x - 1, high.y - low.y - 1))));
    const double framePixels = double(GetParam().frame.width) * GetParam().frame.height;
    EXPECT_LE(double(shadows->pixelWidth()) * shadows->pixelHeight(), framePixels / 2 * 1.01);
}

INSTANTIATE_TEST_SUITE_P(Screens, BoardStartTest,
                         ::testing::ValuesIn(screensWithArt<PlayScreen>({
                             {{400, 711}, "w320", 0.5f},
                             {{540, 960}, "w480", 0.75f},
                             {{720, 1280}, "w640", 1.0f},
                             {{1080, 1920}, "w960", 1.5f},
                             {{1440, 2560}, "w1440", 2.25f},
                         })),
                         [](const ::testing::TestParamInfo<PlayScreen>& screen) {
                             return std::to_string(int(screen.param.frame.width)) + "wide";
                         });

}  // namespace

// Where the board starts: scaled down to its minimum, its frame centred across the screen on
// every screen width and art density, with the pan bounds it always had.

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

    // The pan bounds are those of before: the old start at the left edge is still in reach, and
    // the board still cannot leave its background.
    board->setPosition({0, board->getPositionY()});
    EXPECT_FLOAT_EQ(board->getPositionX(), 0);
    board->setPosition({5000, board->getPositionY()});
    EXPECT_LT(board->getPositionX(), 5000);
}

INSTANTIATE_TEST_SUITE_P(Screens, BoardStartTest,
                         ::testing::ValuesIn(screensWithArt<PlayScreen>({
                             {{720, 1280}, "w640", 1.0f},
                             {{1080, 1920}, "w960", 1.5f},
                             {{1440, 2560}, "w1440", 2.25f},
                         })),
                         [](const ::testing::TestParamInfo<PlayScreen>& screen) {
                             return std::to_string(int(screen.param.frame.width)) + "wide";
                         });

}  // namespace

// The game scene on screens whose art density is not 1 asset pixel per design unit: the board,
// the pieces, the tray, the preview and the completion card must keep their design sizes.

#include <filesystem>

#include "game/play/GameHelper.h"
#include "tests/support/PlayFixture.h"

using engine::Vec2;

namespace {

class ScaledPlayTest : public PlayTest, public ::testing::WithParamInterface<PlayScreen> {
  protected:
    ScaledPlayTest() : PlayTest(GetParam()) {}

    // The first child of `frame` (the picture laid on it), its width in the frame's units.
    static float pictureWidthOn(const engine::Node* frame) {
        EXPECT_FALSE(frame->getChildren().empty());
        return frame->getChildren().front()->getBoundingBox().size.width;
    }
};

TEST_P(ScaledPlayTest, PiecesTrayPreviewAndCompletionCardKeepTheirDesignSizes) {
    // A development build may generate one density only.
    if (!std::filesystem::is_directory(std::string(MIVO_RESOURCES_DIR) + "/" +
                                       GetParam().densityDir))
        GTEST_SKIP() << "no " << GetParam().densityDir << " art in this build";
    start();
    if (HasFatalFailure()) return;
    const float width = w();
    EXPECT_FLOAT_EQ(width, 570.0f / 4);
    // The piece image is composed in whole pixels at about the scale the board shows it (the
    // view's pixels per unit times the board's 0.85), and keeps its exact design size.
    const float shown = GetParam().frame.width / 640 * game->getBoard()->getScale();
    for (const auto& p : game->getAllPieces()) {
        const auto knobs = [](EDGE a, EDGE b) { return (a == EDGE_OUT) + (b == EDGE_OUT); };
        const engine::Size box = p->getContentSize();
        EXPECT_NEAR(box.width, width * (1 + knobs(p->getEdgeLeft(), p->getEdgeRight()) / 3.0f),
                    0.01);
        EXPECT_NEAR(box.height, width * (1 + knobs(p->getEdgeTop(), p->getEdgeBottom()) / 3.0f),
                    0.01);
        EXPECT_NEAR(p->getComposedScale(), shown, 0.03f);
        // Out of sight in the tray, a piece waits to be composed; made now, it has that size.
        ASSERT_TRUE(p->composeNow());
        EXPECT_NEAR(p->getTexture()->pixelWidth(), box.width * p->getComposedScale(), 0.01);
        EXPECT_EQ(p->getContentSize(), box) << "composing keeps the box";
    }
    EXPECT_FLOAT_EQ(game->getTray()->getPieceScale() * width, 45);
    EXPECT_NEAR(pictureWidthOn(game->getPreview()->getFrame()), 590, 0.01);

    // Solved: the card shows the finished picture 590 units wide, inside its frame.
    for (const auto& p : game->getAllPieces()) {
        putOnBoard(p.get(), p->getCorrectPosition());
        game->placePieces(p.get(), false);
    }
    settle(2);
    ASSERT_TRUE(game->isSolved());
    const CompletionCard* card = game->getCompletionCard();
    ASSERT_TRUE(card);
    EXPECT_TRUE(card->isShown());
    const engine::Sprite* frame = card->getCard();
    EXPECT_NEAR(pictureWidthOn(frame), 590, 0.01);
    const engine::Rect picture = frame->getChildren().front()->getBoundingBox();
    EXPECT_LE(picture.maxX(), frame->getContentSize().width);
    EXPECT_LE(picture.maxY(), frame->getContentSize().height);
}

INSTANTIATE_TEST_SUITE_P(Screens, ScaledPlayTest,
                         ::testing::Values(PlayScreen{{640, 1136}, "w640", 1.0f},
                                           PlayScreen{{1080, 1920}, "w960", 1.5f},
                                           PlayScreen{{1440, 2560}, "w1440", 2.25f}),
                         [](const ::testing::TestParamInfo<PlayScreen>& screen) {
                             return screen.param.densityDir;
                         });

}  // namespace

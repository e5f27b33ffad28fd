// The game scene composed only where frames changed must look exactly as composing every frame
// whole: after each frame of a game in progress, a drag, a pan and zoom, the tray, the help and
// the completion card, the frame buffer is compared pixel by pixel with a fresh composition of
// the same scene, on a 720 x 1280 and a 1080 x 1920 screen.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/render/Renderer.h"
#include "game/play/CompletionCard.h"
#include "game/play/HelpPages.h"
#include "game/play/PanZoomLayer.h"
#include "game/play/PieceTray.h"
#include "tests/support/ArtDensities.h"
#include "tests/support/PlayFixture.h"

using engine::Vec2;

namespace {

// What a resting texture blitted from its scaled copy, or filtered inside a clip (the filter
// takes a faster path when the clip keeps it inside the texture), may differ by from the same
// texture drawn whole through its transform; a change the damage missed shows as far more.
constexpr int kTolerance = 3;

class DamagedFramesTest : public PlayTest, public ::testing::WithParamInterface<PlayScreen> {
  protected:
    DamagedFramesTest() : PlayTest(GetParam()) { runtime->director().setFrameRenderer(tracked); }

    // Steps `frames` frames, checking each against a whole composition of the running scene.
    void stepAndCheck(const std::string& what, int frames = 1) {
        for (int i = 0; i < frames && !HasFailure(); ++i) {
            runtime->step();
            check(what + ", frame " + std::to_string(i));
        }
    }

    void check(const std::string& what) {
        engine::Director& director = runtime->director();
        engine::Renderer whole;
        whole.setFrameSize(tracked->width(), tracked->height());
        whole.setDesignSize(director.getWinSize());
        engine::DrawList list;
        director.getRunningScene()->visit(list, engine::AffineTransform::identity());
        whole.render(list);
        int worst = 0, wx = 0, wy = 0;
        for (int y = 0; y < whole.height(); ++y) {
            const auto* a = reinterpret_cast<const std::uint8_t*>(tracked->data()) +
                            std::ptrdiff_t(y) * tracked->stride();
            const auto* b = reinterpret_cast<const std::uint8_t*>(whole.data()) +
                            std::ptrdiff_t(y) * whole.stride();
            for (int x = 0; x < whole.width() * 4; ++x) {
                const int delta = std::abs(int(a[x]) - int(b[x]));
                if (delta > worst) {
                    worst = delta;
                    wx = x / 4;
                    wy = y;
                }
            }
        }
        ASSERT_LE(worst, kTolerance)
            << what << ": pixel (" << wx << ", " << wy << ") is " << std::hex
            << tracked->pixelAt(wx, wy) << ", whole " << whole.pixelAt(wx, wy);
    }

    void startGame(bool rotation = true) {
        start({6, rotation});
        if (HasFatalFailure()) return;
        // A game in progress: a few pieces placed, a few loose, turned and faded.
        for (int i = 0; i < 6; ++i) {
            putOnBoard(piece(i), piece(i)->getCorrectPosition() + Vec2(float(i) * 7, 5));
            if (i < 3) game->placePieces(piece(i), false);
        }
        piece(4)->setOpacity(120);
        stepAndCheck("a game in progress", 3);
    }

    std::shared_ptr<engine::Renderer> tracked = std::make_shared<engine::Renderer>();
};

TEST_P(DamagedFramesTest, DraggingARemovedAndReturnedPiece) {
    startGame();
    if (HasFatalFailure()) return;
    const Vec2 from = onScreen(piece(5));
    runtime->touchDown(0, from);
    stepAndCheck("finger down");
    for (int i = 1; i <= 8 && !HasFailure(); ++i) {
        runtime->touchMove(0, from + Vec2(13.3f * float(i), -7.7f * float(i)));
        stepAndCheck("dragging");
    }
    runtime->touchUp(0);
    stepAndCheck("dropped", 6);
    // Gone from the board, then back at another place and turned.
    engine::RefPtr<Piece> loose(piece(4));
    loose->removeFromParent();
    stepAndCheck("a piece removed");
    game->getBoardFrame()->addChild(loose, 1);
    loose->setPosition({100.5f, 80.25f});
    loose->setRotation(90);
    loose->setOpacity(255);
    stepAndCheck("the piece back");
}

TEST_P(DamagedFramesTest, ADragCancelledAndASecondFingerOnTheBoard) {
    startGame();
    if (HasFatalFailure()) return;
    const Vec2 from = onScreen(piece(3));
    runtime->touchDown(0, from);
    stepAndCheck("finger down");
    for (int i = 1; i <= 3 && !HasFailure(); ++i) {
        runtime->touchMove(0, from + Vec2(-11.5f * float(i), 9.25f * float(i)));
        stepAndCheck("dragging");
    }
    runtime->touchCancel(0);
    stepAndCheck("cancelled", 6);
    // A second finger joins a drag: the board may pinch, the piece may stop.
    const Vec2 again = onScreen(piece(5));
    runtime->touchDown(1, again);
    stepAndCheck("first finger");
    runtime->touchDown(2, again + Vec2(120, -60));
    stepAndCheck("second finger");
    for (int i = 1; i <= 4 && !HasFailure(); ++i) {
        runtime->touchesMove({{1, again + Vec2(-6.0f * float(i), 0)},
                              {2, again + Vec2(120 + 9.0f * float(i), -60)}});
        stepAndCheck("both move");
    }
    runtime->touchUp(2);
    runtime->touchUp(1);
    stepAndCheck("both up", 6);
}

TEST_P(DamagedFramesTest, PanningAndZoomingTheBoard) {
    startGame();
    if (HasFatalFailure()) return;
    PanZoomLayer* board = game->getBoard();
    for (int i = 0; i < 6 && !HasFailure(); ++i) {
        board->setScale(0.85f + 0.27f * float(i));
        stepAndCheck("zooming");
    }
    const Vec2 start = board->getPosition();
    for (int i = 1; i <= 6 && !HasFailure(); ++i) {
        board->setPosition(start + Vec2(-9.3f * float(i), 4.1f * float(i)));
        stepAndCheck("panning");
    }
    stepAndCheck("at rest", 2);
}

TEST_P(DamagedFramesTest, AZoomDrawsTheBackgroundCoarselyUntilTheBoardSettles) {
    startGame();
    if (HasFatalFailure()) return;
    PanZoomLayer* board = game->getBoard();
    engine::RefPtr<engine::Texture2D> background(game->getBackground()->getTexture());
    ASSERT_TRUE(background);
    for (int i = 1; i <= 3 && !HasFailure(); ++i) {
        board->setScale(0.85f + 0.4f * float(i));
        stepAndCheck("zooming");
        EXPECT_EQ(background->filter(), engine::TextureFilter::Nearest);
    }
    // Settled: sharp again everywhere, not only where the pieces were composed again.
    settle(1);
    EXPECT_EQ(background->filter(), engine::TextureFilter::Linear);
    check("settled");
    stepAndCheck("at rest", 2);

    // A pan alone keeps the background sharp.
    board->setPosition(board->getPosition() + Vec2(-15, 10));
    stepAndCheck("panning");
    EXPECT_EQ(background->filter(), engine::TextureFilter::Linear);

    // Left mid-zoom, the game gives the cached background back as it found it.
    board->setScale(1.0f);
    runtime->step();
    ASSERT_EQ(background->filter(), engine::TextureFilter::Nearest);
    game->callBackScene();
    game = nullptr;
    runtime->step(3);
    EXPECT_EQ(background->filter(), engine::TextureFilter::Linear);
}

TEST_P(DamagedFramesTest, ScrollingTheTrayAndPullingAPiece) {
    startGame();
    if (HasFatalFailure()) return;
    PieceTray* tray = game->getTray();
    for (int i = 0; i < 4 && !HasFailure(); ++i) {
        tray->scroll({-23.5f, 0});
        stepAndCheck("scrolling the tray");
    }
    tray->toggleEdgeFilter();
    stepAndCheck("border pieces only", 3);
    tray->toggleEdgeFilter();
    stepAndCheck("every piece", 3);
    const Vec2 at = onScreen(tray->getPieces().front().get());
    runtime->touchDown(0, at);
    stepAndCheck("finger on a tray piece");
    for (int i = 1; i <= 5 && !HasFailure(); ++i) {
        runtime->touchMove(0, at + Vec2(2, 12.0f * float(i)));
        stepAndCheck("pulling out");
    }
    runtime->touchUp(0);
    stepAndCheck("let go", 8);
}

TEST_P(DamagedFramesTest, PagingThroughTheHelp) {
    startGame();
    if (HasFatalFailure()) return;
    game->getHelp()->show();
    stepAndCheck("help shown", 3);
    const Vec2 middle(320, 568);
    for (int page = 1; page <= 3 && !HasFailure(); ++page) {
        runtime->touchDown(0, middle);
        stepAndCheck("tap on page " + std::to_string(page));
        runtime->touchUp(0, middle);
        stepAndCheck("after the tap", 4);
    }
    EXPECT_FALSE(game->getHelp()->isShown());
}

TEST_P(DamagedFramesTest, TheCompletionCardAsItAnimates) {
    startGame(false);
    if (HasFatalFailure()) return;
    for (const auto& p : game->getAllPieces()) {
        putOnBoard(p.get(), p->getCorrectPosition());
        game->placePieces(p.get(), false);
    }
    // Every few frames of the card's entrance, its stars and their trails, then at rest.
    for (int i = 0; i < 30 && !HasFailure(); ++i) {
        runtime->step(4);
        check("completion card, step " + std::to_string(i));
    }
    EXPECT_TRUE(game->isSolved());
}

INSTANTIATE_TEST_SUITE_P(
    Screens, DamagedFramesTest,
    ::testing::ValuesIn(screensWithArt<PlayScreen>({PlayScreen{{720, 1280}, "w640", 1.0f},
                                                    PlayScreen{{1080, 1920}, "w960", 1.5f}})),
    [](const ::testing::TestParamInfo<PlayScreen>& screen) {
        return std::to_string(int(screen.param.frame.width));
    });

}  // namespace

// Drawing at the game's scale on one core: a full puzzle frame at 720 x 1280 composed whole, and
// composing the piece textures in render targets (mask, picture, stroke). The frames of the real
// game scene (drag, pan, zoom, first frame) are in board_frames_bench.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"

using namespace engine;

namespace {

// The design and frame sizes have almost the same shape: 720 / 640 is 1.125, and 1138 * 1.125 is
// 1280.25.
constexpr Size kDesign{640, 1138};
constexpr int kFrameW = 720, kFrameH = 1280;
// At the board scale a 95-unit piece covers 80.75 design units.
constexpr float kPieceSide = 95, kBoardScale = 0.85f;

// Builds a synthetic w x h texture, so the benchmark needs no image file. Red grows with x, green
// with y, and blue is a fine XOR pattern that keeps neighbouring pixels different.
RefPtr<Texture2D> picture(int w, int h, bool opaque) {
    std::vector<std::uint32_t> px(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // x stays below w, so red and green cannot pass 255 and spill into the next channel
            // when shifted; at w = 640 the last column gives 639 * 255 / 640 = 254.
            const std::uint32_t r = x * 255 / w, g = y * 255 / h, b = ((x * 7) ^ (y * 13)) & 0xff;
            px[y * w + x] = 0xff000000u | r << 16 | g << 8 | b;
        }
    if (!opaque)  // a piece outline: transparent margins around a rounded body
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // dx and dy are 1 at 40% of the size from the centre, and the fourth powers make a
                // square with rounded corners. For w = 96 the half-width is 38.4, so the middle
                // row keeps x = 10 to 86.
                const float dx = (x - w / 2.0f) / (w * 0.4f), dy = (y - h / 2.0f) / (h * 0.4f);
                if (dx * dx * dx * dx + dy * dy * dy * dy > 1) px[y * w + x] = 0;
            }
    return Texture2D::createFromPixels(w, h, px.data());
}

RefPtr<Node> puzzleFrame() {
    auto root = Node::create();
    root->addChild(Sprite::createWithTexture(picture(640, 1138, true)));
    root->getChildren().back()->setPosition(kDesign.width / 2, kDesign.height / 2);
    auto board = LayerColor::create({255, 255, 255, 80}, 570, 570);
    board->setPosition(35, 300);
    root->addChild(board);
    auto pieces = Node::create();
    pieces->setScale(kBoardScale);
    pieces->setPosition(35, 300);
    // One texture serves all hundred sprites, so the frame measures many draws from a single
    // source.
    auto texture = picture(static_cast<int>(kPieceSide), static_cast<int>(kPieceSide), false);
    for (int i = 0; i < 100; ++i) {
        auto piece = Sprite::createWithTexture(texture);
        // The 62-unit step is smaller than the 95-unit piece, so neighbours overlap by 33 units
        // and blend over each other. Piece 47 is in column 7, row 4, at (484, 298).
        piece->setPosition(50 + (i % 10) * 62.0f, 50 + (i / 10) * 62.0f);
        piece->setRotation(90.0f * (i % 4));
        pieces->addChild(piece);
    }
    root->addChild(pieces);
    auto bar = Sprite::createWithTexture(picture(640, 120, true));
    bar->setPosition(320, 60);
    root->addChild(bar);
    return root;
}

void BM_PuzzleFrame(benchmark::State& state) {
    auto root = puzzleFrame();
    Renderer renderer;
    renderer.setFrameSize(kFrameW, kFrameH);
    renderer.setDesignSize(kDesign);
    DrawList list;
    for (auto _ : state) {
        // The list is reused between iterations, so it is emptied before the tree is visited
        // again.
        list.clear();
        root->visit(list, AffineTransform::identity());
        // The whole frame each time, as after a resize: an unchanged frame composes nothing.
        renderer.invalidate();
        renderer.render(list);
        benchmark::DoNotOptimize(renderer.data());
    }
}
BENCHMARK(BM_PuzzleFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();

// 100 piece textures, as the game cuts a 10 x 10 puzzle from a 600 x 600 picture.
void BM_ComposeHundredPieces(benchmark::State& state) {
    // The sources are made once outside the loop, which leaves only the target and sprite work in
    // the timing.
    auto full = picture(600, 600, true);
    auto mask = picture(96, 96, false);
    auto stroke = picture(96, 96, false);
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i) {
            auto target = RenderTexture::create(kPieceSide, kPieceSide);
            target->setAntialiased(true);
            auto maskSprite = Sprite::createWithTexture(mask);
            maskSprite->setFlippedY(true);
            // The mask replaces what is in the target, alpha included, so it has to be drawn
            // first: the picture's blend reads that alpha.
            maskSprite->setBlendFunc(kBlendCopy);
            maskSprite->setPosition(kPieceSide / 2, kPieceSide / 2);
            auto pictureSprite = Sprite::createWithTexture(
                full, Rect((i % 10) * 60.0f - 17, (i / 10) * 60.0f - 17, 95, 95));
            if (!pictureSprite) pictureSprite = Sprite::createWithTexture(full, Rect(0, 0, 95, 95));
            pictureSprite->setFlippedY(true);
            pictureSprite->setBlendFunc(kBlendDestinationAlpha);
            pictureSprite->setPosition(kPieceSide / 2, kPieceSide / 2);
            auto strokeSprite = Sprite::createWithTexture(stroke);
            strokeSprite->setFlippedY(true);
            strokeSprite->setPosition(kPieceSide / 2, kPieceSide / 2);
            target->beginWithClear(0, 0, 0, 0);
            target->drawNode(*maskSprite);
            target->drawNode(*pictureSprite);
            target->drawNode(*strokeSprite);
            target->end();
            benchmark::DoNotOptimize(target->getTexture());
        }
    }
}
BENCHMARK(BM_ComposeHundredPieces)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly();

}  // namespace

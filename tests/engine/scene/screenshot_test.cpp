// A headless screenshot of a small scene against a stored reference picture.
//
// To regenerate the reference after an intended change in drawing:
//   MIVO_UPDATE_REFERENCES=1 build/tests/test_engine_scene --gtest_filter='Screenshot.*'
// (any build directory works) and commit tests/engine/scene/data/small_scene.png.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/render/Image.h"
#include "engine/scene/ClippingRectangleNode.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Screenshot.h"
#include "engine/scene/Sprite.h"

namespace engine {
namespace {

const std::string kReference =
    std::string(MIVO_TESTS_SOURCE_DIR) + "/engine/scene/data/small_scene.png";

// A piece-like picture: a diagonal gradient with an opaque disc and transparent corners.
RefPtr<Texture2D> pieceTexture() {
    constexpr int n = 16;
    std::vector<std::uint32_t> px(n * n, 0);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const float dx = x - 7.5f, dy = y - 7.5f;
            if (dx * dx + dy * dy > 56) continue;
            px[y * n + x] =
                0xFF000000u | std::uint32_t(x * 16) << 16 | std::uint32_t(y * 16) << 8 | 0x40;
        }
    return Texture2D::createFromPixels(n, n, px.data());
}

RefPtr<Node> smallScene() {
    auto root = Node::create();
    root->addChild(LayerColor::create({30, 60, 90, 255}, 64, 96));
    auto board = LayerColor::create({255, 255, 255, 90}, 48, 48);
    board->setPosition(8, 40);
    root->addChild(board);
    auto texture = pieceTexture();
    for (int i = 0; i < 4; ++i) {
        auto piece = Sprite::createWithTexture(texture);
        piece->setPosition(14 + i * 12.0f, 64);
        piece->setRotation(90.0f * i);
        piece->setScale(0.85f);
        if (i == 3) piece->setColor({255, 128, 0});
        root->addChild(piece);
    }
    auto clip = ClippingRectangleNode::create({0, 0, 40, 20});
    clip->setPosition(12, 6);
    auto bar = LayerColor::create({200, 40, 40, 255}, 64, 64);
    clip->addChild(bar);
    root->addChild(clip);
    return root;
}

TEST(Screenshot, SmallSceneMatchesTheStoredReference) {
    const std::string shot = std::string(MIVO_TESTS_BINARY_DIR) + "/small_scene_actual.png";
    auto scene = smallScene();
    std::string error;
    // Frame larger than the design, as on a phone: 1.5 pixels per unit.
    ASSERT_TRUE(Screenshot::saveNode(*scene, {64, 96}, 96, 144, shot, &error)) << error;
    if (std::getenv("MIVO_UPDATE_REFERENCES")) {
        std::filesystem::copy_file(shot, kReference,
                                   std::filesystem::copy_options::overwrite_existing);
        GTEST_SKIP() << "reference written to " << kReference;
    }
    const auto actual = Image::fromFile(shot, &error);
    ASSERT_TRUE(actual) << error;
    const auto expected = Image::fromFile(kReference, &error);
    ASSERT_TRUE(expected) << error << " (see the top of this file to write it)";
    ASSERT_EQ(actual->width(), expected->width());
    ASSERT_EQ(actual->height(), expected->height());
    // Small differences in filtering between library versions are fine; a moved, missing or
    // wrongly blended element is not.
    int off = 0;
    for (int y = 0; y < actual->height(); ++y)
        for (int x = 0; x < actual->width(); ++x) {
            const std::uint32_t a = actual->pixel(x, y), e = expected->pixel(x, y);
            for (int s = 0; s < 32; s += 8)
                if (std::abs(int((a >> s) & 255) - int((e >> s) & 255)) > 12) {
                    ++off;
                    break;
                }
        }
    EXPECT_LE(off, actual->width() * actual->height() / 200) << "pixels off: " << off;
}

TEST(Screenshot, RefusesImpossibleSizesAndPaths) {
    auto scene = smallScene();
    EXPECT_FALSE(Screenshot::saveNode(*scene, {64, 96}, 0, 10, "/tmp/x.png"));
    std::string error;
    EXPECT_FALSE(Screenshot::saveNode(*scene, {64, 96}, 8, 8, "/nonexistent-dir/x.png", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(Screenshot::saveRunningScene(std::string(MIVO_TESTS_BINARY_DIR) + "/none.png"));
}

}  // namespace
}  // namespace engine

// The first help page's cover, on phone screens of several sizes and densities: the tray shows
// through the same hole a stencil of the hole's frame cuts, with no seam around it.

#include <algorithm>
#include <optional>
#include <string>

#include "engine/render/Image.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"
#include "game/play/GameSceneOrder.h"
#include "tests/support/ArtDensities.h"
#include "tests/support/PlayFixture.h"

namespace {

class HelpCoverTest : public PlayTest, public ::testing::WithParamInterface<PlayScreen> {
  protected:
    HelpCoverTest() : PlayTest(GetParam()) {}

    std::optional<engine::Image> picture(const std::string& name) {
        const std::string path = env->writablePath() + name + ".png";
        std::string error;
        EXPECT_TRUE(runtime->screenshot(path, &error)) << error;
        return engine::Image::fromFile(path);
    }
};

TEST_P(HelpCoverTest, HoleMatchesAStencilCutOfItsFrame) {
    start({.pieces = 6});
    game->getHelp()->show();
    runtime->step();
    const std::optional<engine::Image> cover = picture("cover");

    // What the stencil made of it: the dark layer kept only outside the frame's alpha.
    game->getHelp()->hide();
    const engine::Size visible{640, 1136};
    engine::RefPtr<engine::Sprite> stencil =
        engine::Sprite::createWithSpriteFrameName("store_exposed.png");
    ASSERT_TRUE(stencil);
    stencil->setPosition({232, 62});
    engine::RefPtr<engine::ClippingNode> clip = engine::ClippingNode::create(stencil);
    clip->setInverted(true);
    clip->setAlphaThreshold(0.05f);
    clip->setContentSize(visible);
    clip->addChild(engine::LayerColor::create({0, 0, 0, 205}, visible.width, visible.height));
    game->addChild(clip, kHelpZ);
    runtime->step();
    const std::optional<engine::Image> cut = picture("cut");
    ASSERT_TRUE(cover && cut);
    ASSERT_EQ(cover->width(), cut->width());
    ASSERT_EQ(cover->height(), cut->height());

    // The bar's band, where the hole is (the pages' arrows and text lie above it).
    const int rows = int(cover->height() * 135.0f / 1136);
    int differing = 0;
    for (int y = cover->height() - rows; y < cover->height(); ++y)
        for (int x = 0; x < cover->width(); ++x) {
            const std::uint32_t a = cover->pixel(x, y), b = cut->pixel(x, y);
            int most = 0;
            for (int shift = 0; shift < 32; shift += 8)
                most =
                    std::max(most, std::abs(int((a >> shift) & 0xff) - int((b >> shift) & 0xff)));
            if (most > 2) ++differing;
        }
    // At most a handful of pixels on the hole's curved corners may fall the other way.
    const int pixels = rows * cover->width();
    EXPECT_LE(differing, pixels / 20000 + 2) << differing << " of " << pixels;
}

INSTANTIATE_TEST_SUITE_P(Screens, HelpCoverTest,
                         ::testing::ValuesIn(screensWithArt<PlayScreen>({
                             {{640, 1136}, "w640", 1.0f},
                             {{720, 1280}, "w640", 1.0f},
                             {{1080, 1920}, "w960", 1.5f},
                             {{1440, 2560}, "w1440", 2.25f},
                         })),
                         [](const ::testing::TestParamInfo<PlayScreen>& screen) {
                             return std::to_string(int(screen.param.frame.width));
                         });

}  // namespace

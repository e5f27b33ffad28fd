// A frame of the first help page over a 10 x 10 puzzle at 720 x 1280, composed whole: the page's
// cover as the game cuts it, beside the same cover cut through a full-screen stencil; and what
// showing the help costs.

#include <benchmark/benchmark.h>

#include <filesystem>

#include "bench/GameBenchWorld.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"
#include "game/play/GameSceneOrder.h"

namespace {

void composeHelpFrame(benchmark::State& state, bool throughStencil) {
    const std::string dir =
        (std::filesystem::temp_directory_path() / "mivo_help_bench").string() + "/";
    std::filesystem::create_directories(dir);
    GameBenchWorld world(dir);
    GameScene* game = world.open(10);
    // A fresh player's first game opens the help by itself.
    game->getHelp()->hide();
    if (throughStencil) {
        auto stencil = engine::Sprite::createWithSpriteFrameName("store_exposed.png");
        stencil->setPosition({232, 62});
        auto clip = engine::ClippingNode::create(stencil);
        clip->setInverted(true);
        clip->setAlphaThreshold(0.05f);
        clip->addChild(engine::LayerColor::create({0, 0, 0, 205}, 640, 1136));
        game->addChild(clip, kHelpZ);
    } else {
        game->getHelp()->show();
    }
    engine::Renderer renderer;
    renderer.setFrameSize(720, 1280);
    renderer.setDesignSize({640, 1136});
    engine::DrawList list;
    engine::Node* scene = world.runtime->director().getRunningScene();
    for (auto _ : state) {
        list.clear();
        scene->visit(list, engine::AffineTransform::identity());
        renderer.render(list);
        benchmark::DoNotOptimize(renderer.data());
    }
    world.runtime.reset();
    std::filesystem::remove_all(dir);
}

// Showing the help: the first page's cover is cut for the screen of the moment.
void BM_HelpShow(benchmark::State& state) {
    const std::string dir =
        (std::filesystem::temp_directory_path() / "mivo_help_show_bench").string() + "/";
    std::filesystem::create_directories(dir);
    GameBenchWorld world(dir);
    GameScene* game = world.open(10);
    for (auto _ : state) {
        game->getHelp()->show();
        game->getHelp()->hide();
    }
    world.runtime.reset();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_HelpShow)->Unit(benchmark::kMillisecond);

void BM_HelpFrame(benchmark::State& state) {
    composeHelpFrame(state, false);
}
void BM_HelpFrameThroughStencil(benchmark::State& state) {
    composeHelpFrame(state, true);
}
BENCHMARK(BM_HelpFrame)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly();
BENCHMARK(BM_HelpFrameThroughStencil)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly();

}  // namespace

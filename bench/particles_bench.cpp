// Frame time of the completion card's sparkle: five star trails falling across a 720 x 1280
// frame, as the stars drop, on the real renderer with the generated particle file.

#include <benchmark/benchmark.h>

#include "engine/io/FileUtils.h"
#include "engine/platform/HeadlessRuntime.h"
#include "engine/render/Renderer.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

void BM_FiveStarTrails(benchmark::State& state) {
    FileUtils::shared().setSearchPaths({MIVO_RESOURCES_DIR});
    HeadlessRuntime runtime({720, 1280}, {640, 1138});
    auto renderer = std::make_shared<Renderer>();
    runtime.director().setFrameRenderer(renderer);
    auto scene = Scene::create();
    std::vector<RefPtr<ParticleSystem>> trails;
    for (int i = 0; i < 5; ++i) {
        auto trail = ParticleSystem::create("animations/star_trail.plist");
        if (!trail) {
            state.SkipWithError("animations/star_trail.plist did not load");
            return;
        }
        trail->setPosition(120.0f + 100 * i, 900);
        scene->addChild(trail);
        trails.push_back(trail);
    }
    runtime.director().runWithScene(scene);
    runtime.advance(1.0);  // let the trails fill up
    float y = 900;
    for (auto _ : state) {
        y = y < 200 ? 900 : y - 4;
        for (auto& t : trails)
            t->setPositionY(y);
        runtime.step();
    }
    state.counters["particles"] = static_cast<double>(trails.front()->getParticleCount() * 5);
}
BENCHMARK(BM_FiveStarTrails)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly();

}  // namespace

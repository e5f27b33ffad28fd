// An idle desktop window: a static scene in a 720 x 1280 window, the loop left to itself for a
// few seconds. Reports the frames composed per second (the goal is none) and the process's CPU
// time as a share of one core (getrusage, every thread; the goal is under 1 %).
//
// The window uses SDL's dummy video driver unless SDL_VIDEODRIVER says otherwise (for example
// SDL_VIDEODRIVER=x11 under xvfb-run, to measure a real display connection).
//
//   Idle            nothing scheduled at all
//   IdleWithTimers  a one-second timer that changes nothing on screen and a worker thread that
//                   posts a task twice a second, as the game's checks and downloads do

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/base/Clock.h"
#include "engine/base/TaskQueue.h"
#include "engine/platform/SdlWindow.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

constexpr double kIdleSeconds = 3;

double processCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

RefPtr<Scene> staticScene() {
    RefPtr<Scene> scene = Scene::create();
    scene->addChild(LayerColor::create({40, 60, 80, 255}));
    scene->addChild(LayerColor::create({255, 255, 255, 160}, 570, 570));
    scene->addChild(LayerColor::create({27, 34, 43, 255}, 640, 120));
    return scene;
}

void runIdleWindow(benchmark::State& state, bool withTimers) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    Director& director = Director::getInstance();
    director.reset();
    SdlWindowOptions options;
    options.size = {720, 1280};
    options.fitToDisplay = false;
    std::string error;
    auto window = SdlWindow::create(options, &error);
    if (!window) {
        state.SkipWithError(error.c_str());
        return;
    }
    window->view().setDesignResolutionSize(640, 1138);
    RefPtr<Scene> scene = staticScene();
    director.runWithScene(scene);
    for (int pass = 0; pass < 100 && director.framesComposed() == 0; ++pass)
        window->runOnce(0.1);

    int timerCalls = 0;
    std::atomic<int> tasksRun{0};
    std::atomic<bool> stop{false};
    std::thread worker;
    if (withTimers) {
        scene->schedule([&](float) { ++timerCalls; }, "check", 1.0f);
        worker = std::thread([&] {
            while (!stop) {
                std::this_thread::sleep_for(std::chrono::milliseconds(500));
                TaskQueue::main().post([&] { ++tasksRun; });
            }
        });
    }

    double frames = 0, cpu = 0, wall = 0;
    for (auto _ : state) {
        const auto frames0 = director.framesComposed();
        const double cpu0 = processCpuSeconds();
        const double start = clock::monotonicSeconds();
        for (double now = start; now - start < kIdleSeconds; now = clock::monotonicSeconds())
            window->runOnce(kIdleSeconds - (now - start));
        wall += clock::monotonicSeconds() - start;
        cpu += processCpuSeconds() - cpu0;
        frames += double(director.framesComposed() - frames0);
    }
    stop = true;
    if (worker.joinable()) worker.join();

    state.counters["frames_per_s"] = frames / wall;
    state.counters["cpu_percent_of_core"] = 100 * cpu / wall;
    if (withTimers) {
        state.counters["timer_calls"] = timerCalls;
        state.counters["tasks_run"] = tasksRun.load();
    }
    window.reset();
    director.reset();
}

void BM_Idle(benchmark::State& state) {
    runIdleWindow(state, false);
}
void BM_IdleWithTimers(benchmark::State& state) {
    runIdleWindow(state, true);
}

}  // namespace

BENCHMARK(BM_Idle)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_IdleWithTimers)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

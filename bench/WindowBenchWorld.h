#pragma once

// The game in a real desktop window for the windowed benchmarks: a 720 x 1280 SdlWindow
// showing the 640 x 1136 design area, the game's resources, and ways to put a scene or a
// puzzle on it, to let the loop run and to measure the process while it does.
//
// The window uses SDL's dummy video driver unless SDL_VIDEODRIVER says otherwise; to measure a
// display connection, run under Xvfb with SDL_VIDEODRIVER=x11 (bench/compare does).

#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/GameBenchWorld.h"
#include "engine/base/Clock.h"
#include "engine/platform/SdlWindow.h"

inline double processCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

inline double peakRssMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

inline int threadCount() {
    int n = 0;
    for ([[maybe_unused]] const auto& entry :
         std::filesystem::directory_iterator("/proc/self/task"))
        ++n;
    return n;
}

class WindowBenchWorld {
  public:
    explicit WindowBenchWorld(const std::string& writablePath) {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        engine::Director::getInstance().reset();
        setUpGameResources(writablePath);
        engine::SdlWindowOptions options;
        options.size = {720, 1280};
        options.fitToDisplay = false;
        window = engine::SdlWindow::create(options, &error);
        if (!window) return;
        window->view().setDesignResolutionSize(640, 1136);
        play::registerGameSheets();
    }

    // One pass of the loop, waiting at most `seconds`.
    void step(double seconds = 0.01) { window->runOnce(seconds); }
    // The puzzle, alone on the stage and ready for play.
    GameScene* openPuzzle(int side) {
        clearStage([this] { step(); });
        return ::openPuzzle(side, [this] { step(); });
    }
    // `scene` in place of the running one, once it has entered.
    void show(const engine::RefPtr<engine::Scene>& scene) {
        engine::Director& director = engine::Director::getInstance();
        if (director.getRunningScene())
            director.replaceScene(scene);
        else
            director.runWithScene(scene);
        while (director.getRunningScene() != scene.get())
            step();
    }
    // Runs the loop until nothing has been due for half a second, or `limit` seconds passed.
    void settle(double limit = 10) {
        engine::Director& director = engine::Director::getInstance();
        const double start = engine::clock::monotonicSeconds();
        double quietSince = start;
        for (double now = start; now - start < limit && now - quietSince < 0.5;
             now = engine::clock::monotonicSeconds()) {
            step(0.05);
            const auto work = director.timeUntilNextWork();
            if ((work && *work == 0) || engine::TextureCache::shared().pendingDecodeCount() > 0)
                quietSince = engine::clock::monotonicSeconds();
        }
    }
    // One pass of the loop that presents a frame; false after a second without one.
    bool presentOne() {
        const auto before = window->framesPresented();
        const double giveUp = engine::clock::monotonicSeconds() + 1;
        while (window->framesPresented() == before) {
            if (engine::clock::monotonicSeconds() > giveUp) return false;
            window->runOnce(0.1);
        }
        return true;
    }
    engine::Vec2 toFrame(engine::Vec2 design) const { return window->view().designToFrame(design); }

    std::string error;
    std::unique_ptr<engine::SdlWindow> window;
};

// Launching the real executable headless until the lobby takes touches (--quit-when-ready), with
// the bundled sample content over file://. Each run is a child process: wall time from fork to
// exit, its CPU (user + system, every thread) and its peak resident memory come from wait4.
// Cold: a fresh data directory, so the catalogue is fetched and parsed from the content server.
// Warm: the directory of an earlier run, so the catalogue and settings are already on disk.
// Window: a warm launch in a real window, when there is a display (bench/compare gives the run
// one of its own); the window, its renderer and the first presents are then part of the launch.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct ChildRun {
    bool ok = false;
    double wallSeconds = 0;
    double cpuSeconds = 0;
    double peakRssMb = 0;
};

// Runs the game once with its output thrown away; ok when it ended by itself with status 0.
ChildRun launchOnce(const fs::path& dataDir, bool windowed = false) {
    const std::string contentUrl = "file://" + std::string(MIVO_RESOURCES_DIR) + "/content/";
    std::vector<std::string> args = {MIVO_DESKTOP_EXECUTABLE,
                                     "--quit-when-ready",
                                     "--frames",
                                     "600",  // a bound: a launch that never gets ready
                                     "--data-dir",
                                     dataDir.string(),
                                     "--content-url",
                                     contentUrl};
    if (!windowed) args.push_back("--headless");
    std::vector<char*> argv;
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    ChildRun run;
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDOUT_FILENO);
        ::dup2(null, STDERR_FILENO);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    if (pid < 0) return run;
    int status = 0;
    rusage usage{};
    if (::wait4(pid, &status, 0, &usage) != pid) return run;
    run.wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + t.tv_usec / 1e6; };
    run.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    run.peakRssMb = double(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

fs::path scratchDir(const std::string& name) {
    const fs::path dir = fs::temp_directory_path() / ("mivo_launch_bench_" + name);
    fs::remove_all(dir);
    return dir;
}

enum class Launch { Cold, Warm, Window };

// Wall time is the benchmark's time; CPU is averaged, memory the largest of the runs.
void measure(benchmark::State& state, Launch launch) {
    const bool warm = launch != Launch::Cold;
    const bool windowed = launch == Launch::Window;
    if (windowed && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") &&
        !std::getenv("SDL_VIDEODRIVER")) {
        state.SkipWithError("no display for the window (bench/compare gives it one)");
        return;
    }
    const fs::path base = scratchDir(windowed ? "window" : warm ? "warm" : "cold");
    const fs::path warmDir = base / "data";
    if (warm && !launchOnce(warmDir, windowed).ok) {
        state.SkipWithError("the priming launch failed");
        return;
    }
    double cpu = 0, rss = 0;
    int runs = 0;
    for (auto _ : state) {
        const fs::path dir = warm ? warmDir : base / ("fresh" + std::to_string(runs));
        const ChildRun run = launchOnce(dir, windowed);
        if (!run.ok) {
            state.SkipWithError("the launch did not reach a ready screen");
            break;
        }
        state.SetIterationTime(run.wallSeconds);
        cpu += run.cpuSeconds;
        rss = std::max(rss, run.peakRssMb);
        ++runs;
        if (!warm) fs::remove_all(dir);
    }
    if (runs > 0) {
        state.counters["cpu_ms"] = 1000 * cpu / runs;
        state.counters["peak_rss_mb"] = rss;
    }
    fs::remove_all(base);
}

void BM_LaunchToLobbyCold(benchmark::State& state) {
    measure(state, Launch::Cold);
}
void BM_LaunchToLobbyWarm(benchmark::State& state) {
    measure(state, Launch::Warm);
}
void BM_LaunchToLobbyInAWindow(benchmark::State& state) {
    measure(state, Launch::Window);
}

BENCHMARK(BM_LaunchToLobbyCold)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_LaunchToLobbyWarm)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_LaunchToLobbyInAWindow)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

}  // namespace

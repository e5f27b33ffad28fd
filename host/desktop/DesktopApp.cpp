#include "host/desktop/DesktopApp.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/SdlAudioBackend.h"
#include "engine/base/Random.h"
#include "engine/base/TaskQueue.h"
#include "engine/io/FileUtils.h"
#include "engine/io/SettingsStore.h"
#include "engine/net/HttpClient.h"
#include "engine/platform/MessageBox.h"
#include "engine/platform/SdlWindow.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/View.h"
#include "game/app/AppDelegate.h"
#include "game/bridge/Host.h"
#include "game/catalogue/ContentServer.h"
#include "game/play/PlayEntry.h"
#include "host/desktop/DesktopHost.h"
#include "host/desktop/InputRecorder.h"
#include "host/desktop/InputScript.h"
#include "host/desktop/QuitHooks.h"
#include "host/desktop/ReadyWatch.h"
#include "host/desktop/StartChecks.h"
#include "host/desktop/WindowDialogs.h"
#include "host/desktop/WindowIcon.h"

namespace {

namespace fs = std::filesystem;

constexpr char kViewName[] = "Mivo Jigsaw";
// A frame that took longer than this (the machine was suspended, a debugger stopped it) is
// stepped as this long, so actions do not jump.
constexpr double kMaxFrameStep = 0.25;
// How long a window loop pass may sleep when nothing happens; it wakes earlier for input.
constexpr double kIdleWaitSeconds = 1.0;
// Pieces per side for --puzzle without --pieces: the difficulty the game's dialogs start at.
constexpr int kDefaultPieces = 8;

void fail(const std::string& message) {
    std::fprintf(stderr, "mivo-jigsaw: %s\n", message.c_str());
}

// --quit-when-ready: true once the first usable screen is up, which the run then names.
bool readyToLeave(bool asked) {
    if (!asked) return false;
    const std::string screen = readyScreenName();
    if (screen.empty()) return false;
    std::printf("mivo-jigsaw: ready at the %s after %ld frames\n", screen.c_str(),
                long(engine::Director::getInstance().framesStepped()));
    std::fflush(stdout);
    return true;
}

// The writable path: --data-dir (made absolute and created), else the engine's default.
bool setUpDataDir(const DesktopOptions& options) {
    auto& files = engine::FileUtils::shared();
    if (options.dataDir) {
        std::error_code ec;
        const fs::path dir = fs::absolute(*options.dataDir, ec);
        if (ec || !files.createDirectory(dir.string()) || !fs::is_directory(dir, ec)) {
            fail("cannot use the data directory '" + *options.dataDir + "'");
            return false;
        }
        files.setWritablePath(dir.string());
    }
    // Opens the settings store in the writable path before anything reads a setting.
    auto& settings = engine::SettingsStore::shared();
    if (settings.path().empty()) {
        fail("settings are kept in memory only: " + settings.lastError());
    } else if (!settings.isWritable()) {
        fail(settings.lastError());
    }
    return true;
}

void installPlatformServices(bool windowed) {
    engine::AudioEngine::setPathResolver([](const std::string& file) {
        return engine::FileUtils::shared().fullPathForFilename(file);
    });
    if (windowed) {
        // Opened now rather than at the first sound, so that a machine without sound hears
        // about it once, at the start.
        auto audio = std::make_unique<engine::SdlAudioBackend>();
        if (!audio->open())
            fail("no sound device (" + audio->openError() + "): the game plays silently");
        engine::AudioEngine::setBackend(std::move(audio));
    } else {
        engine::AudioEngine::setBackend(nullptr);
        engine::setMessageBoxPresenter({});
    }
}

// The headless main loop: the same frames as a window's, paced in real time at the animation
// interval so that downloads and other asynchronous work complete as they would on screen. A
// scripted run steps each frame by the script's step or else the interval, so that it repeats
// exactly.
void runHeadlessLoop(engine::Director& director, std::optional<long> frames, InputPlayer* player,
                     bool quitWhenReady) {
    using clock = std::chrono::steady_clock;
    auto last = clock::now();
    for (long n = 0; !director.isQuitRequested() && (!frames || n < *frames); ++n) {
        // Reported before the frame, as a touch screen's input would be.
        if (engine::View* view = director.getOpenGLView(); view && player)
            if (!player->play(long(director.framesStepped()), *view)) break;
        const auto interval = std::chrono::duration<double>(director.getAnimationInterval());
        const auto now = clock::now();
        double dt = std::min(std::chrono::duration<double>(now - last).count(), kMaxFrameStep);
        if (n == 0 || player) dt = director.getAnimationInterval();
        last = now;
        director.tick(player && player->step() ? *player->step() : static_cast<float>(dt));
        if (readyToLeave(quitWhenReady)) break;
        std::this_thread::sleep_until(now + std::chrono::duration_cast<clock::duration>(interval));
    }
}

void seedRandom(long seed) {
    engine::random::seedAll(seed);
}

// --puzzle: the game starts straight into that puzzle; leaving it goes to the puzzle's selection
// scene, as leaving any game does.
void startIntoPuzzle(AppDelegate& app, const DesktopOptions& options) {
    if (!options.puzzle) return;
    app.setFirstSceneFactory([choice = *options.puzzle,
                              pieces = options.pieces.value_or(kDefaultPieces),
                              rotate = options.rotate, seed = options.seed] {
        // Seeded as the puzzle opens: its cut and tray follow from the seed alone.
        if (seed) seedRandom(*seed);
        auto scene = play::createPuzzleScene(choice.category, choice.index, pieces, rotate,
                                             play::selectionOriginOf(choice.category));
        if (!scene)
            fail("cannot open the puzzle " + choice.category + "/" + std::to_string(choice.index));
        return scene;
    });
}

// The window's loop, stepped here rather than by SdlWindow::run so that --frames and a replay can
// end it. While a replay has input left the frames keep coming, so that its frames arrive.
void runWindowLoop(engine::SdlWindow& window, std::optional<long> frames, InputPlayer* player,
                   bool quitWhenReady) {
    auto& director = engine::Director::getInstance();
    const double interval = director.getAnimationInterval();
    for (long n = 0; !frames || n < *frames; ++n) {
        const bool replaying = player && !player->finished();
        if (replaying) {
            // A recorded quit is the player closing the window: it goes the same way.
            if (!player->play(long(director.framesStepped()), window.view())) window.requestClose();
            director.markFrameDirty();
        }
        if (!window.runOnce(frames || replaying || quitWhenReady ? interval : kIdleWaitSeconds))
            break;
        if (readyToLeave(quitWhenReady)) break;
    }
}

// The script that --touches or --replay names; nullopt (after saying why) when it is unusable.
std::optional<InputScript> loadScript(const DesktopOptions& options) {
    const bool replay = options.replay.has_value();
    const std::string& path = replay ? *options.replay : *options.touches;
    InputScriptResult read = readInputScript(path);
    if (!read.script) fail((replay ? "--replay: '" : "--touches: '") + path + "' " + read.error);
    return std::move(read.script);
}

bool saveScreenshot(engine::Director& director, engine::Renderer& renderer,
                    const std::string& path) {
    director.drawScene();  // the frame as the loop left it, even if nothing changed lately
    std::string error;
    if (renderer.width() == 0 || !renderer.toImage().savePng(path, &error)) {
        fail("cannot save the screenshot '" + path + "': " + error);
        return false;
    }
    return true;
}

// The quit path: whatever must be saved is saved, then the services that own threads or
// devices are stopped before the process ends.
void quit() {
    quit_hooks::runAll();
    engine::SettingsStore::shared().flush();
    engine::HttpClient::shared().shutdown();
    setActiveHost(nullptr);  // joins the downloads still running
    engine::TaskQueue::main().drain();
    engine::AudioEngine::end();
    engine::Director::getInstance().reset();
}

}  // namespace

std::string findResourcesDir(const std::string& argv0) {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) exe = fs::absolute(argv0, ec);
    if (!ec) {
        const fs::path installed =
            (exe.parent_path() / ".." / "share" / "mivo-jigsaw" / "resources").lexically_normal();
        if (fs::is_directory(installed, ec)) return installed.string();
    }
    if (fs::is_directory(MIVO_RESOURCES_DIR, ec)) return MIVO_RESOURCES_DIR;
    return {};
}

int runDesktop(const DesktopOptions& options, const std::string& argv0) {
    const std::string resources = findResourcesDir(argv0);
    if (resources.empty()) {
        fail("cannot find the game's resources (looked next to the executable and in " +
             std::string(MIVO_RESOURCES_DIR) + ")");
        return 1;
    }
    std::optional<InputScript> script;
    if (options.touches || options.replay) {
        script = loadScript(options);
        if (!script) return 2;
    }
    if (!options.headless)
        if (const std::string problem = chooseVideoDrivers(); !problem.empty()) {
            fail(problem);
            return 1;
        }
    if (!setUpDataDir(options)) return 1;
    engine::FileUtils::shared().setSearchPaths({resources});
    if (options.contentUrl && !ContentServer::setBaseUrl(*options.contentUrl)) {
        fail("cannot use the content address '" + *options.contentUrl + "'");
        return 2;
    }
    if (options.puzzle)
        if (const std::string problem = puzzleChoiceProblem(*options.puzzle); !problem.empty()) {
            fail(problem);
            return 2;
        }

    const bool windowed = !options.headless;
    installPlatformServices(windowed);
    // A window draws the game's dialogs itself; a headless run answers and records them.
    std::unique_ptr<WindowDialogs> dialogs;
    if (windowed) dialogs = std::make_unique<WindowDialogs>();

    DesktopHostConfig hostConfig;
    hostConfig.language = options.language;
    hostConfig.photo = options.photo;
    hostConfig.fallbackConfirm = options.confirmAnswer;
    hostConfig.nativeDialogs = windowed;
    hostConfig.dialogs = dialogs.get();
    auto desktopHost = std::make_unique<DesktopHost>(hostConfig);
    DesktopHost* host = desktopHost.get();
    setActiveHost(std::move(desktopHost));

    auto& director = engine::Director::getInstance();
    std::unique_ptr<engine::SdlWindow> window;
    std::shared_ptr<engine::Renderer> headlessRenderer;
    if (windowed) {
        engine::SdlWindowOptions windowOptions;
        windowOptions.size = options.frameSize;
        // The default size shrinks to fit the display; a size asked for is kept.
        windowOptions.fitToDisplay = !options.frameSizeGiven;
        std::string error;
        window = engine::SdlWindow::create(windowOptions, &error);
        if (!window) {
            fail("cannot open a window (" + error + "); --headless runs without one");
            quit();
            return 1;
        }
        window->setQuitHandler([] { quit_hooks::runAll(); });
        window->setFileDropHandler([host](const std::string& file) { host->photoDropped(file); });
        engine::setMessageBoxPresenter(
            [&dialogs](const std::string& message, const std::string& title) {
                dialogs->message(message, title);
            });
    } else {
        auto view = engine::View::create(kViewName, options.frameSize);
        if (!view) {
            fail("cannot create the view");
            quit();
            return 1;
        }
        director.setOpenGLView(view);
        headlessRenderer = std::make_shared<engine::Renderer>();
        director.setFrameRenderer(headlessRenderer);
    }

    AppDelegate app;
    app.setRandomSeed(options.seed);
    quit_hooks::add([&app] { app.applicationWillQuit(); });
    startIntoPuzzle(app, options);
    std::unique_ptr<InputRecorder> recorder;
    std::unique_ptr<RecordingApplication> recordingApp;
    if (window && options.record) {
        std::string error;
        recorder = InputRecorder::open(*options.record, window->view(), &error);
        if (!recorder) {
            fail("--record: cannot write '" + *options.record + "': " + error);
            window.reset();
            quit();
            return 1;
        }
        recordingApp = std::make_unique<RecordingApplication>(app, *recorder);
        window->setQuitHandler([&recorder] {
            recorder->note(ScriptedInput::Kind::Quit);
            quit_hooks::runAll();
        });
    }
    // The application's life as the window reports it, recorded when asked to be.
    engine::ApplicationDelegate& life =
        recordingApp ? static_cast<engine::ApplicationDelegate&>(*recordingApp) : app;
    if (window) window->setApplication(&life);
    std::unique_ptr<InputPlayer> player;
    if (script)
        player = std::make_unique<InputPlayer>(
            std::move(*script), [&life, &recorder](ScriptedInput::Kind kind) {
                if (kind == ScriptedInput::Kind::Background) life.applicationDidEnterBackground();
                if (kind == ScriptedInput::Kind::Foreground) life.applicationWillEnterForeground();
                if (kind == ScriptedInput::Kind::Quit && recorder) recorder->note(kind);
            });
    if (!app.applicationDidFinishLaunching()) {
        fail("the game could not start");
        window.reset();
        quit();
        return 1;
    }
    if (window) {
        // The art is found once the game has chosen its density.
        if (auto icon = gameWindowIcon()) window->setIcon(*icon);
        runWindowLoop(*window, options.frames, player.get(), options.quitWhenReady);
    } else {
        runHeadlessLoop(director, options.frames, player.get(), options.quitWhenReady);
    }

    bool good = true;
    if (options.screenshot)
        good = saveScreenshot(director, window ? window->renderer() : *headlessRenderer,
                              *options.screenshot);
    quit_hooks::runAll();  // before the window goes: a hook may still draw or show a box
    if (dialogs)
        for (const std::string& unread : dialogs->unreadMessages())
            fail(unread);
    recorder.reset();
    window.reset();
    quit();
    return good ? 0 : 1;
}

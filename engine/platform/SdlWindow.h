#pragma once

// The desktop window: an SDL2 window in portrait that shows the engine's frames, turns mouse,
// touch and keys into the View's fingers and keys, and runs the main loop.
//
// Creating the window installs its View and its frame renderer on the Director and the SDL
// message box presenter; destroying it takes them away again. One window at a time.
//
// The loop sleeps when idle: it waits for input, the next timer or the next frame of a running
// animation, and wakes for tasks posted to TaskQueue::main() from other threads. Frames are paced
// at the Director's animation interval and composed only when something changed.
//
// Frames are composed on the CPU and shown through the window's own framebuffer surface (shared
// memory on X11), copying only the rectangles that changed; no GL context is made.
//
// Window life and the application:
//   - minimising or losing focus: applicationDidEnterBackground (fingers down are cancelled);
//   - restoring or regaining focus: applicationWillEnterForeground;
//   - closing the window: the quit handler runs (the host saves there), then the loop ends;
//   - F11: full screen on and off; resizing keeps the frame equal to the window's pixels, the
//     design resolution stays what the game chose.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "engine/platform/Application.h"
#include "engine/render/PixelRect.h"
#include "engine/scene/View.h"

namespace engine {

class Image;
class Renderer;

// A rectangle of the frame in pixels, rows top first: what the renderer reports as changed.
using PresentRect = PixelRect;

struct SdlWindowOptions {
    std::string title = "Mivo Jigsaw";
    // Window size in screen units. Sides outside kMinSide..kMaxSide are refused.
    Size size{720, 1280};
    // Scale the size down, keeping its aspect, so the window fits the display's usable area
    // (for the default size; a size the player asked for is normally kept as it is).
    bool fitToDisplay = true;
    bool fullscreen = false;

    static constexpr int kMinSide = 16;
    static constexpr int kMaxSide = 8192;
};

class SdlWindow {
  public:
    // Null, with the reason in *error, when SDL's video or the window cannot be set up.
    static std::unique_ptr<SdlWindow> create(const SdlWindowOptions& options = {},
                                             std::string* error = nullptr);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    View& view();
    // The cairo renderer whose frame buffer the window shows (e.g. for a screenshot).
    Renderer& renderer();
    // The frame: the window's size in pixels.
    Size pixelSize() const;
    // SDL's id of the window (events carry it).
    unsigned windowId() const;

    // Runs when the player closes the window, before the loop ends.
    void setQuitHandler(std::function<void()> handler);
    // Called on the main thread with the path of each file dropped onto the window.
    void setFileDropHandler(std::function<void(const std::string& path)> handler);

    // Launches the application and runs the loop until the game ends or the window is closed.
    // False when applicationDidFinishLaunching refuses to start.
    bool run(ApplicationDelegate& app);

    // ---- the loop in steps (run() is these), for tests and tools
    // Background and foreground calls go to `app` (null: nowhere). Not owned.
    void setApplication(ApplicationDelegate* app) { app_ = app; }
    // Sleeps until there is work or `maxWaitSeconds` passed, handles every waiting event, and
    // composes a frame when one is due. False once the loop should end (window closed, or the
    // Director asked to quit).
    bool runOnce(double maxWaitSeconds);
    bool isClosed() const { return closed_; }
    // Closes the window as the player would: the close arrives as an event in the next pass
    // and goes the same way (the quit handler, then the loop ends). For replays and tests.
    void requestClose();

    // The picture the desktop shows for the window (title bar, task switcher). False when SDL
    // cannot take it.
    bool setIcon(const Image& icon);
    // The window's title as the desktop shows it.
    std::string title() const;

    bool isInBackground() const { return background_; }
    void setFullscreen(bool on);
    bool isFullscreen() const;
    // Frames shown in the window.
    unsigned long long framesPresented() const { return presented_; }
    // Shows the rectangles of the renderer's frame buffer that changed since the last present
    // (all of it when the list is empty) through the window's own framebuffer. Rectangles are
    // cut to the frame; those left empty are skipped. False when nothing could be shown (no
    // frame composed yet, no window surface).
    bool presentFrame(const std::vector<PresentRect>& changed);

  private:
    struct Sdl;
    class Presenter;

    SdlWindow();
    bool open(const SdlWindowOptions& options, std::string* error);
    void handleEvent(const void* sdlEvent, double now);
    void handleWindowEvent(int windowEvent);
    void updateFrameSize();
    void enterBackground();
    void enterForeground();
    void closeWindow();
    std::optional<double> nextDeadline() const;

    std::unique_ptr<Sdl> sdl_;
    RefPtr<View> view_;
    std::shared_ptr<Renderer> renderer_;
    std::shared_ptr<Presenter> presenter_;
    ApplicationDelegate* app_ = nullptr;
    std::function<void()> onQuit_;
    std::function<void(const std::string&)> onFileDrop_;
    bool closed_ = false;
    bool background_ = false;
    double lastTick_ = 0;      // when the last frame was due: the pacing grid
    double lastTickTime_ = 0;  // when it actually ran: the frames' time steps
    bool ticked_ = false;
    // The Director's answer at the last pass: nothing pending means the time spent waiting for
    // input is nobody's time, and the next frame steps by one interval only.
    bool idleUntilInput_ = false;
    unsigned long long presented_ = 0;
};

}  // namespace engine

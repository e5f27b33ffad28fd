#pragma once

// What the game supplies to start: the rendering-surface attributes it needs and the three
// moments of the application's life. A backend (desktop window, phone host, headless runtime)
// calls these on the main thread.

namespace engine {

struct SurfaceAttributes {
    int redBits = 8, greenBits = 8, blueBits = 8, alphaBits = 8;
    int depthBits = 24;
    int stencilBits = 8;  // stencil clipping needs it
};

class ApplicationDelegate {
  public:
    virtual ~ApplicationDelegate() = default;

    // Asked before the surface exists.
    virtual SurfaceAttributes surfaceAttributes() const { return {}; }
    // The Director and, normally, its View exist; returns false when the game cannot start.
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;
    // The game is about to end (the window closed or the game quit): the last moment to save.
    // Not every host has it: a phone host may end a backgrounded game without notice.
    virtual void applicationWillQuit() {}
};

}  // namespace engine

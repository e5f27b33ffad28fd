#include "engine/platform/SdlWindow.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <mutex>
#include <vector>

#include "engine/base/Clock.h"
#include "engine/base/TaskQueue.h"
#include "engine/platform/MessageBox.h"
#include "engine/platform/detail/SdlEventWait.h"
#include "engine/platform/detail/SdlInput.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"

namespace engine {

namespace {

// Room left for the title bar and the desktop's panels when the default size is fitted.
constexpr int kDecorationAllowance = 64;
// Without a wake event (SDL ran out of user event types), posted tasks are picked up this often.
constexpr double kWakelessPollSeconds = 0.1;

// Worker threads wake the loop through an SDL user event. One event stands for any number of
// posts until the loop has seen it.
struct WakeState {
    std::mutex mutex;
    bool enabled = false;
    Uint32 type = 0;
    std::atomic<bool> pending{false};
};

WakeState& wakeState() {
    static WakeState state;
    return state;
}

void pushWakeEvent() {
    WakeState& wake = wakeState();
    if (wake.pending.exchange(true)) return;
    std::lock_guard lock(wake.mutex);  // the window may be closing on the main thread
    if (!wake.enabled) return;
    SDL_Event event{};
    event.type = wake.type;
    if (SDL_PushEvent(&event) != 1) wake.pending = false;
}

bool validSide(float side) {
    return std::isfinite(side) && side >= SdlWindowOptions::kMinSide &&
           side <= SdlWindowOptions::kMaxSide;
}

void fail(std::string* error, std::string what) {
    if (error) *error = std::move(what);
}

// The requested size, shrunk with its aspect kept until it fits the usable display area.
void fitToDisplay(int& width, int& height) {
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) return;
    const double room = std::max(usable.h - kDecorationAllowance, SdlWindowOptions::kMinSide);
    const double factor = std::min({1.0, double(usable.w) / width, room / height});
    width = std::max(SdlWindowOptions::kMinSide, int(std::floor(width * factor)));
    height = std::max(SdlWindowOptions::kMinSide, int(std::floor(height * factor)));
}

// We compose on the CPU, so the window shows the frame through its own framebuffer (shared
// memory on X11), never through a GL texture: without a GPU that is a software GL with dozens of
// threads and tens of MiB. SDL2 has no framebuffer of its own on Wayland; there its default
// stays. A setting from the environment (SDL_FRAMEBUFFER_ACCELERATION) wins over ours.
void preferTheWindowsOwnFramebuffer() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && std::strcmp(driver, "wayland") == 0) return;
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
}

// Rows of the frame's rectangle `r` into the same rectangle of the window surface.
void copyRect(const Renderer& frame, SDL_Surface& surface, const SDL_Rect& r) {
    const SDL_PixelFormat& format = *surface.format;
    const auto* src = frame.data() + std::ptrdiff_t(r.y) * frame.stride() + std::ptrdiff_t(r.x) * 4;
    auto* dst = static_cast<Uint8*>(surface.pixels) + std::ptrdiff_t(r.y) * surface.pitch +
                std::ptrdiff_t(r.x) * format.BytesPerPixel;
    // The usual 32-bit surfaces (XRGB or ARGB) lay out their bytes as the frame does.
    if (format.BytesPerPixel == 4 && format.Rmask == 0xff0000 && format.Gmask == 0xff00 &&
        format.Bmask == 0xff) {
        for (int row = 0; row < r.h; ++row)
            std::memcpy(dst + std::ptrdiff_t(row) * surface.pitch,
                        src + std::ptrdiff_t(row) * frame.stride(), std::size_t(r.w) * 4);
        return;
    }
    SDL_ConvertPixels(r.w, r.h, SDL_PIXELFORMAT_ARGB8888, src, frame.stride(), format.format, dst,
                      surface.pitch);
}

// `r` cut to the first `width` x `height` pixels; empty when nothing is left.
SDL_Rect clipped(const PresentRect& r, int width, int height) {
    const long long left = std::max<long long>(r.x, 0);
    const long long top = std::max<long long>(r.y, 0);
    const long long right = std::min<long long>(static_cast<long long>(r.x) + r.width, width);
    const long long bottom = std::min<long long>(static_cast<long long>(r.y) + r.height, height);
    if (r.width <= 0 || r.height <= 0 || right <= left || bottom <= top) return {0, 0, 0, 0};
    return {int(left), int(top), int(right - left), int(bottom - top)};
}

}  // namespace

// The SDL objects, kept out of the public header.
struct SdlWindow::Sdl {
    bool videoUp = false;
    SDL_Window* window = nullptr;
    bool hasWakeEvent = false;
    std::vector<SDL_Rect> rects;  // reused from frame to frame
    std::unique_ptr<detail::SdlEventWait> waiter;
    std::unique_ptr<detail::SdlInput> input;
};

// Every frame the Director composes goes to the cairo renderer and then to the screen. The
// Director shares ownership, so a presenter that outlives its window does nothing.
class SdlWindow::Presenter final : public FrameRenderer {
  public:
    explicit Presenter(SdlWindow& window) : window_(&window) {}
    void render(const DrawList& list, const FrameInfo& info) override {
        if (!window_) return;
        window_->renderer_->render(list, info);
        // Only what the frame changed goes to the screen; an unchanged frame is already there.
        const std::vector<PixelRect>& changed = window_->renderer_->damage();
        if (!changed.empty()) window_->presentFrame(changed);
    }
    void detach() { window_ = nullptr; }

  private:
    SdlWindow* window_;
};

SdlWindow::SdlWindow() : sdl_(std::make_unique<Sdl>()) {}

std::unique_ptr<SdlWindow> SdlWindow::create(const SdlWindowOptions& options, std::string* error) {
    std::unique_ptr<SdlWindow> window(new SdlWindow());
    if (!window->open(options, error)) return nullptr;
    return window;
}

bool SdlWindow::open(const SdlWindowOptions& options, std::string* error) {
    if (!validSide(options.size.width) || !validSide(options.size.height)) {
        fail(error, "window size out of range");
        return false;
    }
    // Touches arrive as fingers; their synthetic mouse twins would be a second finger.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        fail(error, std::string("SDL video: ") + SDL_GetError());
        return false;
    }
    sdl_->videoUp = true;

    int width = int(std::lround(options.size.width));
    int height = int(std::lround(options.size.height));
    if (options.fitToDisplay) fitToDisplay(width, height);
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    sdl_->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                    SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!sdl_->window) {
        fail(error, std::string("SDL window: ") + SDL_GetError());
        return false;
    }
    preferTheWindowsOwnFramebuffer();
    if (!SDL_GetWindowSurface(sdl_->window)) {
        fail(error, std::string("SDL window surface: ") + SDL_GetError());
        return false;
    }
    SDL_StopTextInput();  // no text fields; keys are enough

    view_ = View::create(options.title, {float(width), float(height)});
    if (!view_) {
        fail(error, "no view");
        return false;
    }
    sdl_->input = std::make_unique<detail::SdlInput>(*view_);
    sdl_->waiter = std::make_unique<detail::SdlEventWait>();
    updateFrameSize();

    renderer_ = std::make_shared<Renderer>();
    presenter_ = std::make_shared<Presenter>(*this);
    Director& director = Director::getInstance();
    director.setOpenGLView(view_);
    director.setFrameRenderer(presenter_);

    const Uint32 wakeType = SDL_RegisterEvents(1);
    sdl_->hasWakeEvent = wakeType != Uint32(-1);
    if (sdl_->hasWakeEvent) {
        WakeState& wake = wakeState();
        {
            std::lock_guard lock(wake.mutex);
            wake.type = wakeType;
            wake.enabled = true;
        }
        wake.pending = false;
        TaskQueue::main().setWakeHandler(&pushWakeEvent);
    }
    setMessageBoxPresenter(sdlMessageBoxPresenter());
    return true;
}

SdlWindow::~SdlWindow() {
    if (sdl_->hasWakeEvent) {
        TaskQueue::main().setWakeHandler(nullptr);
        std::lock_guard lock(wakeState().mutex);
        wakeState().enabled = false;
    }
    if (presenter_) presenter_->detach();
    Director& director = Director::getInstance();
    if (view_ && director.getOpenGLView() == view_.get()) {
        director.setOpenGLView(nullptr);
        director.setFrameRenderer(nullptr);
    }
    if (sdl_->window) setMessageBoxPresenter({});  // back to recording once SDL is gone
    sdl_->input.reset();
    sdl_->waiter.reset();
    if (sdl_->window) SDL_DestroyWindow(sdl_->window);
    if (sdl_->videoUp) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

View& SdlWindow::view() {
    return *view_;
}

Renderer& SdlWindow::renderer() {
    return *renderer_;
}

Size SdlWindow::pixelSize() const {
    return view_->getFrameSize();
}

unsigned SdlWindow::windowId() const {
    return SDL_GetWindowID(sdl_->window);
}

bool SdlWindow::setIcon(const Image& icon) {
    if (icon.width() <= 0 || icon.height() <= 0) return false;
    // The pixels are premultiplied ARGB; the desktop expects straight alpha.
    std::vector<std::uint32_t> straight(icon.pixels().begin(), icon.pixels().end());
    for (std::uint32_t& p : straight) {
        const std::uint32_t a = p >> 24;
        if (a == 0 || a == 255) continue;
        auto channel = [&](int shift) {
            return std::min<std::uint32_t>(255, (((p >> shift) & 0xFF) * 255 + a / 2) / a);
        };
        p = (a << 24) | (channel(16) << 16) | (channel(8) << 8) | channel(0);
    }
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(straight.data(), icon.width(), icon.height(), 32,
                                           icon.width() * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return false;
    SDL_SetWindowIcon(sdl_->window, surface);  // SDL keeps its own copy
    SDL_FreeSurface(surface);
    return true;
}

std::string SdlWindow::title() const {
    const char* t = SDL_GetWindowTitle(sdl_->window);
    return t ? t : "";
}

void SdlWindow::setQuitHandler(std::function<void()> handler) {
    onQuit_ = std::move(handler);
}

bool SdlWindow::isFullscreen() const {
    return (SDL_GetWindowFlags(sdl_->window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void SdlWindow::setFullscreen(bool on) {
    SDL_SetWindowFullscreen(sdl_->window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    updateFrameSize();
}

// ---- the loop

bool SdlWindow::run(ApplicationDelegate& app) {
    setApplication(&app);
    if (!app.applicationDidFinishLaunching()) return false;
    while (runOnce(std::numeric_limits<double>::infinity())) {
    }
    return true;
}

std::optional<double> SdlWindow::nextDeadline() const {
    std::optional<double> deadline = sdl_->input->nextDeadline();
    const Director& director = Director::getInstance();
    if (auto work = director.timeUntilNextWork()) {
        const double frame = lastTick_ + std::max(*work, director.getAnimationInterval());
        deadline = deadline ? std::min(*deadline, frame) : frame;
    }
    return deadline;
}

bool SdlWindow::runOnce(double maxWaitSeconds) {
    Director& director = Director::getInstance();
    const double interval = director.getAnimationInterval();
    double now = clock::monotonicSeconds();
    if (!ticked_) {
        lastTick_ = lastTickTime_ = now - interval;  // the first frame is due at once
        ticked_ = true;
    }

    std::optional<double> wait;
    if (std::isfinite(maxWaitSeconds)) wait = std::max(0.0, maxWaitSeconds);
    if (!sdl_->hasWakeEvent)
        wait = std::min(wait.value_or(kWakelessPollSeconds), kWakelessPollSeconds);
    if (auto deadline = nextDeadline()) {
        const double untilDeadline = std::max(0.0, *deadline - now);
        wait = wait ? std::min(*wait, untilDeadline) : untilDeadline;
    }

    if (auto first = sdl_->waiter->wait(wait)) {
        now = clock::monotonicSeconds();
        handleEvent(&*first, now);
        SDL_Event event;
        while (!closed_ && SDL_PollEvent(&event))
            handleEvent(&event, now);
    }
    now = clock::monotonicSeconds();
    sdl_->input->update(now);
    if (closed_ || director.isQuitRequested()) return false;

    const auto work = director.timeUntilNextWork();
    if (!work) {
        idleUntilInput_ = true;
    } else if (const double due = lastTick_ + std::max(*work, interval); now >= due) {
        const double dt = idleUntilInput_ ? interval : now - lastTickTime_;
        // Frames stay on their grid (waits end a little late, in whole milliseconds) unless
        // the loop fell a whole frame behind.
        lastTick_ = now - due < interval ? due : now;
        lastTickTime_ = now;
        idleUntilInput_ = false;
        director.tick(float(dt));  // a composed frame is presented by the Presenter
    }
    return !closed_ && !director.isQuitRequested();
}

// ---- events

void SdlWindow::setFileDropHandler(std::function<void(const std::string& path)> handler) {
    onFileDrop_ = std::move(handler);
}

void SdlWindow::handleEvent(const void* sdlEvent, double now) {
    const SDL_Event& event = *static_cast<const SDL_Event*>(sdlEvent);
    if (sdl_->hasWakeEvent && event.type == wakeState().type) {
        wakeState().pending = false;  // the tasks themselves run in the next frame
        return;
    }
    switch (event.type) {
        case SDL_QUIT:
            closeWindow();
            return;
        case SDL_WINDOWEVENT:
            handleWindowEvent(event.window.event);
            return;
        case SDL_DROPFILE:
            if (event.drop.file) {
                const std::string path = event.drop.file;
                SDL_free(event.drop.file);
                if (onFileDrop_) onFileDrop_(path);
            }
            return;
        case SDL_KEYDOWN:
            if (event.key.keysym.sym == SDLK_F11) {
                if (!event.key.repeat) setFullscreen(!isFullscreen());
                return;
            }
            break;
        case SDL_KEYUP:
            if (event.key.keysym.sym == SDLK_F11) return;
            break;
        default:
            break;
    }
    sdl_->input->handle(event, now);
}

void SdlWindow::handleWindowEvent(int windowEvent) {
    switch (windowEvent) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            updateFrameSize();
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_FOCUS_LOST:
            enterBackground();
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            enterForeground();
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            presentFrame({});  // the last frame again, as it is
            break;
        case SDL_WINDOWEVENT_CLOSE:
            closeWindow();
            break;
        default:
            break;
    }
}

void SdlWindow::updateFrameSize() {
    int pixelWidth = 0, pixelHeight = 0, width = 0, height = 0;
    SDL_GetWindowSizeInPixels(sdl_->window, &pixelWidth, &pixelHeight);
    SDL_GetWindowSize(sdl_->window, &width, &height);
    if (pixelWidth <= 0 || pixelHeight <= 0) return;  // minimised to nothing: keep the frame
    pixelWidth = std::min(pixelWidth, SdlWindowOptions::kMaxSide);
    pixelHeight = std::min(pixelHeight, SdlWindowOptions::kMaxSide);
    view_->setFrameSize({float(pixelWidth), float(pixelHeight)});
    // SDL makes a new window surface: the next frame goes to it whole, changed or not.
    if (renderer_) renderer_->invalidate();
    if (width > 0 && height > 0)
        sdl_->input->setPixelScale(float(pixelWidth) / float(width),
                                   float(pixelHeight) / float(height));
    Director::getInstance().markFrameDirty();
}

bool SdlWindow::presentFrame(const std::vector<PresentRect>& changed) {
    const int frameWidth = renderer_->width(), frameHeight = renderer_->height();
    if (frameWidth <= 0 || frameHeight <= 0) {
        Director::getInstance().markFrameDirty();  // nothing composed yet: the next frame shows
        return false;
    }
    // Recreated by SDL after a resize; until the frame follows, the sizes may differ for a frame.
    SDL_Surface* surface = SDL_GetWindowSurface(sdl_->window);
    if (!surface || !surface->pixels) return false;
    const int width = std::min(frameWidth, surface->w), height = std::min(frameHeight, surface->h);
    const bool whole = changed.empty();
    std::vector<SDL_Rect>& rects = sdl_->rects;
    rects.clear();
    if (whole)
        rects.push_back({0, 0, width, height});
    else
        for (const PresentRect& r : changed)
            if (SDL_Rect cut = clipped(r, width, height); cut.w > 0) rects.push_back(cut);
    if (rects.empty() || rects.front().w <= 0) return true;  // nothing on screen changed

    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
    // A window larger than the largest frame shows black beyond it.
    if (whole && (surface->w > width || surface->h > height)) {
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
        rects.front() = {0, 0, surface->w, surface->h};
        copyRect(*renderer_, *surface, {0, 0, width, height});
    } else {
        for (const SDL_Rect& r : rects)
            copyRect(*renderer_, *surface, r);
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    if (SDL_UpdateWindowSurfaceRects(sdl_->window, rects.data(), int(rects.size())) != 0)
        return false;
    ++presented_;
    return true;
}

// ---- application life

void SdlWindow::enterBackground() {
    if (background_) return;
    background_ = true;
    // Fingers down now would never see their end: cancel them, and deliver the cancellation
    // before the game stops its loop.
    sdl_->input->cancelAll();
    if (view_->hasQueuedInput()) Director::getInstance().tick(0);
    if (app_) app_->applicationDidEnterBackground();
}

void SdlWindow::enterForeground() {
    if (!background_) return;
    background_ = false;
    lastTick_ = lastTickTime_ =
        clock::monotonicSeconds() - Director::getInstance().getAnimationInterval();
    idleUntilInput_ = true;  // time spent away is not game time
    if (app_) app_->applicationWillEnterForeground();
    Director::getInstance().markFrameDirty();
}

void SdlWindow::requestClose() {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = SDL_GetWindowID(sdl_->window);
    event.window.event = SDL_WINDOWEVENT_CLOSE;
    if (SDL_PushEvent(&event) != 1) closeWindow();  // the queue is full: close at once
}

void SdlWindow::closeWindow() {
    if (closed_) return;
    closed_ = true;
    if (onQuit_) onQuit_();
}

}  // namespace engine

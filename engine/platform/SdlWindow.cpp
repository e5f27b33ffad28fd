#include "engine/platform/SdlWindow.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>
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

}  // namespace

// The SDL objects, kept out of the public header.
struct SdlWindow::Sdl {
    bool videoUp = false;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    int textureWidth = 0, textureHeight = 0;
    bool hasWakeEvent = false;
    std::unique_ptr<detail::SdlEventWait> waiter;
    std::unique_ptr<detail::SdlInput> input;

    void dropTexture() {
        if (texture) SDL_DestroyTexture(texture);
        texture = nullptr;
        textureWidth = textureHeight = 0;
    }
};

// Every frame the Director composes goes to the cairo renderer and then to the screen. The
// Director shares ownership, so a presenter that outlives its window does nothing.
class SdlWindow::Presenter final : public FrameRenderer {
  public:
    explicit Presenter(SdlWindow& window) : window_(&window) {}
    void render(const DrawList& list, const FrameInfo& info) override {
        if (!window_) return;
        window_->renderer_->render(list, info);
        window_->present(true);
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
    sdl_->renderer = SDL_CreateRenderer(sdl_->window, -1, SDL_RENDERER_ACCELERATED);
    if (!sdl_->renderer)
        sdl_->renderer = SDL_CreateRenderer(sdl_->window, -1, SDL_RENDERER_SOFTWARE);
    if (!sdl_->renderer) {
        fail(error, std::string("SDL renderer: ") + SDL_GetError());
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
    sdl_->dropTexture();
    if (sdl_->renderer) SDL_DestroyRenderer(sdl_->renderer);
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
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            sdl_->dropTexture();
            Director::getInstance().markFrameDirty();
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
            present(false);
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
    if (SDL_GetRendererOutputSize(sdl_->renderer, &pixelWidth, &pixelHeight) != 0) return;
    SDL_GetWindowSize(sdl_->window, &width, &height);
    if (pixelWidth <= 0 || pixelHeight <= 0) return;  // minimised to nothing: keep the frame
    pixelWidth = std::min(pixelWidth, SdlWindowOptions::kMaxSide);
    pixelHeight = std::min(pixelHeight, SdlWindowOptions::kMaxSide);
    view_->setFrameSize({float(pixelWidth), float(pixelHeight)});
    if (width > 0 && height > 0)
        sdl_->input->setPixelScale(float(pixelWidth) / float(width),
                                   float(pixelHeight) / float(height));
    Director::getInstance().markFrameDirty();
}

void SdlWindow::present(bool newFrame) {
    if (newFrame && renderer_->width() > 0 && renderer_->height() > 0) {
        if (sdl_->textureWidth != renderer_->width() ||
            sdl_->textureHeight != renderer_->height()) {
            sdl_->dropTexture();
            // The frame is opaque and premultiplied: shown as it is, without blending.
            sdl_->texture = SDL_CreateTexture(sdl_->renderer, SDL_PIXELFORMAT_ARGB8888,
                                              SDL_TEXTUREACCESS_STREAMING, renderer_->width(),
                                              renderer_->height());
            if (!sdl_->texture) return;
            SDL_SetTextureBlendMode(sdl_->texture, SDL_BLENDMODE_NONE);
            sdl_->textureWidth = renderer_->width();
            sdl_->textureHeight = renderer_->height();
        }
        SDL_UpdateTexture(sdl_->texture, nullptr, renderer_->data(), renderer_->stride());
    }
    if (!sdl_->texture) {
        if (!newFrame) Director::getInstance().markFrameDirty();  // nothing to show again yet
        return;
    }
    SDL_RenderCopy(sdl_->renderer, sdl_->texture, nullptr, nullptr);
    SDL_RenderPresent(sdl_->renderer);
    ++presented_;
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

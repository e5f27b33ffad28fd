#pragma once

// The Director: the scene stack, the main loop's frame, and the engine's shared scheduler,
// action manager and event dispatcher.
//
// A frame, tick(dt):
//   1. run the tasks that worker threads posted to TaskQueue::main();
//   2. run the scheduler (the action manager first, then per-frame updates, then timers);
//   3. apply the pending scene change (enter / exit callbacks of the scenes);
//   4. deliver the input that the View queued;
//   5. give the actions started during this frame their first step;
//   6. if anything changed on screen, visit the running scene into a draw list and hand it to
//      the frame renderer, which composes only what changed (Renderer::damage()).
// While the animation is stopped (the application is in the background), tick does nothing.
//
// Scene changes requested during a frame take effect in step 3 of the next one (or of the same
// one, when requested by a scheduled callback or an action). Exactly one scene runs at a time;
// during a transition the running scene is the transition itself.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/base/Math.h"
#include "engine/render/DrawList.h"
#include "engine/render/FrameRenderer.h"
#include "engine/scene/ActionManager.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"
#include "engine/scene/View.h"

namespace engine {

class TransitionScene;

class Director {
  public:
    static Director& getInstance();
    Director(const Director&) = delete;
    Director& operator=(const Director&) = delete;

    // Back to the state of a fresh process: scenes dropped without exit callbacks, every
    // callback, action and listener removed, no view, no renderer, defaults restored.
    void reset();

    // ---- view and sizes
    void setOpenGLView(const RefPtr<View>& view);
    View* getOpenGLView() const { return view_.get(); }
    // The design resolution (zero without a view).
    Size getWinSize() const;
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    // Asset pixels per design unit; also the engine-wide value of ContentScale.h.
    void setContentScaleFactor(float factor);
    float getContentScaleFactor() const;
    void setDisplayStats(bool shown);
    bool isDisplayStats() const;

    // ---- the loop
    void setAnimationInterval(double seconds);
    double getAnimationInterval() const { return animationInterval_; }
    void stopAnimation() { animating_ = false; }
    void startAnimation();
    bool isAnimating() const { return animating_; }
    // One frame; returns whether a frame was composed.
    bool tick(float dt);
    // Frames stepped since the start (ticks while animating): the clock that scripted and
    // recorded input is timed by.
    unsigned long long framesStepped() const { return framesStepped_; }
    // Sees each frame as it is stepped: its number (from 0) and its time step, e.g. to record a
    // session. Null removes it.
    using StepObserver = std::function<void(unsigned long long frame, float dt)>;
    void setStepObserver(StepObserver observer) { stepObserver_ = std::move(observer); }
    // Quit request (end()); the backend leaves its loop when it sees it.
    void end() { quitRequested_ = true; }
    bool isQuitRequested() const { return quitRequested_; }

    // ---- scenes
    // The first scene; false if scenes already run or scene is null.
    bool runWithScene(const RefPtr<Scene>& scene);
    void replaceScene(const RefPtr<Scene>& scene);
    void pushScene(const RefPtr<Scene>& scene);
    // Back to the scene below; with one scene left, ends the game.
    void popScene();
    // The same, showing the scene below through the scene that wrap makes of it (a transition).
    void popSceneWithTransition(const std::function<RefPtr<Scene>(const RefPtr<Scene>&)>& wrap);
    void popToRootScene();
    Scene* getRunningScene() const { return running_.get(); }
    std::size_t getSceneCount() const { return stack_.size(); }
    bool isTransitionRunning() const;
    // A tree drawn in front of every scene and kept while scenes change (a host's own dialogs).
    // It runs from being set until it is replaced; its scene-graph listeners come before the
    // scenes'. Null removes it.
    void setOverlay(const RefPtr<Node>& overlay);
    Node* getOverlay() const { return overlay_.get(); }

    // ---- shared services
    Scheduler& getScheduler() { return *scheduler_; }
    ActionManager& getActionManager() { return *actions_; }
    EventDispatcher& getEventDispatcher() { return *dispatcher_; }

    // ---- drawing
    // Not owned exclusively; null removes it.
    void setFrameRenderer(std::shared_ptr<FrameRenderer> renderer);
    // Composes the frame now, dirty or not.
    void drawScene();
    void markFrameDirty() { frameDirty_ = true; }
    bool isFrameDirty() const { return frameDirty_; }
    unsigned long long framesComposed() const { return framesComposed_; }
    // Seconds until there is work for the loop: 0 when the next frame changes something or input
    // waits; the next timer otherwise; nothing when the game is idle until input arrives.
    std::optional<double> timeUntilNextWork() const;

    // Called by a transition when it has run its course; applied in the next scene-change step.
    void transitionFinished(TransitionScene* transition);

  private:
    Director();
    void applySceneChange();
    void completeTransition();
    void leave(Scene* scene);
    bool inStack(const Scene* scene) const;
    std::vector<Node*> drawRoots() const;

    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<ActionManager> actions_;
    std::unique_ptr<EventDispatcher> dispatcher_;
    RefPtr<View> view_;
    std::shared_ptr<FrameRenderer> renderer_;
    DrawList drawList_;

    std::vector<RefPtr<Scene>> stack_;
    RefPtr<Scene> running_;
    RefPtr<Scene> next_;
    RefPtr<Node> overlay_;
    bool transitionDone_ = false;

    double animationInterval_ = 1.0 / 60;
    bool animating_ = true;
    bool quitRequested_ = false;
    bool displayStats_ = false;
    bool frameDirty_ = true;
    unsigned long long framesComposed_ = 0;
    unsigned long long framesStepped_ = 0;
    StepObserver stepObserver_;
};

}  // namespace engine

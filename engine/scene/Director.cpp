/*
 * Runs the frame loop and the scene stack. A tick runs queued tasks, scheduler callbacks (action
 * steps among them), the pending scene change, input and the first steps of new actions, then
 * draws if the frame is dirty. Calls such as pushScene only edit stack_ and record next_;
 * applySceneChange makes the switch at its fixed place in the tick, not inside the callback that
 * asked for it. The back of stack_ is the scene to be shown, running_ the one on show now. A
 * transition occupies a stack place like any scene until completeTransition puts its incoming
 * scene there.
 */
#include "engine/scene/Director.h"

#include <algorithm>
#include <cmath>

#include "engine/base/ContentScale.h"
#include "engine/base/TaskQueue.h"
#include "engine/scene/TransitionScene.h"

namespace engine {

Director& Director::getInstance() {
    // Never destroyed: nodes that die during static destruction still reach it.
    static Director* director = new Director();
    return *director;
}

Director::Director()
    : scheduler_(std::make_unique<Scheduler>()),
      actions_(std::make_unique<ActionManager>()),
      dispatcher_(std::make_unique<EventDispatcher>()) {
    scheduler_->scheduleUpdate(
        actions_.get(), Scheduler::kSystemPriority, [this](float dt) { actions_->update(dt); },
        false);
    // Passed as a callback because the roots change with the running scene, the transition and the
    // overlay.
    dispatcher_->setDrawRootsProvider([this] { return drawRoots(); });
}

void Director::reset() {
    TaskQueue::main().drain();
    // As at the end of a process: no exit callbacks (what they would touch may be gone already,
    // such as a test's locals), only the engine's own references are dropped.
    stack_.clear();
    running_ = nullptr;
    next_ = nullptr;
    overlay_ = nullptr;
    transitionDone_ = false;
    scheduler_->unscheduleAll();
    actions_->removeAllActions();
    dispatcher_->removeAllEventListeners();
    dispatcher_->setEnabled(true);
    view_ = nullptr;
    renderer_ = nullptr;
    drawList_.clear();
    engine::setContentScaleFactor(1);
    animationInterval_ = 1.0 / 60;
    animating_ = true;
    quitRequested_ = false;
    displayStats_ = false;
    frameDirty_ = true;
    framesComposed_ = 0;
    framesStepped_ = 0;
    stepObserver_ = nullptr;
}

// ---- view and sizes

void Director::setOpenGLView(const RefPtr<View>& view) {
    view_ = view;
    if (view_) view_->setFrameStatsShown(displayStats_);
    markFrameDirty();
}

Size Director::getWinSize() const {
    return view_ ? view_->getDesignResolutionSize() : Size();
}

Size Director::getVisibleSize() const {
    return view_ ? view_->getVisibleSize() : Size();
}

Vec2 Director::getVisibleOrigin() const {
    return view_ ? view_->getVisibleOrigin() : Vec2();
}

void Director::setContentScaleFactor(float factor) {
    if (!std::isfinite(factor) || factor <= 0) return;
    engine::setContentScaleFactor(factor);
    markFrameDirty();
}

float Director::getContentScaleFactor() const {
    return engine::contentScaleFactor();
}

void Director::setDisplayStats(bool shown) {
    displayStats_ = shown;
    if (view_) view_->setFrameStatsShown(shown);
}

bool Director::isDisplayStats() const {
    return displayStats_;
}

// ---- the loop

void Director::setAnimationInterval(double seconds) {
    if (std::isfinite(seconds) && seconds > 0) animationInterval_ = seconds;
}

void Director::startAnimation() {
    animating_ = true;
    markFrameDirty();
}

// Returns whether a frame was drawn; a tick that leaves nothing dirty does its work and returns
// false.
bool Director::tick(float dt) {
    if (!animating_) return false;
    ++framesStepped_;
    // An unusable frame time counts as 0, so tasks, input and scene changes still go ahead without
    // time moving.
    if (!std::isfinite(dt) || dt < 0) dt = 0;
    if (stepObserver_) stepObserver_(framesStepped_ - 1, dt);
    TaskQueue::main().drain();
    scheduler_->update(dt);
    // Placed after the scheduler, so a change requested by a callback shows in this very frame,
    // and before input. A change requested by an input handler waits in next_ for the following
    // tick.
    applySceneChange();
    if (view_) view_->dispatchQueuedInput(*dispatcher_, !isTransitionRunning());
    // Runs after input, so actions started by input handlers also get their zero-second step
    // before the frame is drawn.
    actions_->startNewActions();
    if (actions_->takeStepCount() > 0) frameDirty_ = true;
    if (!frameDirty_) return false;
    drawScene();
    return true;
}

void Director::drawScene() {
    // Cleared before the visit, so a mark made while drawing survives and causes another frame.
    frameDirty_ = false;
    drawList_.clear();
    if (running_) running_->visit(drawList_, AffineTransform::identity());
    if (overlay_) overlay_->visit(drawList_, AffineTransform::identity());
    ++framesComposed_;
    if (renderer_) {
        FrameInfo info{getWinSize(), view_ ? view_->getFrameSize() : Size(),
                       engine::contentScaleFactor(), framesComposed_};
        auto renderer = renderer_;  // may uninstall itself
        renderer->render(drawList_, info);
    }
}

void Director::setFrameRenderer(std::shared_ptr<FrameRenderer> renderer) {
    renderer_ = std::move(renderer);
    markFrameDirty();
}

// Gives 0 when something already waits for a tick, and otherwise the scheduler's own waiting time.
// Actions of paused targets don't count as waiting work. With the loop stopped the result is
// empty.
std::optional<double> Director::timeUntilNextWork() const {
    if (!animating_) return std::nullopt;
    if (frameDirty_ || next_ || transitionDone_ || TaskQueue::main().pending() > 0 ||
        (view_ && view_->hasQueuedInput()) || actions_->hasActiveActions())
        return 0.0;
    return scheduler_->timeUntilNextCallback();
}

// ---- scenes

bool Director::runWithScene(const RefPtr<Scene>& scene) {
    if (!scene || !stack_.empty()) return false;
    stack_.push_back(scene);
    next_ = scene;
    return true;
}

void Director::replaceScene(const RefPtr<Scene>& scene) {
    if (!scene) return;
    if (stack_.empty()) {
        runWithScene(scene);
        return;
    }
    // Only the top changes: with A below B, replacing B by C leaves A, C, and a later pop returns
    // to A.
    stack_.back() = scene;
    next_ = scene;
}

void Director::pushScene(const RefPtr<Scene>& scene) {
    if (!scene) return;
    stack_.push_back(scene);
    next_ = scene;
}

void Director::popScene() {
    popSceneWithTransition(nullptr);
}

// Popping the last scene ends the run instead. Otherwise wrap receives the scene being uncovered
// and may return another, such as a transition to it; a null result shows the uncovered scene
// directly.
void Director::popSceneWithTransition(
    const std::function<RefPtr<Scene>(const RefPtr<Scene>&)>& wrap) {
    if (stack_.size() <= 1) {
        end();
        return;
    }
    stack_.pop_back();
    RefPtr<Scene> shown = wrap ? wrap(stack_.back()) : nullptr;
    if (shown) stack_.back() = shown;
    next_ = stack_.back();
}

void Director::popToRootScene() {
    if (stack_.size() <= 1) return;
    stack_.resize(1);
    next_ = stack_.front();
}

// Unlike scenes, the overlay is swapped at once: the old node gets its exit calls and cleanup
// here, before the new one enters.
void Director::setOverlay(const RefPtr<Node>& overlay) {
    if (overlay == overlay_) return;
    if (RefPtr<Node> old = std::move(overlay_)) {
        old->propagateExit();
        old->cleanup();
    }
    overlay_ = overlay;
    if (overlay_) {
        overlay_->propagateEnter();
        overlay_->propagateEnterTransitionDidFinish();
    }
    markFrameDirty();
}

bool Director::isTransitionRunning() const {
    auto* t = dynamic_cast<TransitionScene*>(running_.get());
    return t && !t->isFinished();
}

bool Director::inStack(const Scene* scene) const {
    return std::any_of(stack_.begin(), stack_.end(),
                       [&](const RefPtr<Scene>& s) { return s.get() == scene; });
}

// A scene still in the stack was merely covered and will be shown again, so it exits without
// cleanup. Pushing B over A leaves A intact; popping B cleans B up.
void Director::leave(Scene* scene) {
    RefPtr<Scene> hold(scene);
    scene->propagateExitTransitionDidStart();
    scene->propagateExit();
    if (!inStack(scene)) scene->cleanup();
}

// Sets only a flag; the scenes are switched later by applySceneChange. A report from a transition
// that is no longer running is ignored.
void Director::transitionFinished(TransitionScene* transition) {
    if (transition == running_.get()) transitionDone_ = true;
}

void Director::completeTransition() {
    RefPtr<TransitionScene> t(dynamic_cast<TransitionScene*>(running_.get()));
    transitionDone_ = false;
    if (!t || t->isFinished()) return;
    // Held locally so that both scenes outlive finish() and the callbacks below.
    RefPtr<Scene> in(t->getInScene()), out(t->getOutScene());
    t->finish();
    if (out) {
        out->propagateExit();
        if (!inStack(out.get())) out->cleanup();
    }
    // Searches the whole stack, because a scene pushed during the transition leaves it below the
    // top. Popping back then reaches the incoming scene, not a finished transition.
    std::replace(stack_.begin(), stack_.end(), RefPtr<Scene>(t), in);
    running_ = in;
    t->propagateExitTransitionDidStart();
    t->propagateExit();
    t->cleanup();
    in->propagateEnterTransitionDidFinish();
    markFrameDirty();
}

void Director::applySceneChange() {
    if (transitionDone_) completeTransition();
    if (!next_) return;
    if (isTransitionRunning()) completeTransition();  // a new change ends the running one
    // Taken out before any callback runs, so a change requested from an enter or exit callback is
    // kept for the next tick.
    RefPtr<Scene> next = std::move(next_);
    next_ = nullptr;
    RefPtr<Scene> old = running_;
    // Happens when B is pushed and popped again between two ticks: the target is the running
    // scene, and B never enters.
    if (next == old) return;
    markFrameDirty();
    if (auto* t = dynamic_cast<TransitionScene*>(next.get())) {
        running_ = next;
        next->propagateEnter();
        // The old scene gets no exit calls here; it is handed to the transition, and
        // completeTransition sends its exit at the end.
        t->begin(old);
        return;
    }
    if (old) leave(old.get());
    // Set before the enter calls, so callbacks that ask for the running scene get the new one.
    running_ = next;
    next->propagateEnter();
    next->propagateEnterTransitionDidFinish();
}

// For a transition the two scenes stand in for the transition node, outgoing first and only until
// it finishes. The overlay comes last, as in drawScene.
std::vector<Node*> Director::drawRoots() const {
    std::vector<Node*> roots;
    if (auto* t = dynamic_cast<TransitionScene*>(running_.get())) {
        if (t->getOutScene() && !t->isFinished()) roots.push_back(t->getOutScene());
        roots.push_back(t->getInScene());
    } else if (running_) {
        roots.push_back(running_.get());
    }
    if (overlay_) roots.push_back(overlay_.get());
    return roots;
}

}  // namespace engine

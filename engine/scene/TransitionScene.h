#pragma once

// A scene that shows the change from the running scene to another over a duration. The Director
// starts it with the scene it replaces; lifecycle of the two scenes:
//   start: outgoing onExitTransitionDidStart, then incoming onEnter;
//   end:   outgoing onExit, then incoming onEnterTransitionDidFinish.
// Then the incoming scene takes the transition's place in the scene stack. Both scenes are drawn
// meanwhile; input that begins during a transition is ignored.

#include "engine/scene/Scene.h"

namespace engine {

class TransitionScene : public Scene {
  public:
    Scene* getInScene() const { return in_.get(); }
    Scene* getOutScene() const { return out_.get(); }
    float getDuration() const { return duration_; }
    bool isFinished() const { return finished_; }

    // Director's side.
    void begin(const RefPtr<Scene>& outgoing);
    // Ends at once (also when the Director must apply another change first).
    void finish();

    void visit(DrawList& list, const AffineTransform& parentToWorld) override;
    void update(float dt) override;

  protected:
    TransitionScene(float duration, RefPtr<Scene> in);
    // Places the scenes for progress t in 0..1 (exactly 1 at the end).
    virtual void layout(float t) = 0;

  private:
    RefPtr<Scene> in_, out_;
    float duration_;
    double elapsed_ = 0;
    bool finished_ = false;
};

}  // namespace engine

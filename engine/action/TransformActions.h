#pragma once

// Timed changes of a node's position, scale and rotation. The "To" actions end exactly at the
// given value; the "By" actions end exactly at the start value plus the change.

#include "engine/base/Math.h"
#include "engine/scene/Action.h"

namespace engine {

class MoveBy : public ActionInterval {
  public:
    static RefPtr<MoveBy> create(float duration, const Vec2& delta);
    void startWithTarget(Node* target) override;
    void update(float t) override;

  protected:
    MoveBy(float duration, const Vec2& delta) : ActionInterval(duration), delta_(delta) {}

  private:
    Vec2 delta_, start_, previous_;
};

class MoveTo : public ActionInterval {
  public:
    static RefPtr<MoveTo> create(float duration, const Vec2& position);
    void startWithTarget(Node* target) override;
    void update(float t) override;

  protected:
    MoveTo(float duration, const Vec2& end) : ActionInterval(duration), end_(end) {}

  private:
    Vec2 end_, start_;
};

class ScaleTo : public ActionInterval {
  public:
    static RefPtr<ScaleTo> create(float duration, float scale);
    static RefPtr<ScaleTo> create(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    void update(float t) override;

  protected:
    ScaleTo(float duration, float sx, float sy) : ActionInterval(duration), end_(sx, sy) {}
    Vec2 end_, start_;
};

// Multiplies the scale at the start by the factors.
class ScaleBy : public ScaleTo {
  public:
    static RefPtr<ScaleBy> create(float duration, float factor);
    static RefPtr<ScaleBy> create(float duration, float factorX, float factorY);
    void startWithTarget(Node* target) override;

  protected:
    ScaleBy(float duration, float fx, float fy) : ScaleTo(duration, fx, fy), factor_(fx, fy) {}

  private:
    Vec2 factor_;
};

// Turns the shorter way round to the angle (degrees, clockwise).
class RotateTo : public ActionInterval {
  public:
    static RefPtr<RotateTo> create(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;

  protected:
    RotateTo(float duration, float degrees) : ActionInterval(duration), end_(degrees) {}

  private:
    float end_, start_ = 0, turn_ = 0;
};

class RotateBy : public ActionInterval {
  public:
    static RefPtr<RotateBy> create(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;

  protected:
    RotateBy(float duration, float degrees) : ActionInterval(duration), turn_(degrees) {}

  private:
    float turn_, start_ = 0;
};

}  // namespace engine

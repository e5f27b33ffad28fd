#pragma once

// One finger on the screen, from touch down to touch up. Locations are in design units (origin
// bottom-left); the "InView" variants are frame pixels (origin top-left) as the backend reported.

#include "engine/base/Math.h"
#include "engine/base/Ref.h"

namespace engine {

// Fingers that a pointing device makes up to move the view (the wheel's pinch, a middle-button
// drag) rather than contacts with the screen take these ids, apart from every real finger's.
// They zoom and pan, but never pick anything up: only listeners that ask for them get them.
inline constexpr int kFirstPointerGestureTouchId = 11;
inline constexpr int kLastPointerGestureTouchId = 13;

class Touch : public Ref {
  public:
    static RefPtr<Touch> create(int id, Vec2 location, Vec2 locationInView);

    int getId() const { return id_; }
    bool isPointerGesture() const {
        return id_ >= kFirstPointerGestureTouchId && id_ <= kLastPointerGestureTouchId;
    }
    Vec2 getLocation() const { return location_; }
    Vec2 getPreviousLocation() const { return previous_; }
    Vec2 getStartLocation() const { return start_; }
    // Movement since the previous report.
    Vec2 getDelta() const { return location_ - previous_; }
    Vec2 getLocationInView() const { return locationInView_; }
    Vec2 getPreviousLocationInView() const { return previousInView_; }
    Vec2 getStartLocationInView() const { return startInView_; }

    // The previous location becomes the current one's old value.
    void moveTo(Vec2 location, Vec2 locationInView);

  private:
    Touch(int id, Vec2 location, Vec2 locationInView);

    int id_;
    Vec2 location_, previous_, start_;
    Vec2 locationInView_, previousInView_, startInView_;
};

}  // namespace engine

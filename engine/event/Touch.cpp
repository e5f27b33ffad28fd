/*
 * Keeps start, previous and current positions in both coordinate systems. Construction sets all
 * three alike, so the first delta is zero; moveTo shifts current into previous and leaves start
 * alone.
 */
#include "engine/event/Touch.h"

namespace engine {

RefPtr<Touch> Touch::create(int id, Vec2 location, Vec2 locationInView) {
    return RefPtr<Touch>(new Touch(id, location, locationInView));
}

Touch::Touch(int id, Vec2 location, Vec2 locationInView)
    : id_(id),
      location_(location),
      previous_(location),
      start_(location),
      locationInView_(locationInView),
      previousInView_(locationInView),
      startInView_(locationInView) {}

void Touch::moveTo(Vec2 location, Vec2 locationInView) {
    // Saved before the overwrite: a touch moved from (10, 10) to (13, 14) then has a delta of (3,
    // 4).
    previous_ = location_;
    previousInView_ = locationInView_;
    location_ = location;
    locationInView_ = locationInView;
}

}  // namespace engine

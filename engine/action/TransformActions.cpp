/*
 * Interpolates a node's position, scale and rotation from a start value read off the node.
 * startWithTarget() has to run before update(), since it captures that start, and for ScaleBy and
 * RotateTo it also derives the end scale or the turn. update() then computes the value from the
 * start and t instead of adding steps, so uneven or skipped frames don't build up an error. MoveBy
 * alone also reads the node back on each update.
 */
#include "engine/action/TransformActions.h"

#include <cmath>

#include "engine/scene/Node.h"

namespace engine {

namespace {
template <class T>
T lerp(T from, T to, float t) {
    // The end is returned as it is, because from + (to - from) can round to a neighbouring value.
    return t >= 1 ? to : from + (to - from) * t;
}
}  // namespace

RefPtr<MoveBy> MoveBy::create(float duration, const Vec2& delta) {
    return RefPtr<MoveBy>(new MoveBy(duration, delta));
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = previous_ = target->getPosition();
}

void MoveBy::update(float t) {
    if (!target_) return;
    // Moves made by others meanwhile (another action, a drag) are kept: they shift the start.
    start_ += target_->getPosition() - previous_;
    // With start 0 and delta 100, a drag by 10 along the way makes the start 10 and the end 110.
    const Vec2 p = t >= 1 ? start_ + delta_ : start_ + delta_ * t;
    target_->setPosition(p);
    // Read back instead of copied from p: if the node stores a different position than it was
    // given, the difference must not count as an outside move next time.
    previous_ = target_->getPosition();
}

RefPtr<MoveTo> MoveTo::create(float duration, const Vec2& position) {
    return RefPtr<MoveTo>(new MoveTo(duration, position));
}

void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}

void MoveTo::update(float t) {
    if (target_) target_->setPosition(lerp(start_, end_, t));
}

RefPtr<ScaleTo> ScaleTo::create(float duration, float scale) {
    return create(duration, scale, scale);
}

RefPtr<ScaleTo> ScaleTo::create(float duration, float scaleX, float scaleY) {
    return RefPtr<ScaleTo>(new ScaleTo(duration, scaleX, scaleY));
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = {target->getScaleX(), target->getScaleY()};
}

void ScaleTo::update(float t) {
    if (!target_) return;
    const Vec2 s = lerp(start_, end_, t);
    // One setter call for uniform scales, so that a node overriding setScale(float) sees it.
    if (s.x == s.y)
        target_->setScale(s.x);
    else
        target_->setScale(s.x, s.y);
}

RefPtr<ScaleBy> ScaleBy::create(float duration, float factor) {
    return create(duration, factor, factor);
}

RefPtr<ScaleBy> ScaleBy::create(float duration, float factorX, float factorY) {
    return RefPtr<ScaleBy>(new ScaleBy(duration, factorX, factorY));
}

void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    // Computed afresh from factor_ on each start: factor 2 takes 1.5 to 3, and a second run takes
    // 3 to 6.
    end_ = {start_.x * factor_.x, start_.y * factor_.y};
}

RefPtr<RotateTo> RotateTo::create(float duration, float degrees) {
    return RefPtr<RotateTo>(new RotateTo(duration, degrees));
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation();
    // From 350 to 10 the difference of -340 becomes a turn of 20, so the node climbs towards 370
    // and update() finally sets 10, the same angle.
    turn_ = std::remainder(end_ - start_, 360.0f);  // in [-180, 180]
}

void RotateTo::update(float t) {
    if (target_) target_->setRotation(t >= 1 ? end_ : start_ + turn_ * t);
}

RefPtr<RotateBy> RotateBy::create(float duration, float degrees) {
    return RefPtr<RotateBy>(new RotateBy(duration, degrees));
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation();
}

void RotateBy::update(float t) {
    // turn_ is not reduced to the shorter way, so 720 makes two full turns.
    if (target_) target_->setRotation(start_ + turn_ * t);
}

}  // namespace engine

/*
 * Works out which part of a sprite a percentage reveals and draws the sprite clipped to that part.
 * The setters bring their input into range and mark the node dirty only on a real change.
 * visibleRect turns midpoint, rate and percentage into a rectangle, which draw uses to skip an
 * empty bar and render uses as the clip. The sprite is held but not added as a child, so it is
 * drawn with this node's transform and its own colour and opacity mixed in.
 */
#include "engine/scene/ProgressTimer.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

Vec2 clamped01(const Vec2& v) {
    auto c = [](float x) { return std::isfinite(x) ? std::clamp(x, 0.0f, 1.0f) : 0.0f; };
    return {c(v.x), c(v.y)};
}

// One axis: the visible span [lo, hi] of 0..1.
std::pair<float, float> span(float midpoint, float rate, float alpha) {
    // With midpoint 0, rate 1 and alpha 0.3, half is 0.15 and the span -0.15 to 0.15 slides to 0
    // to 0.3. Sliding instead of cutting keeps the visible length right at the edges.
    const float half = ((1 - rate) + rate * alpha) / 2;
    float lo = midpoint - half, hi = midpoint + half;
    if (lo < 0) {
        hi -= lo;
        lo = 0;
    }
    if (hi > 1) {
        lo -= hi - 1;
        hi = 1;
    }
    return {std::max(lo, 0.0f), hi};
}

}  // namespace

RefPtr<ProgressTimer> ProgressTimer::create(const RefPtr<Sprite>& sprite) {
    if (!sprite) return nullptr;
    RefPtr<ProgressTimer> timer(new ProgressTimer());
    if (!timer->init()) return nullptr;
    timer->sprite_ = sprite;
    timer->setAnchorPoint({0.5f, 0.5f});
    // Copied once, so a later change of the sprite's size does not reach the bar.
    timer->setContentSize(sprite->getContentSize());
    return timer;
}

void ProgressTimer::setMidpoint(const Vec2& midpoint) {
    const Vec2 m = clamped01(midpoint);
    if (m == midpoint_) return;
    midpoint_ = m;
    markDirty();
}

void ProgressTimer::setBarChangeRate(const Vec2& rate) {
    const Vec2 r = clamped01(rate);
    if (r == rate_) return;
    rate_ = r;
    markDirty();
}

void ProgressTimer::setPercentage(float percentage) {
    const float p = std::isfinite(percentage) ? std::clamp(percentage, 0.0f, 100.0f) : 0.0f;
    if (p == percentage_) return;
    percentage_ = p;
    markDirty();
}

Rect ProgressTimer::visibleRect() const {
    const float alpha = percentage_ / 100;
    const auto [x0, x1] = span(midpoint_.x, rate_.x, alpha);
    const auto [y0, y1] = span(midpoint_.y, rate_.y, alpha);
    const Size s = getContentSize();
    return {x0 * s.width, y0 * s.height, (x1 - x0) * s.width, (y1 - y0) * s.height};
}

void ProgressTimer::draw(DrawList& list, const DrawState& state) {
    const Rect r = visibleRect();
    if (r.size.width > 0 && r.size.height > 0 && sprite_->getTexture()) list.addDraw(this, state);
}

void ProgressTimer::render(RenderContext& context, const DrawState& state) const {
    auto mix = [](uint8_t a, uint8_t b) { return static_cast<uint8_t>(a * b / 255); };
    const Color3B c = sprite_->getColor();
    const DrawState spriteState{
        state.nodeToWorld,
        mix(state.opacity, sprite_->getOpacity()),
        {mix(state.color.r, c.r), mix(state.color.g, c.g), mix(state.color.b, c.b)}};
    context.pushClipRect(visibleRect(), state.nodeToWorld);
    sprite_->render(context, spriteState);
    context.popClip();
}

}  // namespace engine

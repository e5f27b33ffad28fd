/*
 * Draws a solid rectangle in two steps: draw() queues the layer, and render() fills its content
 * area with the state it is given. Size and blend mode are not part of that state, so render()
 * reads them from the layer itself.
 */
#include "engine/scene/LayerColor.h"

#include "engine/scene/Director.h"

namespace engine {

RefPtr<LayerColor> LayerColor::create(const Color4B& color) {
    const Size win = Director::getInstance().getWinSize();
    return create(color, win.width, win.height);
}

RefPtr<LayerColor> LayerColor::create(const Color4B& color, float width, float height) {
    RefPtr<LayerColor> layer(new LayerColor());
    if (!layer->init(color, width, height)) return nullptr;
    return layer;
}

bool LayerColor::init(const Color4B& color, float width, float height) {
    if (!Layer::init()) return false;
    if (!(width >= 0) || !(height >= 0)) return false;  // also refuses NaN
    // Replaces the window size that Layer::init() has just set, so this must come after it. A zero
    // width or height is accepted; draw() then queues nothing.
    setContentSize({width, height});
    setColor(color.rgb());
    setOpacity(color.a);
    return true;
}

void LayerColor::setBlendFunc(BlendFunc blend) {
    if (blend == blend_) return;
    blend_ = blend;
    markDirty();
}

void LayerColor::draw(DrawList& list, const DrawState& state) {
    // A transparent fill still matters to the operators that replace what is below.
    const bool visibleEffect = state.opacity > 0 || blend_.dst == BlendFunc::ZERO;
    if (visibleEffect && getContentSize().width > 0 && getContentSize().height > 0)
        list.addDraw(this, state);
}

void LayerColor::render(RenderContext& context, const DrawState& state) const {
    context.fillRect({Vec2(), getContentSize()}, state.nodeToWorld, {state.color, state.opacity},
                     blend_);
}

}  // namespace engine

#include "engine/scene/LayerColor.h"

#include "engine/platform/Director.h"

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
    setContentSize({width, height});
    setColor(color.rgb());
    setOpacity(color.a);
    return true;
}

void LayerColor::draw(DrawList& list, const DrawState& state) {
    if (state.opacity > 0 && getContentSize().width > 0 && getContentSize().height > 0)
        list.addDraw(this, state);
}

}  // namespace engine

/*
 * Sizes a layer to the Director's window size once, in init(), with a centre anchor that does not
 * affect its placement.
 */
#include "engine/scene/Layer.h"

#include "engine/scene/Director.h"

namespace engine {

RefPtr<Layer> Layer::create() {
    RefPtr<Layer> layer(new Layer());
    if (!layer->init()) return nullptr;
    return layer;
}

Layer::Layer() {
    setAnchorPoint({0.5f, 0.5f});
    setIgnoreAnchorPointForPosition(true);
}

bool Layer::init() {
    setContentSize(Director::getInstance().getWinSize());
    return true;
}

}  // namespace engine

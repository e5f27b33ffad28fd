#pragma once

// A layer filled with one colour. The colour's alpha is the layer's opacity; the renderer draws
// the content rectangle with the displayed colour and opacity.

#include "engine/render/BlendFunc.h"
#include "engine/render/Drawable.h"
#include "engine/scene/Layer.h"

namespace engine {

class LayerColor : public Layer, public Drawable {
  public:
    // Screen-sized.
    static RefPtr<LayerColor> create(const Color4B& color = {0, 0, 0, 0});
    static RefPtr<LayerColor> create(const Color4B& color, float width, float height);

    void changeWidth(float width) { setContentSize({width, getContentSize().height}); }
    void changeHeight(float height) { setContentSize({getContentSize().width, height}); }
    void changeWidthAndHeight(float width, float height) { setContentSize({width, height}); }

    // Colour and displayed opacity as one value.
    Color4B getDisplayedColor4B() const { return {getDisplayedColor(), getDisplayedOpacity()}; }

    // Straight-alpha colour over what is below by default.
    void setBlendFunc(BlendFunc blend);
    BlendFunc getBlendFunc() const { return blend_; }

    void draw(DrawList& list, const DrawState& state) override;
    void render(RenderContext& context, const DrawState& state) const override;

  protected:
    LayerColor() = default;
    using Layer::init;
    bool init(const Color4B& color, float width, float height);

  private:
    BlendFunc blend_ = kBlendAlphaNonPremultiplied;
};

}  // namespace engine

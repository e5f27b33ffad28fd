/*
 * Declares interval actions that hold their end value from construction and take their start value
 * from the node in startWithTarget. That call must therefore come before update, or the blend
 * begins from the member's initial value. The fades in and out are the general fade with its end
 * fixed at 255 or 0.
 */
#pragma once

// Timed changes of a node's opacity and colour.

#include <cstdint>

#include "engine/base/Color.h"
#include "engine/scene/Action.h"

namespace engine {

class FadeTo : public ActionInterval {
  public:
    static RefPtr<FadeTo> create(float duration, uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;

  protected:
    FadeTo(float duration, uint8_t opacity) : ActionInterval(duration), end_(opacity) {}

  private:
    // start_ is overwritten on every start, so a repeated fade begins from the opacity the node
    // has then.
    uint8_t end_, start_ = 0;
};

// Fades to fully opaque.
class FadeIn : public FadeTo {
  public:
    static RefPtr<FadeIn> create(float duration);

  protected:
    explicit FadeIn(float duration) : FadeTo(duration, 255) {}
};

// Fades to fully transparent.
class FadeOut : public FadeTo {
  public:
    static RefPtr<FadeOut> create(float duration);

  protected:
    explicit FadeOut(float duration) : FadeTo(duration, 0) {}
};

class TintTo : public ActionInterval {
  public:
    static RefPtr<TintTo> create(float duration, uint8_t r, uint8_t g, uint8_t b);
    static RefPtr<TintTo> create(float duration, const Color3B& color);
    void startWithTarget(Node* target) override;
    void update(float t) override;

  protected:
    TintTo(float duration, const Color3B& color) : ActionInterval(duration), end_(color) {}

  private:
    Color3B end_, start_;
};

}  // namespace engine

/*
 * Shared helpers that swap a sprite's frame and run the opening and closing moves of a menu box
 * with its dimmer. They keep no state: a pop starts from whatever scale and opacity the nodes
 * have, so a box should rest at scale 0 before popIn.
 */
#include "game/play/MenuParts.h"

#include "engine/action/ColorActions.h"
#include "engine/action/CompositeActions.h"
#include "engine/action/TransformActions.h"
#include "engine/render/SpriteFrameCache.h"

namespace play {

namespace {

struct PopTimes {
    // The three bounce steps add up to 0.06 + 0.08 + 0.08 = 0.22 s, equal to dim, so box and
    // dimmer finish together.
    float grow = 0.06f, shrink = 0.08f, settle = 0.08f, dim = 0.22f, out = 0.1f;
    float overshoot = 1.05f, undershoot = 0.95f;
};
constexpr PopTimes kPop;

}  // namespace

void showFrame(engine::Sprite* sprite, const std::string& name) {
    if (!sprite) return;
    engine::SpriteFrame* frame = engine::SpriteFrameCache::shared().getSpriteFrameByName(name);
    if (frame) sprite->setSpriteFrame(engine::RefPtr<engine::SpriteFrame>(frame));
}

void popIn(engine::Node* box, engine::LayerColor* dimmer, std::uint8_t dim) {
    if (box) {
        // A pop-out still running would otherwise fight the new move over the scale.
        box->stopAllActions();
        box->runAction(
            engine::Sequence::create(engine::ScaleTo::create(kPop.grow, kPop.overshoot),
                                     engine::ScaleTo::create(kPop.shrink, kPop.undershoot),
                                     engine::ScaleTo::create(kPop.settle, 1)));
    }
    if (dimmer) {
        dimmer->stopAllActions();
        dimmer->runAction(engine::FadeTo::create(kPop.dim, dim));
    }
}

void popOut(engine::Node* box, engine::LayerColor* dimmer, bool animated) {
    if (box) {
        // Needed in the instant case too, or a running bounce would scale the box up again.
        box->stopAllActions();
        if (animated)
            box->runAction(engine::ScaleTo::create(kPop.out, 0));
        else
            box->setScale(0);
    }
    if (dimmer) {
        dimmer->stopAllActions();
        if (animated)
            dimmer->runAction(engine::FadeTo::create(kPop.out, 0));
        else
            dimmer->setOpacity(0);
    }
}

}  // namespace play

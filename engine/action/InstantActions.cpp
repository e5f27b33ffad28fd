/*
 * Each update() performs its whole effect on target_ and ignores the progress value, so a second
 * update() would repeat it; without a target nothing happens.
 */
#include "engine/action/InstantActions.h"

#include "engine/scene/Node.h"

namespace engine {

RefPtr<CallFunc> CallFunc::create(std::function<void()> fn) {
    // An empty function has to stay empty here: wrapped in the lambda it would look callable, pass
    // the check in update() and throw std::bad_function_call.
    if (!fn) return RefPtr<CallFunc>(new CallFunc(nullptr));
    return RefPtr<CallFunc>(new CallFunc([fn = std::move(fn)](Node*) { fn(); }));
}

RefPtr<CallFunc> CallFunc::create(std::function<void(Node*)> fn) {
    return RefPtr<CallFunc>(new CallFunc(std::move(fn)));
}

void CallFunc::update(float) {
    if (!fn_ || !target_) return;
    // The callback may stop this action or drop the node; keep both alive until it returns.
    RefPtr<CallFunc> self(this);
    RefPtr<Node> node(target_);
    auto fn = fn_;
    fn(node.get());
}

RefPtr<RemoveSelf> RemoveSelf::create() {
    return RefPtr<RemoveSelf>(new RemoveSelf());
}

void RemoveSelf::update(float) {
    if (!target_) return;
    // Removal may drop the parent's reference to the node, so this one keeps it alive until the
    // call returns.
    RefPtr<Node> node(target_);
    node->removeFromParentAndCleanup(true);
}

RefPtr<Show> Show::create() {
    return RefPtr<Show>(new Show());
}

void Show::update(float) {
    if (target_) target_->setVisible(true);
}

RefPtr<Hide> Hide::create() {
    return RefPtr<Hide>(new Hide());
}

void Hide::update(float) {
    if (target_) target_->setVisible(false);
}

}  // namespace engine

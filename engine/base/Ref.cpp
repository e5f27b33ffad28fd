/*
 * Creates the weak block on first demand and, at destruction, frees it or leaves it to the last
 * observer.
 */
#include "engine/base/Ref.h"

namespace engine {

Ref::~Ref() {
    if (weak_) {
        weak_->alive = false;
        if (weak_->observers == 0) delete weak_;
    }
}

detail::WeakBlock* Ref::weakBlock() {
    if (!weak_) weak_ = new detail::WeakBlock;
    return weak_;
}

}  // namespace engine

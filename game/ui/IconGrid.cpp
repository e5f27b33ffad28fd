/*
 * Lays out slots in rows of three on one layer, fills them through a chain of texture loads and
 * moves the layer under the finger. build comes first, since the later steps use its layer and
 * geometry. In the chain requestNext starts a load, and onThumbnail places the icon and asks for
 * the next; loaded_ is both the number done and the index of the next entry. Dragging goes through
 * scrollTo and release through fling, and both keep the layer's y between 0 and maximumScroll_ and
 * derive the thumb's place from it.
 */
#include "game/ui/IconGrid.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/action/ColorActions.h"
#include "engine/action/CompositeActions.h"
#include "engine/action/TimingActions.h"
#include "engine/action/TransformActions.h"
#include "engine/scene/Sprite.h"

using engine::RefPtr;
using engine::Vec2;

namespace {

// With the fixed pitch the columns stand at 113.5, 320 and 526.5. The narrower scrolling pitch
// gives 113.5, 315 and 516.5, so a place-holder 172 wide ends at 602.5, clear of the bar at 620.
struct GridMetrics {
    float firstColumnX = 113.5f;
    float firstRowDrop = 116;
    float contentMargin = 30;
    float placeHolderUnits = 172;
};
constexpr GridMetrics kGrid;

struct ScrollBarMetrics {
    float x = 620;
    float width = 8;
    // Shorter than the visible area by this much, starting this far above the grid's bottom.
    float inset = 60;
    // Half of inset, so the track leaves 30 units free at both ends of the visible area.
    float lift = 30;
    float fadeInSeconds = 0.3f;
    float holdSeconds = 0.5f;
    float fadeOutSeconds = 0.5f;
};
constexpr ScrollBarMetrics kBar;

struct FlingMetrics {
    // The last movement is carried this many times further on release, in this time.
    float carry = 5;
    float seconds = 0.25f;
};
constexpr FlingMetrics kFling;

}  // namespace

IconGrid::IconGrid() = default;

IconGrid::~IconGrid() = default;

// The arguments and the new layer are checked before anything old is dropped, so a false result
// leaves an earlier grid as it was. The negated comparison also refuses a NaN edge.
bool IconGrid::build(engine::Node* scene, const IconGridLayout& layout, std::size_t count,
                     int zOrder) {
    if (!scene || !(layout.gridTop >= layout.gridBottom)) return false;
    RefPtr<engine::Layer> gridLayer = engine::Layer::create();
    if (!gridLayer) return false;

    // A rebuilt grid starts over: its earlier nodes and pending loads are dropped.
    requests_ = RequestToken::create();
    if (gridLayer_) gridLayer_->removeFromParent();
    if (track_) track_->removeFromParent();
    track_ = thumb_ = nullptr;
    // These lists hold bare pointers to children of the layer just removed, so they must not
    // outlast it.
    placeHolders_.clear();
    icons_.clear();
    loaded_ = 0;
    scrolling_ = false;
    lastDeltaY_ = 0;

    scene_ = scene;
    layout_ = layout;
    zOrder_ = zOrder;
    count_ = count;
    firstSlot_ = layout.firstSlot;
    gridTop_ = layout.gridTop;
    viewport_ = layout.gridTop - layout.gridBottom;
    // Rounds up to whole rows: firstSlot 1 with 6 entries gives (1 + 6 + 2) / 3 = 3 rows and a
    // content height of 30 + 3 * 202 = 636. In a viewport of 600 that scrolls by at most 36.
    const std::size_t rows = (firstSlot_ + count + kColumns - 1) / kColumns;
    contentHeight_ = kGrid.contentMargin + static_cast<float>(rows) * kRowPitch;
    scrollable_ = viewport_ < contentHeight_;
    pitch_ = scrollable_ ? kScrollingPitch : kFixedPitch;
    maximumScroll_ = scrollable_ ? contentHeight_ - viewport_ : 0;
    thumbTop_ = 0;

    gridLayer->setPosition(0, 0);
    scene->addChild(gridLayer, zOrder);
    gridLayer_ = gridLayer.get();
    if (scrollable_) buildScrollBar(scene, layout);
    return true;
}

void IconGrid::buildScrollBar(engine::Node* scene, const IconGridLayout& layout) {
    const float trackHeight = std::max(0.0f, viewport_ - kBar.inset);
    RefPtr<engine::LayerColor> track =
        engine::LayerColor::create(layout.trackColour, kBar.width, trackHeight);
    // The thumb takes the same share of the track as the viewport takes of the content. A viewport
    // of 800 over content of 1600 gives a track of 740, a thumb of 370 and a thumbTop_ of 370.
    const float thumbHeight = viewport_ * trackHeight / contentHeight_;
    RefPtr<engine::LayerColor> thumb =
        engine::LayerColor::create(layout.thumbColour, kBar.width, thumbHeight);
    // The grid still scrolls without a bar, which is why the users of track_ and thumb_ test for
    // null.
    if (!track || !thumb) return;
    thumbTop_ = trackHeight - thumbHeight;
    track->setPosition(kBar.x, layout.gridBottom + kBar.lift);
    // Lets the thumb fade along with the track, so only the track needs fade actions. Both stay
    // invisible until a drag starts.
    track->setCascadeOpacityEnabled(true);
    track->setOpacity(0);
    thumb->setAnchorPoint({0, 0});
    thumb->setPosition(0, thumbTop_);
    track->addChild(thumb);
    // The track goes to the scene and not to the grid layer, or it would scroll away with the
    // icons.
    scene->addChild(track);
    track_ = track.get();
    thumb_ = thumb.get();
}

// Slot 4 with the fixed pitch is column 1, row 1: x is 113.5 + 206.5 = 320 and y is gridTop_ -
// 318.
Vec2 IconGrid::slotCentre(std::size_t slot) const {
    const float column = static_cast<float>(slot % kColumns);
    const float row = static_cast<float>(slot / kColumns);
    return {kGrid.firstColumnX + column * pitch_,
            gridTop_ - (kGrid.firstRowDrop + row * kRowPitch)};
}

void IconGrid::populatePlaceHolderIcons() {
    if (!gridLayer_) return;
    for (std::size_t index = 0; index < count_; ++index) {
        RefPtr<engine::Sprite> holder = engine::Sprite::create(kPlaceHolderFile);
        if (!holder) return;
        holder->setPosition(slotCentre(slotOf(index)));
        // Shown 172 units wide whatever the density of the picture file.
        const float width = holder->getContentSize().width;
        holder->setScale(width > 0 ? kGrid.placeHolderUnits / width : 1);
        // Icons are added at order 1, so each covers its place-holder, which stays on the layer
        // beneath.
        gridLayer_->addChild(holder, 0);
        placeHolders_.push_back(holder.get());
    }
}

// Meant to run once after a build: it empties icons_ without taking nodes off the layer, and it
// keeps the current token.
void IconGrid::loadIconsAsync(TextureLoader load, ThumbnailPath path, IconMaker make,
                              std::function<void()> onComplete) {
    load_ = std::move(load);
    path_ = std::move(path);
    make_ = std::move(make);
    onComplete_ = std::move(onComplete);
    loaded_ = 0;
    icons_.clear();
    if (count_ == 0 || !load_ || !path_ || !make_) {
        // Nothing to wait for (or nothing to wait with): the grid stays as it is.
        loaded_ = count_;
        // The member is emptied before the call, so the callback runs once and may itself start
        // another load.
        if (onComplete_) std::exchange(onComplete_, nullptr)();
        return;
    }
    requestNext();
}

bool IconGrid::rebuildAtOnce(std::size_t count, IconMaker make) {
    if (!gridLayer_ || !scene_) return false;
    // Must be read before build, which replaces the layer with one at 0.
    const float scrolled = gridLayer_->getPositionY();
    std::function<void()> onComplete = std::exchange(onComplete_, nullptr);
    if (!build(scene_, layout_, count, zOrder_)) return false;
    make_ = std::move(make);
    for (std::size_t slot = 0; slot < count_; ++slot)
        placeIcon(make_ ? make_(slot) : nullptr);
    scrollTo(scrolled);
    // Still set only if the grid had not completed before, so the scene is not told twice.
    if (onComplete) onComplete();
    return true;
}

// A null icon is recorded too. Index i in icons_ then remains list entry i, which is what
// touchEnded returns.
void IconGrid::placeIcon(const RefPtr<engine::Node>& icon) {
    if (icon) {
        icon->setPosition(slotCentre(slotOf(loaded_)));
        gridLayer_->addChild(icon, 1);
    }
    icons_.push_back(icon.get());
    ++loaded_;
}

// Keeps the geometry and layer of the last build. Unlike rebuildAtOnce, it drops a waiting
// completion callback without running it.
void IconGrid::populateIconsAtOnce(IconMaker make) {
    requests_ = RequestToken::create();
    make_ = std::move(make);
    onComplete_ = nullptr;
    loaded_ = 0;
    icons_.clear();
    while (gridLayer_ && make_ && loaded_ < count_)
        placeIcon(make_(loaded_));
    // Counts the grid as complete even when a missing layer or maker stopped the loop.
    loaded_ = count_;
}

// The callback holds a bare this, so the token must be tested before any member is touched. A
// loader that answers at once makes this and onThumbnail nest one level per icon.
void IconGrid::requestNext() {
    load_(path_(loaded_),
          [this, request = engine::WeakRef<RequestToken>(requests_)](engine::Texture2D* texture) {
              if (!request.expired()) onThumbnail(texture);
          });
}

// The texture itself stays with the scene's loader; the icon reads its picture on its own, so a
// failed load only means the icon shows its own fallback.
void IconGrid::onThumbnail(engine::Texture2D*) {
    if (!gridLayer_ || loaded_ >= count_) return;
    placeIcon(make_(loaded_));
    if (loaded_ < count_) {
        requestNext();
        return;
    }
    if (onComplete_) std::exchange(onComplete_, nullptr)();
}

// ---- touches

void IconGrid::touchBegan(const engine::Touch& touch) {
    lastDeltaY_ = 0;
    touchStartY_ = touch.getLocation().y;
}

void IconGrid::touchMoved(const engine::Touch& touch) {
    // Recorded even when the grid does not scroll, because touchEnded uses it to tell a swipe from
    // a tap.
    lastDeltaY_ = touch.getDelta().y;
    if (!scrollable_ || !gridLayer_) return;
    // The layer follows the finger from the first move. Passing the threshold shows the bar, stops
    // a glide and makes the release a fling instead of a tap.
    if (!scrolling_ && std::fabs(touch.getLocation().y - touchStartY_) > kScrollStart) {
        scrolling_ = true;
        // A fling still gliding would fight the finger.
        gridLayer_->stopAllActions();
        if (thumb_) thumb_->stopAllActions();
        if (track_) {
            track_->stopAllActions();
            track_->runAction(engine::FadeIn::create(kBar.fadeInSeconds));
        }
    }
    scrollTo(gridLayer_->getPositionY() + lastDeltaY_);
}

// Runs opposite to the layer: at gridY 0 the thumb is at thumbTop_, at maximumScroll_ it is at 0.
// With 370 and 800, a gridY of 200 gives 277.5.
float IconGrid::thumbYFor(float gridY) const {
    return maximumScroll_ > 0 ? thumbTop_ - gridY * thumbTop_ / maximumScroll_ : thumbTop_;
}

void IconGrid::scrollTo(float y) {
    const float clamped = std::clamp(y, getMinimumScroll(), maximumScroll_);
    gridLayer_->setPositionY(clamped);
    if (thumb_) thumb_->setPositionY(thumbYFor(clamped));
}

void IconGrid::fling() {
    if (track_) {
        track_->stopAllActions();
        track_->runAction(engine::Sequence::create(engine::DelayTime::create(kBar.holdSeconds),
                                                   engine::FadeOut::create(kBar.fadeOutSeconds)));
    }
    // A last movement of 12 glides 60 further. Clamping the target first keeps the glide within
    // the content, and the thumb moves to the matching place in the same time.
    const float target = std::clamp(gridLayer_->getPositionY() + lastDeltaY_ * kFling.carry,
                                    getMinimumScroll(), maximumScroll_);
    gridLayer_->stopAllActions();
    gridLayer_->runAction(engine::MoveTo::create(kFling.seconds, {0, target}));
    if (thumb_) {
        thumb_->stopAllActions();
        thumb_->runAction(engine::MoveTo::create(kFling.seconds, {0, thumbYFor(target)}));
    }
}

std::optional<std::size_t> IconGrid::touchEnded(const engine::Touch& touch) {
    if (scrolling_) {
        scrolling_ = false;
        if (gridLayer_) fling();
        return std::nullopt;
    }
    if (std::fabs(lastDeltaY_) > kScrollStart || !gridLayer_) return std::nullopt;
    // Icon boxes are in the layer's coordinates, so the conversion takes the scroll position into
    // account.
    const Vec2 p = gridLayer_->convertToNodeSpace(touch.getLocation());
    for (std::size_t i = 0; i < icons_.size(); ++i)
        if (icons_[i] && icons_[i]->getBoundingBox().containsPoint(p)) return i;
    return std::nullopt;
}

void IconGrid::touchCancelled() {
    if (scrolling_) {
        scrolling_ = false;
        if (gridLayer_) fling();
    }
    // Cleared after the fling, which needs the last movement for its target.
    lastDeltaY_ = 0;
}

/*
 * Fills the strip with big category icons after every thumbnail request has answered, and turns
 * touches on it into swipes or a chosen category id. createStrip has to succeed first, because
 * createCarouselAsync refuses to start without a strip. Each answer then raises a counter, and the
 * last one builds the icons and runs the scene's continuation. A touch is judged where it begins,
 * moves only count if it began on the strip, and the release decides whether the centre icon was
 * tapped.
 */
#include "game/ui/CarouselFeatured.h"

#include <utility>
#include <vector>

#include "game/catalogue/Lobby.h"
#include "game/catalogue/StoreIcon.h"

using engine::RefPtr;

FeaturedCarousel::FeaturedCarousel() = default;

FeaturedCarousel::~FeaturedCarousel() = default;

engine::Sprite* FeaturedCarousel::createStrip(engine::Node* parent, engine::Vec2 position,
                                              int zOrder) {
    if (!parent) return nullptr;
    RefPtr<engine::Sprite> strip = engine::Sprite::create(kStripFile);
    if (!strip) return nullptr;
    strip->setAnchorPoint({0, 0});
    strip->setPosition(position);
    parent->addChild(strip, zOrder);
    // The member is a plain pointer with no reference of its own, so the strip has to stay in the
    // scene for as long as this object uses it.
    strip_ = strip.get();
    return strip_;
}

bool FeaturedCarousel::createCarouselAsync(Lobby& lobby, TextureLoader load,
                                           std::function<void()> onLoaded) {
    // Answers to an earlier request must not count towards this one.
    requests_ = RequestToken::create();
    // With both counters at zero the answer callback returns at once, so a refused call leaves
    // nothing that could complete.
    loaded_ = 0;
    expected_ = 0;
    if (!strip_ || !load || !lobby.getStoreDataAvailable()) return false;
    lobby_ = &lobby;
    const std::vector<std::string> ids = featuredIds();
    if (ids.size() < Carousel::kMinimumItems) return false;
    onLoaded_ = std::move(onLoaded);
    // Set before the first load call: a loader that answers immediately would otherwise meet an
    // expected count of zero and its answer would be lost.
    expected_ = static_cast<int>(ids.size());
    for (const std::string& id : ids) {
        load(
            lobby.getThumbnailUrl(id, 0),
            [this, request = engine::WeakRef<RequestToken>(requests_)](engine::Texture2D* texture) {
                if (!request.expired()) carouselTextureLoadedCallBack(texture);
            });
    }
    return true;
}

void FeaturedCarousel::carouselTextureLoadedCallBack(engine::Texture2D*) {
    // The scene's loader keeps the texture; the icons read their pictures themselves.
    if (loaded_ >= expected_) return;
    // With six requests, answers one to five stop here and the sixth goes on to build.
    if (++loaded_ < expected_) return;
    buildItems();
    if (onLoaded_) {
        // The scene's continuation may replace this carousel's owner; run it off a copy.
        std::function<void()> done = std::move(onLoaded_);
        onLoaded_ = nullptr;
        done();
    }
}

std::vector<std::string> FeaturedCarousel::featuredIds() const {
    if (!lobby_) return {};
    std::vector<std::string> ids = lobby_->getCarouselCategories();
    if (ids.size() > kMaximumItems) ids.resize(kMaximumItems);
    return ids;
}

void FeaturedCarousel::buildItems() {
    if (!lobby_ || !strip_) return;
    std::vector<RefPtr<engine::Node>> items;
    for (const std::string& id : featuredIds()) {
        // An icon that cannot be made is skipped, so the carousel may get fewer items than there
        // were requests.
        RefPtr<StoreIcon> icon = StoreIcon::createBig(id);
        if (icon) items.emplace_back(icon);
    }
    carousel_.build(strip_, std::move(items),
                    featuredCarouselLayout(strip_->getContentSize().height));
}

bool FeaturedCarousel::isOnStrip(engine::Vec2 point) const {
    if (!strip_) return false;
    const engine::Vec2 p = strip_->convertToNodeSpace(point);
    // Only the height is tested; x is left out, so the strip counts as endless sideways.
    return p.y >= 0 && p.y <= strip_->getContentSize().height;
}

bool FeaturedCarousel::touchBegan(const engine::Touch& touch) {
    swiping_ = isBuilt() && isOnStrip(touch.getLocation());
    return swiping_;
}

void FeaturedCarousel::touchMoved(const engine::Touch& touch) {
    if (swiping_) carousel_.swipe(touch);
}

std::optional<std::string> FeaturedCarousel::onTouchCarouselCategoryIcon(
    const engine::Touch& touch) {
    swiping_ = false;
    // A moving carousel ignores the release, so a tap cannot pick an icon that is still sliding.
    if (!isBuilt() || carousel_.isMoving() || !isOnStrip(touch.getLocation())) return std::nullopt;
    const engine::Vec2 p = strip_->convertToNodeSpace(touch.getLocation());
    if (carousel_.tapAt(p) != Carousel::Tap::Centre) return std::nullopt;
    auto* icon = dynamic_cast<StoreIcon*>(carousel_.getCentreItem());
    if (!icon) return std::nullopt;
    return icon->getId();
}

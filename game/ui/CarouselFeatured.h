#pragma once
// The featured carousel of the lobby and the store: the big store icons of the catalogue's
// carousel categories on the strip picture, built once all their thumbnails have loaded.
//
// The scene owns one, gives it its texture loader (MenuScene::loadTextureAsync, so the textures
// leave the cache with the scene) and forwards the touches that concern the strip.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/event/Touch.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Sprite.h"
#include "game/ui/Carousel.h"
#include "game/ui/RequestToken.h"

class Lobby;

class FeaturedCarousel {
  public:
    static constexpr char kStripFile[] = "featured_bg.webp";
    // The catalogue is outside input: past this many featured categories the strip shows the
    // first ones only, as each big icon holds a composed picture of its own.
    static constexpr std::size_t kMaximumItems = 20;
    using TextureLoader =
        std::function<void(const std::string& file, std::function<void(engine::Texture2D*)> done)>;

    FeaturedCarousel();
    ~FeaturedCarousel();
    FeaturedCarousel(const FeaturedCarousel&) = delete;
    FeaturedCarousel& operator=(const FeaturedCarousel&) = delete;

    // The strip, anchored at its lower left corner, added to `parent` at `position`. Null when
    // the picture cannot be read.
    engine::Sprite* createStrip(engine::Node* parent, engine::Vec2 position, int zOrder = 0);
    engine::Sprite* getStrip() const { return strip_; }

    // Requests every carousel category's thumbnail at once. False, with nothing requested, when
    // there is no catalogue, fewer than five carousel categories or no strip; the scene does not
    // wait then. `onLoaded` runs once all requests have answered, after the carousel is built
    // (it stays unbuilt when the icons cannot be made).
    bool createCarouselAsync(Lobby& lobby, TextureLoader load, std::function<void()> onLoaded);
    // One answer; a failed load (null) counts as done so that the carousel still completes.
    void carouselTextureLoadedCallBack(engine::Texture2D* texture);

    int getExpected() const { return expected_; }
    int getLoaded() const { return loaded_; }
    bool isBuilt() const { return carousel_.isBuilt(); }
    Carousel& carousel() { return carousel_; }

    // ---- touches, in scene coordinates
    // Whether the point lies on the strip (between its lower and upper edges).
    bool isOnStrip(engine::Vec2 point) const;
    // A touch beginning on the strip while built: true, and the swipe may follow.
    bool touchBegan(const engine::Touch& touch);
    // The swipe rule of a touch that began on the strip.
    void touchMoved(const engine::Touch& touch);
    // A release on the strip while built and not moving: the centre icon's category id when the
    // touch is on it; otherwise the carousel slides towards the touched side.
    std::optional<std::string> onTouchCarouselCategoryIcon(const engine::Touch& touch);

  private:
    // The catalogue's carousel categories, at most kMaximumItems of them.
    std::vector<std::string> featuredIds() const;
    void buildItems();

    Lobby* lobby_ = nullptr;
    engine::Sprite* strip_ = nullptr;
    Carousel carousel_;
    std::function<void()> onLoaded_;
    int expected_ = 0;
    int loaded_ = 0;
    bool swiping_ = false;
    engine::RefPtr<RequestToken> requests_ = RequestToken::create();
};

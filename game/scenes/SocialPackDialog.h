#pragma once

// The social pack's dialog of category browsing: the pack's pictures in a dialog carousel, the
// Facebook login button and "no thanks". Built hidden, once, by a scene whose player has not yet
// logged in. Each opening asks for the pack's thumbnails again; each closing drops them from the
// texture cache, and answers that belong to an earlier opening (or come after the closing) count
// for nothing.

#include <functional>
#include <vector>

#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/event/Touch.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Label.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "game/ui/Carousel.h"
#include "game/ui/DialogOverlay.h"
#include "game/ui/RequestToken.h"

class SocialPackDialog {
  public:
    static constexpr int kDialog = 5;
    static constexpr int kZOrder = 3;
    static constexpr float kCarouselY = 470;
    static constexpr float kZoomedScale = 1.2f;
    static constexpr float kZoomSeconds = 0.1f;
    static constexpr char kButtonSound[] = "Guess_ButtonClick";

    struct Hooks {
        // Touches do nothing while the scene says no.
        std::function<bool()> ready;
        // The login button was released.
        std::function<void()> login;
        // The dialog has just closed (by a touch, the back key or the scene).
        std::function<void()> closed;
    };

    SocialPackDialog();
    ~SocialPackDialog();
    SocialPackDialog(const SocialPackDialog&) = delete;
    SocialPackDialog& operator=(const SocialPackDialog&) = delete;

    // False when the art or the font is missing.
    bool build(engine::Node* scene, const engine::Size& visibleSize, Hooks hooks);
    bool isBuilt() const { return overlay_.getBox() != nullptr; }

    void show();
    void hide(bool animated);
    bool isShown() const { return overlay_.isShown(); }

    DialogOverlay& overlay() { return overlay_; }
    Carousel& carousel() { return carousel_; }
    // Thumbnails answered for the current opening.
    int getPreviewLoaded() const { return previewLoaded_; }
    const std::vector<engine::RefPtr<engine::Texture2D>>& getPreviewTextures() const {
        return previews_;
    }
    engine::Label* getTitle() const { return title_; }
    engine::Label* getText() const { return text_; }
    engine::Sprite* getLoginButton() const { return loginButton_; }
    engine::Sprite* getNoThanksButton() const { return noThanksButton_; }
    engine::Node* getCarouselArea() const { return carouselArea_; }

  private:
    bool buildContent();
    engine::Label* addLabel(const std::string& text, float size, engine::Color3B color,
                            engine::Vec2 position);
    engine::Sprite* addButton(const char* frame, const std::string& text, engine::Vec2 position);
    void attachCarouselTouch();
    void requestPreviews();
    void onPreview(engine::Texture2D* texture);
    void buildCarousel();
    void onCarouselReleased(const engine::Touch& touch);
    void dropPreviews();

    Hooks hooks_;
    DialogOverlay overlay_;
    Carousel carousel_;
    engine::Label* title_ = nullptr;
    engine::Label* text_ = nullptr;
    engine::Sprite* loginButton_ = nullptr;
    engine::Sprite* noThanksButton_ = nullptr;
    engine::Node* carouselArea_ = nullptr;
    std::vector<engine::RefPtr<engine::Texture2D>> previews_;
    int previewLoaded_ = 0;
    float swipeStartX_ = 0;
    // One per opening; null while closed.
    engine::RefPtr<RequestToken> opening_;
    // Lives as long as the dialog.
    engine::RefPtr<RequestToken> alive_ = RequestToken::create();
};

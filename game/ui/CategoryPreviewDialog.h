#pragma once

// The dialog in which the player looks at a catalogue category before taking it: its title, its
// fifteen puzzle pictures in a dialog carousel (downloaded first when they are not on the device)
// and a fetch button that adds the category to the collection and opens its download scene in
// place of every scene on the stack. The lobby and the store host it with the menu layout, the
// game scene with the layout of its weekly category offer. The hosting scene keeps one as a
// member (or in a node it owns), builds it once with populate and opens it with show.
//
// Every opening has its own generation: pictures that an earlier opening asked for never count
// toward a later one, and their textures go back out of the cache. A batch of thumbnails that
// ends with pictures missing, or a category with nowhere to fetch them from, shows the
// no-internet message and turns the fetch button into "try again". Main thread only.

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "engine/event/EventListenerCustom.h"
#include "engine/event/Touch.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Label.h"
#include "engine/scene/Node.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"
#include "game/ui/Carousel.h"
#include "game/ui/DialogOverlay.h"
#include "game/ui/RequestToken.h"

// Where the elements stand, in box coordinates; the menus and the game scene differ.
struct CategoryPreviewLayout {
    DialogOverlayLayout overlay;
    float carouselY = 450;
    float titleY = 640, titleSize = 42;
    // The game scene's offer: a fixed title over a line that names the category.
    bool offerText = false;
    float textY = 565, textSize = 20;
    float fetchY = 220, fetchLabelSize = 30;
    float noThanksY = 115, noThanksLabelSize = 28;
};
CategoryPreviewLayout menuPreviewLayout();
CategoryPreviewLayout gameOfferLayout();

// What the dialog needs from its host. Both may be empty.
struct CategoryPreviewHost {
    // The dialog's buttons are inert while this says no (the store before it is ready).
    std::function<bool()> isReady;
    // Told after the dialog closed, whichever way.
    std::function<void()> closed;
};

class CategoryPreviewDialog {
  public:
    static constexpr int kPictureCount = 15;
    static constexpr char kFetchCaptionKey[] = "get_it";
    static constexpr char kRetryCaptionKey[] = "try_again";
    static constexpr char kFailureMessageKey[] = "no_internet_msg1";

    enum class State { Closed, Downloading, Loading, Ready, Failed };

    CategoryPreviewDialog() = default;
    ~CategoryPreviewDialog();
    CategoryPreviewDialog(const CategoryPreviewDialog&) = delete;
    CategoryPreviewDialog& operator=(const CategoryPreviewDialog&) = delete;

    // Builds the hidden dialog into `scene` (screen-sized) and starts listening to the thumbnail
    // announcements. False when the package lacks the art or it was built already.
    bool populate(engine::Node* scene, const engine::Size& visibleSize,
                  const CategoryPreviewLayout& layout, CategoryPreviewHost host = {});

    // Opens the dialog for a catalogue category, or starts over when it is open.
    void show(const std::string& categoryId);
    // Closes it (nothing when closed) and drops the pictures' textures from the texture cache.
    void hide();
    // Adds the previewed category to the collection and opens its download scene; once per
    // opening, and only when its fifteen pictures are on the device.
    void fetch();

    bool isShown() const { return state_ != State::Closed; }
    State getState() const { return state_; }
    const std::string& getCategory() const { return categoryId_; }
    // Pictures of the current opening that finished loading.
    int getLoadedCount() const { return loaded_; }
    bool isFetchStarted() const { return fetchStarted_; }

    // ---- the elements, for the host and tests
    DialogOverlay& overlay() { return overlay_; }
    Carousel& carousel() { return carousel_; }
    engine::Node* getSwipeArea() const { return swipeArea_; }
    engine::Sprite* getProgressFrame() const { return progressFrame_; }
    engine::ProgressTimer* getProgressBar() const { return progressBar_; }
    engine::Label* getTitle() const { return title_; }
    engine::Label* getText() const { return text_; }
    engine::Sprite* getFetchButton() const { return fetchButton_; }
    engine::Label* getFetchLabel() const { return fetchLabel_; }
    engine::Sprite* getNoThanksButton() const { return noThanksButton_; }

  private:
    void startOpening();
    void onThumbnailsAnnounced(engine::EventCustom* event);
    void loadPictures();
    void onPictureLoaded(unsigned generation, const std::string& key, engine::Texture2D* texture);
    void buildCarousel();
    void fail();
    void releaseTextures();
    void onFetchButton();
    void onSwipeReleased(const engine::Touch& touch);
    bool isReady() const;
    void setFetchCaption(const char* key);

    CategoryPreviewHost host_;
    CategoryPreviewLayout layout_;
    DialogOverlay overlay_;
    Carousel carousel_;
    engine::RefPtr<engine::EventListenerCustom> announcements_;
    // Handed (weakly) to every picture request; renewed never, the dialog going drops it.
    engine::RefPtr<RequestToken> token_ = RequestToken::create();

    State state_ = State::Closed;
    std::string categoryId_;
    unsigned generation_ = 0;
    int loaded_ = 0;
    bool fetchStarted_ = false;
    float touchStartX_ = 0;
    // The cache keys of the pictures this opening loaded.
    std::vector<std::string> pictureKeys_;

    engine::Node* swipeArea_ = nullptr;
    engine::Sprite* progressFrame_ = nullptr;
    engine::ProgressTimer* progressBar_ = nullptr;
    engine::Label* title_ = nullptr;
    engine::Label* text_ = nullptr;
    engine::Sprite* fetchButton_ = nullptr;
    engine::Label* fetchLabel_ = nullptr;
    engine::Sprite* noThanksButton_ = nullptr;
};

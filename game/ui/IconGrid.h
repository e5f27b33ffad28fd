#pragma once
// The three-column icon grid of the menus (store tabs, category browsing, puzzle selection,
// create-your-own): one place-holder per slot at once, then the icons one by one in list order
// as their thumbnails load, one request outstanding at a time. When the content is taller than
// the visible area it scrolls vertically with a thin scroll bar that shows while dragging.
//
// The scene owns the grid, builds it with its geometry and colours, gives it the texture loader
// (MenuScene::loadTextureAsync), the thumbnail path and the icon maker of its kind, and forwards
// its content touches (attachContentTouch) to touchBegan/Moved/Ended.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/event/Touch.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Layer.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Node.h"
#include "game/ui/RequestToken.h"

struct IconGridLayout {
    // Upper edge of the visible area, in the grid layer's coordinates (the layer sits at (0, 0)
    // when not scrolled), and the lower edge in the scene.
    float gridTop = 0;
    float gridBottom = 0;
    engine::Color4B trackColour{0, 0, 0, 255};
    engine::Color4B thumbColour{255, 255, 255, 255};
    // Slots before the list's first entry, kept for tiles the scene places itself.
    std::size_t firstSlot = 0;
};

class IconGrid {
  public:
    static constexpr char kPlaceHolderFile[] = "puzzles/place_holder.png";
    static constexpr int kColumns = 3;
    static constexpr float kRowPitch = 202;
    static constexpr float kFixedPitch = 206.5f;
    static constexpr float kScrollingPitch = 201.5f;
    // Units of vertical movement from the touch's start before a drag scrolls.
    static constexpr float kScrollStart = 5;

    using TextureLoader =
        std::function<void(const std::string& file, std::function<void(engine::Texture2D*)> done)>;
    // The thumbnail file of list entry `index`, and the icon made for it once it is in (null
    // when it cannot be made: the slot keeps its place-holder).
    using ThumbnailPath = std::function<std::string(std::size_t index)>;
    using IconMaker = std::function<engine::RefPtr<engine::Node>(std::size_t index)>;

    IconGrid();
    ~IconGrid();
    IconGrid(const IconGrid&) = delete;
    IconGrid& operator=(const IconGrid&) = delete;

    // The grid layer (and the scroll bar when the content is taller than the visible area) added
    // to `scene` for `count` slots. False with a null scene or a grid top below its bottom.
    bool build(engine::Node* scene, const IconGridLayout& layout, std::size_t count,
               int zOrder = 0);
    // One place-holder per slot, scaled to show 172 units wide.
    void populatePlaceHolderIcons();
    // Starts filling the grid: the thumbnails one after another, each followed by its icon.
    // `onComplete` runs when the last icon is in (at once for an empty list). A failed thumbnail
    // still counts as done, so the grid always completes.
    void loadIconsAsync(TextureLoader load, ThumbnailPath path, IconMaker make,
                        std::function<void()> onComplete);
    // Builds the grid again for `count` slots with every icon made at once (their thumbnails
    // are in the texture cache by then), keeping the scroll position as far as the new content
    // allows. Loads still pending are dropped and a grid still loading counts as complete.
    // False before a first build.
    bool rebuildAtOnce(std::size_t count, IconMaker make);

    // Every icon made now, without waiting for thumbnails (a rebuild of a grid whose pictures are
    // in the texture cache). Completes the grid.
    void populateIconsAtOnce(IconMaker make);

    // ---- geometry
    std::size_t getCount() const { return count_; }
    // The slot of list entry `index`.
    std::size_t slotOf(std::size_t index) const { return firstSlot_ + index; }
    engine::Vec2 slotCentre(std::size_t slot) const;
    float getContentHeight() const { return contentHeight_; }
    float getViewport() const { return viewport_; }
    float getPitch() const { return pitch_; }
    bool isScrollable() const { return scrollable_; }
    float getMinimumScroll() const { return 0; }
    float getMaximumScroll() const { return maximumScroll_; }

    // ---- nodes and progress
    engine::Layer* getGridLayer() const { return gridLayer_; }
    // Null when the grid does not scroll.
    engine::LayerColor* getScrollBar() const { return track_; }
    engine::LayerColor* getScrollThumb() const { return thumb_; }
    float getThumbTop() const { return thumbTop_; }
    const std::vector<engine::Node*>& getPlaceHolders() const { return placeHolders_; }
    // Icon of each list entry made so far (null where it could not be made).
    const std::vector<engine::Node*>& getIcons() const { return icons_; }
    std::size_t getLoaded() const { return loaded_; }
    bool isComplete() const { return loaded_ >= count_; }
    bool isScrolling() const { return scrolling_; }

    // ---- touches (the first touch of each event, scene coordinates)
    void touchBegan(const engine::Touch& touch);
    void touchMoved(const engine::Touch& touch);
    // The list index of the icon tapped, or nothing after a drag or off every icon. The scene
    // excludes the areas above the grid itself before asking.
    std::optional<std::size_t> touchEnded(const engine::Touch& touch);
    void touchCancelled();

  private:
    void buildScrollBar(engine::Node* scene, const IconGridLayout& layout);
    void requestNext();
    void placeIcon(const engine::RefPtr<engine::Node>& icon);
    void onThumbnail(engine::Texture2D* texture);
    void scrollTo(float y);
    float thumbYFor(float gridY) const;
    void fling();

    // Where build() put the grid, for a rebuild; the scene owns the grid.
    engine::Node* scene_ = nullptr;
    IconGridLayout layout_;
    int zOrder_ = 0;
    engine::Layer* gridLayer_ = nullptr;
    engine::LayerColor* track_ = nullptr;
    engine::LayerColor* thumb_ = nullptr;
    std::size_t count_ = 0;
    std::size_t firstSlot_ = 0;
    float gridTop_ = 0;
    float viewport_ = 0;
    float contentHeight_ = 0;
    float pitch_ = kFixedPitch;
    bool scrollable_ = false;
    float maximumScroll_ = 0;
    float thumbTop_ = 0;

    bool scrolling_ = false;
    float touchStartY_ = 0;
    float lastDeltaY_ = 0;

    std::vector<engine::Node*> placeHolders_;
    std::vector<engine::Node*> icons_;
    std::size_t loaded_ = 0;
    TextureLoader load_;
    ThumbnailPath path_;
    IconMaker make_;
    std::function<void()> onComplete_;
    // Completions of a grid that is gone (or rebuilt) are ignored.
    engine::RefPtr<RequestToken> requests_ = RequestToken::create();
};

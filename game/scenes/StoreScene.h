#pragma once

// The store: the catalogue categories the player does not have yet. Under the top bar, the
// featured carousel on its strip; below it a panel with two tabs, NEW (the catalogue's new
// categories) and ALL (every category not in the collection), each an icon grid that fills
// itself one icon after the other and keeps its own scroll. Touching a category opens its
// preview, whose fetch takes it into the collection and opens its download scene in place of the
// whole stack. Pushed over the scene that opens it (tag SCENE_TAG_STORE) and popped back.
//
// The store is ready once the ALL tab is filled (at once without a catalogue, and at the latest
// kReadyWaitSeconds after it was made, so that a slow fill never keeps the player in): until
// then the tabs switch and the grids scroll, but taps on categories, the back button and the back
// key do nothing.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "game/ui/CarouselFeatured.h"
#include "game/ui/CategoryPreviewDialog.h"
#include "game/ui/IconGrid.h"
#include "game/ui/MenuScene.h"

class StoreScene : public MenuScene {
  public:
    // The strip's lower edge lies this far below the screen's top.
    static constexpr float kStripDrop = 410;
    static constexpr int kStripZOrder = 2;
    static constexpr float kTabWidth = 212, kTabHeight = 97, kTabBarHeight = 107;
    static constexpr float kReadyWaitSeconds = 3;
    static constexpr char kOfflineMessageKey[] = "no_internet_msg2";

    enum class Tab { New = 0, All = 1 };

    static engine::RefPtr<engine::Scene> createScene();
    static engine::RefPtr<StoreScene> create();

    // ---- what the player sees, for tests
    Tab getSelectedTab() const { return selected_; }
    const std::vector<std::string>& getList(Tab tab) const { return page(tab).list; }
    IconGrid& getGrid(Tab tab) { return page(tab).grid; }
    engine::LayerColor* getTabButton(Tab tab) const { return page(tab).button; }
    engine::LayerColor* getUnderline(Tab tab) const { return page(tab).underline; }
    engine::Label* getTabTitle(Tab tab) const { return page(tab).title; }
    // The node that shows the tab's grid (and its scroll bar) while the tab is selected.
    engine::Layer* getTabContent(Tab tab) const { return page(tab).content; }
    engine::LayerColor* getPanel() const { return panel_; }
    float getStripBottom() const { return stripBottom_; }
    // Height of the area under the tabs, where the grids show.
    float getContentHeight() const { return contentHeight_; }
    FeaturedCarousel& getCarousel() { return carousel_; }
    CategoryPreviewDialog& getPreview() { return preview_; }

    // Shows `tab`'s grid in place of the other one; nothing when it is shown already.
    void onTouchTab(Tab tab);
    void showPreviewDialog(const std::string& categoryId);

  protected:
    StoreScene() = default;

    void onBecameVisible() override;

  private:
    struct TabPage {
        std::vector<std::string> list;
        engine::LayerColor* button = nullptr;
        engine::LayerColor* underline = nullptr;
        engine::Label* title = nullptr;
        engine::Layer* content = nullptr;
        IconGrid grid;
    };
    // What a touch's start went to; its moves and its end go there too.
    enum class Target { Strip, Grid };
    struct Gesture {
        Target target;
        Tab tab;
    };

    TabPage& page(Tab tab) { return tabs_[static_cast<std::size_t>(tab)]; }
    const TabPage& page(Tab tab) const { return tabs_[static_cast<std::size_t>(tab)]; }

    bool build();
    void createCarouselAsync();
    bool createTabbedPanel();
    bool createTab(Tab tab, const char* titleKey, float x);
    void populateTabbedCategoriesAsync(Tab tab);
    void paintTab(Tab tab, bool selected);
    bool attachContentTouch();
    void waitBoundedForReady();

    void onContentTouchBegan(const engine::Touch& touch);
    void onContentTouchMoved(const engine::Touch& touch);
    void onContentTouchEnded(const engine::Touch& touch);
    void onContentTouchCancelled();
    void onTouchTabCategoryIcon(const engine::Touch& touch, std::size_t index);

    std::array<TabPage, 2> tabs_;
    Tab selected_ = Tab::New;
    engine::LayerColor* panel_ = nullptr;
    float stripBottom_ = 0;
    float contentHeight_ = 0;
    FeaturedCarousel carousel_;
    CategoryPreviewDialog preview_;
    std::optional<Gesture> gesture_;
};

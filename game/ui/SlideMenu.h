#pragma once

// The side menu that the menu scenes lay over their content: a panel 350 units wide waiting just
// beyond the right edge of the screen, with a dim layer behind it. It slides in from the menu
// button of the top bar or a drag from the right edge; it slides out from its header, a tap on
// the dimmed area, a drag back or the back key. Its rows lead to the lobby, the store and the
// settings (through the routes table) and to the host's achievements, sharing, other apps and
// rating pages.
//
// A scene adds the menu above its top bar (at the z-order its layout says), answers MenuScene's
// isSlideMenuOpen() with isVisible() and disables the menu while one of its own dialogs is open.
// The menu's button area lies over the bar's menu button and takes its taps, so the scene's
// onMenuButton() need not do anything; one that calls showSlideMenu() should check getEnabled().

#include <functional>
#include <optional>

#include "engine/base/Color.h"
#include "engine/event/EventListenerTouch.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/app/Platform.h"
#include "game/app/Routes.h"

// Sizes that change with the screen profile: rows and header band are shorter on the 4:3 screen.
struct SlideMenuLayout {
    float rowPitch;    // height of a row, separator included
    float headerBand;  // height of the panel's header
    static SlideMenuLayout forProfile(PLATFORM profile);
};

class SlideMenu : public engine::LayerColor {
  public:
    // Tags of the touchable parts: the area over the top bar's menu button, the panel header and
    // the nine rows, top to bottom. A row's separator carries ten times the row's tag.
    enum {
        kTagMenuButtonArea = 0,
        kTagHeader = 1,
        kTagHome = 2,
        kTagStore = 3,
        kTagAchievements = 4,
        kTagTwitter = 5,
        kTagFacebook = 6,
        kTagMoreApps = 7,
        kTagRate = 8,
        kTagShare = 9,
        kTagSettings = 10,
    };

    static constexpr float kPanelWidth = 350;
    static constexpr float kPanelOpenX = 290;
    static constexpr float kPanelClosedX = 640;
    static constexpr uint8_t kDimOpenOpacity = 160;
    static constexpr int kDimZOrder = 151;
    static constexpr float kOpenSeconds = 0.25f;
    static constexpr float kCloseSeconds = 0.2f;
    // The wait before the visible flag follows a show or hide, and before an item's scene change.
    static constexpr float kSettleSeconds = 0.2f;

    static constexpr engine::Color3B kPanelColor{39, 48, 61};
    static constexpr engine::Color3B kHeaderColor{46, 56, 71};
    static constexpr engine::Color3B kSeparatorColor{27, 34, 43};
    static constexpr engine::Color3B kPressedColor{255, 174, 0};

    // A full-screen menu for the current visible size and screen profile; null when its art or
    // font is missing. Every scene creates it with dragging enabled.
    static engine::RefPtr<SlideMenu> create(bool dragEnabled);

    virtual bool init(bool dragEnabled);
    virtual bool getEnabled() const { return enabled_; }
    // A scene disables the menu while one of its own dialogs is open: no taps, drags or back key.
    virtual void setEnabled(bool enabled) { enabled_ = enabled; }
    // Open (set a little after the slide in starts, cleared a little after the slide out starts).
    bool isVisible() const { return visible_; }

    void showSlideMenu();
    void hideSlideMenu(bool withSound);

    engine::LayerColor* getDimLayer() const { return dim_; }
    engine::LayerColor* getPanel() const { return panel_; }
    engine::LayerColor* getPanelHeader() const { return header_; }
    engine::Node* getMenuButtonArea() const { return menuButtonArea_; }
    // Row by tag (kTagHome to kTagSettings); null for other tags.
    engine::Node* getItemRow(int tag) const;

    void onEnter() override;

  protected:
    SlideMenu() = default;

  private:
    struct Row {
        engine::Node* node = nullptr;
        engine::Sprite* icon = nullptr;
        engine::Label* label = nullptr;
        engine::LayerColor* separator = nullptr;  // null for the header
    };

    bool build();
    bool addRow(Row& row, engine::Node* parent, int tag, const char* icon, const char* key,
                float fontSize, float height);
    void registerListeners();
    Row* rowFor(int tag);

    // ---- dragging the panel
    bool onSlideMenuTouchBegan(engine::Touch* touch);
    void onSlideMenuTouchMoved(engine::Touch* touch);
    void onSlideMenuTouchEnded(engine::Touch* touch);
    void onSlideMenuTouchCancelled();
    // The end of a drag: the state follows at once, the panel and dim slide over `seconds`.
    void settle(bool open, float seconds);
    // ---- taps on the button area, the header and the rows
    bool onTouchSlideMenuItemBegan(engine::Node* element, engine::Touch* touch);
    void onTouchSlideMenuItems(engine::Node* element, engine::Touch* touch);
    void onBackKey();

    // The panel and the dim move together; `visibleAfter` is set once `delay` has passed.
    void slidePanel(float x, uint8_t dimOpacity, float seconds);
    void setVisibleAfter(bool visible, float delay);
    // Drops a visible flag still waiting to follow a slide.
    void stopVisibleChange();
    void setPressedColours(int tag, bool pressed);
    // `entry` picks the row's destination from the routes table when the change happens; an
    // empty entry (or a null scene) only closes the menu.
    using RouteEntry = Routes::SceneMaker Routes::*;
    void openScene(RouteEntry entry, int sceneTag, bool backToLobby);

    Row rows_[9];
    Row headerRow_;
    engine::LayerColor* header_ = nullptr;
    engine::LayerColor* panel_ = nullptr;
    engine::LayerColor* dim_ = nullptr;
    engine::Node* menuButtonArea_ = nullptr;
    int pressedItemTag_ = engine::Node::kInvalidTag;
    bool enabled_ = true;
    bool visible_ = false;
    // What the visible flag becomes when the running show or hide has settled.
    std::optional<bool> pendingVisible_;
    bool dragEnabled_ = true;
    float dragOffset_ = 0;
    bool dragMoved_ = false;
    std::optional<int> dragTouchId_;
    float visibleHeight_ = 0;
    SlideMenuLayout layout_{};
};

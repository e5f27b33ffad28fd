#pragma once

// The main menu: nine items under the top bar that lead to every part of the game, the featured
// carousel of catalogue categories along the bottom of the two taller screens (its centre icon
// opens the category preview, from which a category is fetched), the create-your-own dialog, a
// small dialog for a player with no puzzles in progress, and the slide menu once the lobby is
// ready. The back key closes what is open, else asks the host whether to leave the game.
//
// The lobby waits for the carousel's thumbnails before it takes touches, but never longer than
// kCarouselWaitSeconds: a thumbnail that never comes must not lock the player out of the menu.

#include <array>
#include <string>

#include "engine/event/Touch.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/scenes/NoPuzzlesDialog.h"
#include "game/ui/CarouselFeatured.h"
#include "game/ui/CategoryPreviewDialog.h"
#include "game/ui/CreateYourOwnDialog.h"
#include "game/ui/DialogOverlay.h"
#include "game/ui/MenuScene.h"
#include "game/ui/SlideMenu.h"

class LobbyScene : public MenuScene {
  public:
    enum Item {
        kActivePuzzles,
        kMyCollection,
        kStore,
        kPuzzleOfTheWeek,
        kCreateYourOwn,
        kAchievements,
        kLeaderboard,
        kMoreApps,
        kSettings,
        kItemCount
    };
    // The item names: each is its picture "lobby_<name>.png" and its label's text key.
    static constexpr std::array<const char*, kItemCount> kItemNames = {
        "active_puzzles",     "my_collection",   "store",
        "puzzle_of_the_week", "create_your_own", "achievements",
        "leaderboard",        "more_apps",       "settings"};

    // GameScene's origin code of the lobby.
    static constexpr int kOriginCode = 4;
    static constexpr int kCarouselZOrder = 2;
    static constexpr int kSlideMenuZOrder = 2;
    static constexpr float kColumnPitch = 206.5f;
    static constexpr float kRowPitch = 202;
    // After a confirmed exit, so that the host's dialog is gone before the game ends.
    static constexpr float kExitDelaySeconds = 0.3f;
    static constexpr float kCarouselWaitSeconds = 5;

    static engine::RefPtr<engine::Scene> createScene();
    static engine::RefPtr<LobbyScene> create();

    ~LobbyScene() override;

    engine::Layer* getMenuLayer() const { return menuLayer_; }
    engine::Sprite* getItem(int index) const;
    // The count badge of item 0 (null with no puzzles in progress) and the "new" badge of item 1.
    engine::Sprite* getActiveBadge() const { return activeBadge_; }
    engine::Label* getActiveBadgeLabel() const { return activeBadgeLabel_; }
    engine::Sprite* getNewBadge() const { return newBadge_; }
    int getActivePuzzlesCount() const { return activePuzzles_; }
    engine::Sprite* getPressedItem() const { return pressed_; }

    // Null until ready (the slide menu comes with readiness).
    SlideMenu* getSlideMenu() const { return slideMenu_; }
    FeaturedCarousel& featured() { return featured_; }
    // Zero without a carousel.
    float getStripHeight() const { return stripHeight_; }
    CategoryPreviewDialog& preview() { return preview_; }
    DialogOverlay& dialogBox() { return dialogBox_; }
    CreateYourOwnDialog& createDialog() { return createDialog_; }
    NoPuzzlesDialog& noPuzzlesDialog() { return noPuzzles_; }
    bool isExitScheduled() const { return exitScheduled_; }

    // What a tap on item `index` does.
    void onMenuItem(int index);
    void showPreviewDialog(const std::string& categoryId);

  protected:
    LobbyScene() = default;
    // The back key with nothing open: the host asks whether to leave the game.
    void goBack() override;
    bool isSlideMenuOpen() const override { return slideMenu_ && slideMenu_->isVisible(); }
    void onBecameVisible() override;

  private:
    bool build();
    bool populateMenuItems();
    bool addBadge(engine::Sprite* item, const std::string& text, float fontSize,
                  engine::Sprite** badge, engine::Label** label);
    bool populateDialogs();
    void createCarouselAsync();
    void onCarouselLoaded();
    void becomeReady();

    // ---- touches
    bool isTakingTouches() const;
    void onTouchBegan(const engine::Touch& touch);
    void onTouchMoved(const engine::Touch& touch);
    void onTouchEnded(const engine::Touch& touch);
    void onTouchCancelled();
    void releasePressedItem();
    // The item whose bounding box holds the world point, or -1.
    int itemAt(engine::Vec2 world) const;
    void onTouchMenuItem(engine::Vec2 world);

    // ---- ways out
    void showActivePuzzles();
    void showUserPuzzleCollection();
    void showWeeklyPuzzles();
    void showStore();
    void showSettings();
    void callHost(void (*call)());
    void confirmExit();

    engine::Layer* menuLayer_ = nullptr;
    std::array<engine::Sprite*, kItemCount> items_{};
    engine::Sprite* activeBadge_ = nullptr;
    engine::Label* activeBadgeLabel_ = nullptr;
    engine::Sprite* newBadge_ = nullptr;
    int activePuzzles_ = 0;
    float menuHeight_ = 0;

    // The content touch (one finger) was taken while the menu took touches; its press and its
    // last vertical movement.
    bool touchTaken_ = false;
    engine::Sprite* pressed_ = nullptr;
    float lastDeltaY_ = 0;
    bool touchOnStrip_ = false;

    FeaturedCarousel featured_;
    float stripHeight_ = 0;
    CategoryPreviewDialog preview_;
    DialogOverlay dialogBox_;
    CreateYourOwnDialog createDialog_;
    NoPuzzlesDialog noPuzzles_;
    SlideMenu* slideMenu_ = nullptr;
    bool exitScheduled_ = false;
};

#pragma once

// Category browsing: the player's categories as a scrolling grid of category icons. A tap marks
// the category seen and leads on: to the download scene for a fetched category whose pictures
// are not on the device, to the social pack (its puzzles after a Facebook login, otherwise the
// social pack dialog), to the create-your-own scene or to the category's puzzles. Back leads to
// the lobby. Every destination comes from the routes table; an empty entry leaves the player here.

#include <cstddef>
#include <string>
#include <vector>

#include "engine/scene/Scene.h"
#include "game/scenes/SocialPackDialog.h"
#include "game/ui/IconGrid.h"
#include "game/ui/MenuScene.h"
#include "game/ui/SlideMenu.h"

class PuzzleCategoryScene : public MenuScene {
  public:
    static constexpr int kSlideMenuZOrder = 2;
    // The wait between a login's closing of the dialog and the social pack's puzzles.
    static constexpr float kAfterLoginSeconds = 0.2f;

    static engine::RefPtr<engine::Scene> createScene();
    static engine::RefPtr<PuzzleCategoryScene> create();

    // Category ids in display order.
    const std::vector<std::string>& getList() const { return list_; }
    const std::string& getCategoryId() const { return categoryId_; }
    IconGrid& getGrid() { return grid_; }
    // Null until the icons are in.
    SlideMenu* getSlideMenu() const { return slideMenu_; }
    // Not built when the player had logged in before the scene was made.
    SocialPackDialog& getSocialDialog() { return social_; }
    bool isSocialDialogShown() const { return social_.isShown(); }

    // What a tap on the icon of `categoryId` does.
    void openCategory(const std::string& categoryId);
    void showSocialPack();

  protected:
    PuzzleCategoryScene() = default;

    void goBack() override { callLobbyScene(); }
    bool isSlideMenuOpen() const override { return slideMenu_ && slideMenu_->isVisible(); }
    void onBecameVisible() override;

  private:
    bool build();
    void sortCategoryIcons();
    bool populateCategoryIconsAsync();
    bool attachGridTouch();
    void onIconsLoaded();
    void onTouchCategoryIcon(const engine::Touch& touch, std::size_t index);

    void callPuzzleSelectScene();
    void downloadPuzzleData(const std::string& categoryId);
    void callLobbyScene();

    void onSocialDialogClosed();
    void startLogin();
    void fbLogined();

    std::vector<std::string> list_;
    std::string categoryId_;
    IconGrid grid_;
    SlideMenu* slideMenu_ = nullptr;
    SocialPackDialog social_;
    // The login answer names no asker: only a login this scene started, with its dialog still
    // open, leads anywhere.
    bool loginAsked_ = false;
};

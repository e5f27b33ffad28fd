#pragma once

// The player's own puzzles: the create tile in the first slot of the grid, then every puzzle
// made from a photo and not deleted, in the order of the puzzle lists (saved games first). The
// create tile opens the create-your-own dialog; a puzzle opens the difficulty or progress dialog.
// A long press on a puzzle shows the delete badges; a tap on a badge asks the host to confirm.

#include <vector>

#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/ui/CreateYourOwnDialog.h"
#include "game/ui/DifficultyDialog.h"
#include "game/ui/IconGrid.h"
#include "game/ui/MenuScene.h"

class CYOPuzzleSelectScene : public MenuScene {
  public:
    // GameScene's origin code of this scene.
    static constexpr int kOriginCode = 5;
    // A touch held this long on a puzzle toggles the delete badges.
    static constexpr float kLongPressSeconds = 0.5f;
    static constexpr int kBadgeTag = 1;

    static engine::RefPtr<engine::Scene> createScene();
    static engine::RefPtr<CYOPuzzleSelectScene> create();

    // Own puzzle indices in display order.
    const std::vector<int>& getPuzzleList() const { return list_; }
    IconGrid& grid() { return grid_; }
    engine::Sprite* getCreateTile() const { return createTile_; }
    DifficultyDialog& dialogs() { return dialogs_; }
    CreateYourOwnDialog& createDialog() { return createDialog_; }
    bool isDeleteMode() const { return deleteMode_; }
    int getSelectedPuzzle() const { return selected_; }
    // The delete badge of list entry `index`'s icon (null when it has none).
    engine::Node* getBadge(std::size_t index) const;

    void showCreateYourOwnDialog();
    void deletePuzzleIcon(int index);

    void update(float dt) override;

  protected:
    CYOPuzzleSelectScene() = default;
    void goBack() override;
    void onBecameVisible() override;

  private:
    bool build();
    void sortPuzzleIcons();
    // The grid for the list, its create tile, and the icons (at once, or as thumbnails load).
    bool buildGrid(bool iconsAtOnce);
    engine::RefPtr<engine::Node> makeIcon(std::size_t index);
    void onTap(engine::Touch& touch);
    void setDeleteMode(bool on);
    void askToDelete(int index);
    void reloadPuzzleIcons();

    std::string categoryId_;
    std::vector<int> list_;
    IconGrid grid_;
    DifficultyDialog dialogs_;
    CreateYourOwnDialog createDialog_;
    engine::Sprite* createTile_ = nullptr;
    int selected_ = 0;
    bool deleteMode_ = false;
    // Time with a finger down, and when the touch being followed began.
    double clock_ = 0;
    double touchBegan_ = 0;
};

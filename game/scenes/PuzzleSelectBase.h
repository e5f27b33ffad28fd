#pragma once

// What the three puzzle selection scenes share (a category's puzzles, the puzzles in progress,
// the weekly puzzles): the top bar, a scrolling icon grid under it that shows place-holders at
// once and then the icons one thumbnail at a time in display order, the difficulty / progress /
// warning dialogs for the puzzle tapped, and the slide menu once every icon is in. Until then
// taps, the back button, the back key and the dialog buttons do nothing; the grid already
// scrolls.
//
// A variant says which puzzles it lists and in what order (collectPuzzles), which cannot be
// opened, what its origin code for the game scene is and where going back leads.

#include <cstddef>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/event/Touch.h"
#include "engine/scene/Node.h"
#include "game/scenes/PuzzleOrder.h"
#include "game/ui/DifficultyDialog.h"
#include "game/ui/IconGrid.h"
#include "game/ui/MenuScene.h"
#include "game/ui/SlideMenu.h"

class PuzzleSelectBase : public MenuScene {
  public:
    static constexpr int kSlideMenuZOrder = 2;
    static constexpr engine::Color4B kTrackColour{43, 43, 43, 255};
    static constexpr engine::Color4B kThumbColour{255, 174, 4, 255};
    static constexpr char kLockFrame[] = "wp_lock.png";

    // Lists the puzzles again and rebuilds every icon at once from the texture cache, keeping
    // the scroll position (a shorter list has fewer rows). The warning dialog calls it after a
    // saved game was dropped.
    void reloadPuzzleIcons();

    const std::vector<PuzzleRef>& getList() const { return list_; }
    // The category the dialogs act on, and the puzzle last tapped in it (0 before any).
    const std::string& getCategoryId() const { return categoryId_; }
    int getSelectedPuzzle() const { return selected_; }
    int getOriginCode() const { return originCode_; }
    const IconGrid& getGrid() const { return grid_; }
    DifficultyDialog& getDialogs() { return dialogs_; }
    // Null until every icon is in.
    SlideMenu* getSlideMenu() const { return slideMenu_; }

  protected:
    PuzzleSelectBase() = default;
    ~PuzzleSelectBase() override;

    // The frame, the grid of collectPuzzles() with its place-holders, the first thumbnail
    // request and the dialogs. `categoryId` is what the dialogs act on until a tap says
    // otherwise. False when a part cannot be built.
    bool initSelection(const std::string& categoryId, int originCode);

    // The puzzles to show, in display order.
    virtual std::vector<PuzzleRef> collectPuzzles() const = 0;
    // A puzzle that shows the lock and ignores taps.
    virtual bool isLocked(const PuzzleRef&) const { return false; }
    // Called whenever the list is (re)collected, with whether it is empty.
    virtual void showEmptyState(bool) {}

    bool isSlideMenuOpen() const override;
    // Back to the lobby of the routes table, asking the host for a fullscreen advertisement on
    // the way; without a lobby the scene pops itself, and no advertisement is asked for.
    void goBackToLobbyWithAd();

  private:
    engine::RefPtr<engine::Node> makeIcon(std::size_t slot) const;
    void onAllIconsIn();
    void onGridReleased(const engine::Touch& touch);
    void onTouchPuzzleIcon(std::size_t slot);

    IconGrid grid_;
    DifficultyDialog dialogs_;
    std::vector<PuzzleRef> list_;
    std::string categoryId_;
    int selected_ = 0;
    int originCode_ = 0;
    SlideMenu* slideMenu_ = nullptr;
    // The dialogs open on the category's own picture, read into the texture cache at creation;
    // it leaves the cache with the scene unless it was there before.
    std::string categoryPictureKey_;
};

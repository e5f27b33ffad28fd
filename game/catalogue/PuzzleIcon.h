#pragma once

// The icon of one puzzle in the puzzle lists: its rounded thumbnail with the drop shadow, a
// plate of five stars once it has been completed, and a badge with the share of pieces placed
// while a game of it is saved. Composed once into a texture at creation; a scene rebuilds the
// icon when the stars or the saved game change.

#include <string>

#include "engine/base/Ref.h"
#include "engine/scene/Sprite.h"

class PuzzleIcon : public engine::Sprite {
  public:
    static constexpr int kMaxStars = 5;
    static constexpr float kBadgeFontSize = 13;

    // Null when the icon cannot be composed.
    static engine::RefPtr<PuzzleIcon> create(const std::string& categoryId, int index);

    virtual bool init(const std::string& categoryId, int index);
    int getId() const { return index_; }
    const std::string& getCategoryId() const { return categoryId_; }

    // The puzzle's records, as GameHelper keeps them.
    int getStar() const;
    bool isPuzzleStateSaved() const;
    int getSavedPercenatgePlaced() const;

  protected:
    PuzzleIcon() = default;
    using engine::Sprite::init;

  private:
    engine::RefPtr<engine::Sprite> createStarPlate(int stars) const;

    int index_ = 0;
    std::string categoryId_;
};

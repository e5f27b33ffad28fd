#pragma once

// The weekly puzzle's offer of the category its picture comes from: prepared when the puzzle
// loads, shown after the completion stars through the dialog that its host sets, closed by the
// back key or by the dialog itself.

#include <functional>
#include <string>

class WeeklyCategoryOffer {
  public:
    struct Dialog {
        std::function<void(const std::string& categoryId)> show;
        std::function<void()> hide;
    };
    void setDialog(Dialog dialog) { dialog_ = std::move(dialog); }

    // Only this week's puzzle offers, only online (offline the dialog would wait on thumbnails
    // that never come), and only a category the player has not collected yet and the catalogue
    // still lists.
    void prepare(const std::string& categoryId, int puzzleIndex);
    // Empty when there is nothing to offer.
    const std::string& getCategory() const { return category_; }

    // Stops the music and opens the dialog, once; nothing without a category or a dialog.
    void show();
    void hide();
    bool isShown() const { return shown_; }

  private:
    Dialog dialog_;
    std::string category_;
    bool shown_ = false;
};

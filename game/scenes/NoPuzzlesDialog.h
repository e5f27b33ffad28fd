#pragma once

// The lobby's small dialog for a player with no puzzles in progress: two lines of text, a button
// to the collection and one that closes it. An overlay of its own over the lobby, darker than
// the other dialog boxes.

#include <functional>

#include "engine/base/Math.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "game/ui/DialogOverlay.h"

class NoPuzzlesDialog {
  public:
    static constexpr uint8_t kDimOpacity = 171;
    static constexpr int kZOrder = 3;
    // Its number in its own box.
    static constexpr int kDialog = 1;

    struct Hooks {
        std::function<bool()> isReady;
        // The collection button.
        std::function<void()> openCollection;
    };

    NoPuzzlesDialog() = default;
    NoPuzzlesDialog(const NoPuzzlesDialog&) = delete;
    NoPuzzlesDialog& operator=(const NoPuzzlesDialog&) = delete;

    // Builds the hidden dialog into `scene` (screen-sized). False when the art is missing.
    bool build(engine::Node* scene, const engine::Size& visibleSize, Hooks hooks);

    void show();
    void hide();
    bool isShown() const { return overlay_.isShown(); }

    DialogOverlay& overlay() { return overlay_; }
    engine::Sprite* getCollectionButton() const { return collectionButton_; }
    engine::Sprite* getGoBackButton() const { return goBackButton_; }

  private:
    engine::Sprite* addButton(const char* frame, const char* key, float labelSize, float y,
                              std::function<void()> released);

    Hooks hooks_;
    DialogOverlay overlay_;
    float centreX_ = 0;
    engine::Sprite* collectionButton_ = nullptr;
    engine::Sprite* goBackButton_ = nullptr;
};

#pragma once

// The card that celebrates a solved puzzle: a dimmer over the game, the finished picture on a
// drop-shadow frame, one to five stars that fall onto the card one after another (each with a
// sparkling trail and its own sound), and a continue button. The game scene builds it hidden
// when the puzzle is solved; show() reveals it and starts the trails. The game scene adds it above
// everything else of the game.

#include <functional>
#include <vector>

#include "engine/render/Texture2D.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"

class CompletionCard : public engine::Layer {
  public:
    // Node tags on the card: trail i is tag i, star i is tag kStarTag + i.
    static constexpr int kStarTag = 5;
    static constexpr int kContinueButtonTag = 3;
    static constexpr int kMaxStars = 5;

    // When star i starts to fall after show() (it lands kStarFallDuration later).
    static float starDropDelay(int i) { return 0.3f + 0.3f * float(i); }
    static constexpr float kStarFallDuration = 0.6f;

    // `picture` is the puzzle's whole picture, `stars` clamped to 1..5, `visible` the visible
    // size. Null when the card's art cannot be had.
    static engine::RefPtr<CompletionCard> create(const engine::RefPtr<engine::Texture2D>& picture,
                                                 int stars, const engine::Size& visible,
                                                 std::function<void()> onContinue);

    // Fades the card in, lets the stars fall, and plays the music's end and the star sounds.
    void show();
    bool isShown() const { return shown_; }

    int getStarCount() const { return stars_; }
    engine::LayerColor* getDimmer() const { return dimmer_.get(); }
    engine::Sprite* getCard() const { return card_.get(); }
    engine::Sprite* getContinueButton() const { return continueButton_.get(); }
    // The picture's credit line under it; null when the picture has none.
    engine::Label* getCredit() const { return credit_.get(); }
    engine::Node* getStar(int i) const;
    engine::Node* getTrail(int i) const;
    // Where the stars start and where they land, in the card's coordinates.
    engine::Vec2 getStarStart(int i) const;
    engine::Vec2 getStarEnd(int i) const;

  protected:
    CompletionCard() = default;
    bool initCard(const engine::RefPtr<engine::Texture2D>& picture, int stars,
                  const engine::Size& visible, std::function<void()> onContinue);

  private:
    void addContinueButton();
    void addTrail(int i);
    void dropStar(int i);

    int stars_ = 1;
    bool shown_ = false;
    bool continuePressed_ = false;
    std::function<void()> onContinue_;
    engine::Size visible_;
    engine::RefPtr<engine::LayerColor> dimmer_;
    engine::RefPtr<engine::Sprite> card_;
    engine::RefPtr<engine::Sprite> continueButton_;
    engine::RefPtr<engine::Label> continueLabel_;
    engine::RefPtr<engine::Label> credit_;
    std::vector<engine::Vec2> starStarts_;
};

/*
 * Builds the box with two text lines and two buttons on a DialogOverlay, which does the showing,
 * hiding and button handling. build must run before show; the hooks are kept in the object and
 * read at each press, so they must stay valid as long as the dialog does.
 */
#include "game/scenes/NoPuzzlesDialog.h"

#include <utility>

#include "game/app/GameText.h"
#include "game/app/MivoGame.h"

using engine::RefPtr;

namespace {

constexpr engine::Size kBoxSize{568, 632};
constexpr engine::Vec2 kCloseButton{510, 575};
constexpr engine::Color3B kBlack{0, 0, 0};
constexpr engine::Color3B kWhite{255, 255, 255};

struct Text {
    const char* key;
    float size;
    float y;
};
constexpr Text kTexts[] = {{"no_puzzles_text1", 38, 480}, {"no_puzzles_text2", 28, 365}};

}  // namespace

bool NoPuzzlesDialog::build(engine::Node* scene, const engine::Size& visibleSize, Hooks hooks) {
    hooks_ = std::move(hooks);
    DialogOverlayLayout layout;
    layout.dimZOrder = kZOrder;
    layout.boxZOrder = kZOrder;
    layout.nineSliceSize = kBoxSize;
    layout.touchGuardSize = kBoxSize;
    layout.closeButtonPosition = kCloseButton;
    layout.dimOpacity = kDimOpacity;
    // Without an isReady hook the dialog counts as ready at all times.
    const auto ready = [this] { return !hooks_.isReady || hooks_.isReady(); };
    if (!overlay_.build(scene, visibleSize, layout, ready, [this] { hide(); })) return false;
    // Read from the finished box, and needed before the texts and buttons below, which are all
    // centred on it.
    centreX_ = overlay_.getBox()->getContentSize().width / 2;

    for (const Text& text : kTexts) {
        // A "%s" in the translation is where its line breaks.
        RefPtr<engine::Label> label =
            gameLabel(localizedFormat(text.key, {"\n"}), text.size, kBlack);
        if (!label) return false;
        label->setPosition(centreX_, text.y);
        overlay_.addToBox(label, kDialog);
    }
    collectionButton_ = addButton("button3.png", "my_collection", 34, 225, [this] {
        if (hooks_.openCollection) hooks_.openCollection();
    });
    goBackButton_ = addButton("button2.png", "go_back", 28, 135, [this] { hide(); });
    return collectionButton_ && goBackButton_;
}

// Picture and label are both checked before either joins the box, so a failure adds nothing and
// returns null. The label is a sibling of the button at the same point, not its child, and its
// order of 1 keeps it on top.
engine::Sprite* NoPuzzlesDialog::addButton(const char* frame, const char* key, float labelSize,
                                           float y, std::function<void()> released) {
    RefPtr<engine::Sprite> button = engine::Sprite::createWithSpriteFrameName(frame);
    RefPtr<engine::Label> label =
        gameLabel(MivoGame::sharedGame()->getLocalizedString(key), labelSize, kWhite);
    if (!button || !label) return nullptr;
    button->setPosition(centreX_, y);
    label->setPosition(centreX_, y);
    overlay_.addToBox(button, kDialog);
    overlay_.addToBox(label, kDialog, 1);
    overlay_.addButton(button.get(),
                       [released = std::move(released)](engine::Node&) { released(); });
    return button.get();
}

void NoPuzzlesDialog::show() {
    if (!isShown()) overlay_.show(kDialog);
}

void NoPuzzlesDialog::hide() {
    if (isShown()) overlay_.hide(true);
}

// The game scene's help screen: three dark pages, each pointing at one control of the bottom
// bar, shown by itself on the first game ever and from the more-options menu.

#include "engine/scene/Director.h"
#include "game/app/MivoGame.h"
#include "game/play/GameScene.h"
#include "game/play/MenuParts.h"

using engine::RefPtr;
using engine::Vec2;

namespace {

constexpr int kHelpZ = 3;
constexpr std::uint8_t kPageOpacity = 205;
// Stencil pixels count as part of the shape only when their alpha is above this, so the
// transparent surround of the highlight sprite cuts no hole.
constexpr float kStencilAlphaThreshold = 0.05f;
constexpr float kTextSize = 28;

struct HelpArrow {
    // Null marks an unused slot: the second and third pages fill one arrow and leave the other as
    // {}.
    const char* frame = nullptr;
    Vec2 at;
};

struct HelpPage {
    const char* highlight;
    Vec2 highlightAt;
    HelpArrow arrows[2];
    const char* text;
    Vec2 textAt;
};

constexpr HelpPage kPages[] = {
    {"store_exposed.png",
     {232, 62},
     {{"help1_arrow_down.png", {61, 144}}, {"help1_arrow_up.png", {460, 254}}},
     "help_text1",
     {260, 330}},
    {"puzzle_piece_exposed.png",
     {512, 60},
     {{"help2_arrow_down.png", {536, 120}}, {}},
     "help_text2",
     {385, 245}},
    {"eye_exposed.png",
     {592, 60},
     {{"help3_arrow_down.png", {590, 100}}, {}},
     "help_text3",
     {434, 255}},
};

}  // namespace

// Builds all pages up front, hidden, in the order of kPages; index i becomes page number i + 1
// everywhere else.
void GameScene::buildHelpScreen() {
    for (std::size_t i = 0; i < std::size(kPages); ++i) {
        const HelpPage& page = kPages[i];
        RefPtr<engine::LayerColor> dark =
            engine::LayerColor::create({0, 0, 0, kPageOpacity}, visible_.width, visible_.height);
        // root is the node that is shown, hidden and stored, while dark carries the arrows, the
        // text and the touch listener. They differ only on the first page, where dark hangs inside
        // the clip.
        RefPtr<engine::Node> root = dark;
        RefPtr<engine::Sprite> highlight =
            engine::Sprite::createWithSpriteFrameName(page.highlight);
        if (highlight) highlight->setPosition(page.highlightAt);
        if (i == 0) {
            // The tray shows through a hole in the first page.
            RefPtr<engine::ClippingNode> clip = engine::ClippingNode::create(highlight);
            // Inverted, the clip draws the dark layer everywhere except where the stencil has its
            // shape.
            clip->setInverted(true);
            clip->setAlphaThreshold(kStencilAlphaThreshold);
            clip->setContentSize(visible_);
            clip->addChild(dark);
            root = clip;
        } else if (highlight) {
            dark->addChild(highlight, 1);
        }
        for (const HelpArrow& arrow : page.arrows) {
            if (!arrow.frame) continue;
            RefPtr<engine::Sprite> sprite = engine::Sprite::createWithSpriteFrameName(arrow.frame);
            if (!sprite) continue;
            // Arrow positions in kPages are therefore bottom-left corners, not centres.
            sprite->setAnchorPoint({0, 0});
            sprite->setPosition(arrow.at);
            dark->addChild(sprite, 1);
        }
        RefPtr<engine::Label> text =
            play::menuLabel(play::localizedFormat(page.text, "\n"), kTextSize, {255, 255, 255});
        if (text) {
            text->setPosition(page.textAt);
            dark->addChild(text, 1);
        }
        root->setVisible(false);
        addChild(root, kHelpZ);
        helpPages_.push_back(root);
        const int number = int(i) + 1;
        // Every page keeps its listener while hidden, so the condition lets only the page on show
        // react: with page 2 visible, only the listener that captured number 2 answers.
        listenForTaps(
            dark.get(), [this, number]() { return helpShown_ && getHelpPage() == number; },
            [this, number](engine::Node*, engine::Touch*) { onHelpScreenTouchEvent(number); });
    }
}

// Pages count from 1; 0 or a number past the last gives null. The layer stays owned by helpPages_.
engine::Node* GameScene::getHelpPageLayer(int page) const {
    if (page < 1 || std::size_t(page) > helpPages_.size()) return nullptr;
    return helpPages_[std::size_t(page - 1)].get();
}

// The current page is read from the nodes' visibility, not kept in a counter; 0 means that none is
// shown.
int GameScene::getHelpPage() const {
    for (std::size_t i = 0; i < helpPages_.size(); ++i)
        if (helpPages_[i]->isVisible()) return int(i) + 1;
    return 0;
}

// Shows one page and hides the others. Page 0 matches no index, which is how hideHelpScreen clears
// them all.
void GameScene::showHelpPage(int page) {
    for (std::size_t i = 0; i < helpPages_.size(); ++i)
        helpPages_[i]->setVisible(int(i) + 1 == page);
}

void GameScene::showHelpScreen() {
    if (helpPages_.empty()) return;
    showHelpPage(1);
    helpShown_ = true;
}

void GameScene::hideHelpScreen() {
    MivoGame::sharedGame()->playSound("Jigsaw_Back_Transition");
    showHelpPage(0);
    helpShown_ = false;
}

// A tap moves on one page, and on the last it closes the help: with three pages, 1 leads to 2, and
// 3 >= 3 hides.
void GameScene::onHelpScreenTouchEvent(int page) {
    if (page >= int(helpPages_.size())) return hideHelpScreen();
    MivoGame::sharedGame()->playSound("Guess_ButtonClick");
    showHelpPage(page + 1);
}

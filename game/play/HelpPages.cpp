#include "game/play/HelpPages.h"

#include "engine/scene/ClippingNode.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"
#include "game/app/MivoGame.h"
#include "game/play/MenuParts.h"
#include "game/play/TapListener.h"

using engine::RefPtr;
using engine::Vec2;

namespace {

constexpr std::uint8_t kPageOpacity = 205;
constexpr float kStencilAlphaThreshold = 0.05f;
constexpr float kTextSize = 28;

struct HelpArrow {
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

RefPtr<HelpPages> HelpPages::create(const engine::Size& visible) {
    RefPtr<HelpPages> help(new HelpPages());
    return help->initPages(visible) ? help : nullptr;
}

bool HelpPages::initPages(const engine::Size& visible) {
    if (!Node::init()) return false;
    for (std::size_t i = 0; i < std::size(kPages); ++i) {
        const HelpPage& page = kPages[i];
        RefPtr<engine::LayerColor> dark =
            engine::LayerColor::create({0, 0, 0, kPageOpacity}, visible.width, visible.height);
        RefPtr<engine::Node> root = dark;
        RefPtr<engine::Sprite> highlight =
            engine::Sprite::createWithSpriteFrameName(page.highlight);
        if (highlight) highlight->setPosition(page.highlightAt);
        if (i == 0) {
            // The tray shows through a hole in the first page.
            RefPtr<engine::ClippingNode> clip = engine::ClippingNode::create(highlight);
            clip->setInverted(true);
            clip->setAlphaThreshold(kStencilAlphaThreshold);
            clip->setContentSize(visible);
            clip->addChild(dark);
            root = clip;
        } else if (highlight) {
            dark->addChild(highlight, 1);
        }
        for (const HelpArrow& arrow : page.arrows) {
            if (!arrow.frame) continue;
            RefPtr<engine::Sprite> sprite = engine::Sprite::createWithSpriteFrameName(arrow.frame);
            if (!sprite) continue;
            sprite->setAnchorPoint({0, 0});
            sprite->setPosition(arrow.at);
            dark->addChild(sprite, 1);
        }
        RefPtr<engine::Label> text =
            gameLabel(localizedFormat(page.text, {"\n"}), kTextSize, {255, 255, 255});
        if (text) {
            text->setPosition(page.textAt);
            dark->addChild(text, 1);
        }
        root->setVisible(false);
        addChild(root);
        pages_.push_back(root);
        const int number = int(i) + 1;
        play::listenForTaps(
            dark.get(), [this, number]() { return shown_ && getPage() == number; },
            [this, number](engine::Node*, engine::Touch*) { onPageTapped(number); });
    }
    return true;
}

engine::Node* HelpPages::getPageLayer(int page) const {
    if (page < 1 || std::size_t(page) > pages_.size()) return nullptr;
    return pages_[std::size_t(page - 1)].get();
}

int HelpPages::getPage() const {
    for (std::size_t i = 0; i < pages_.size(); ++i)
        if (pages_[i]->isVisible()) return int(i) + 1;
    return 0;
}

void HelpPages::showPage(int page) {
    for (std::size_t i = 0; i < pages_.size(); ++i)
        pages_[i]->setVisible(int(i) + 1 == page);
}

void HelpPages::show() {
    if (pages_.empty()) return;
    showPage(1);
    shown_ = true;
}

void HelpPages::hide() {
    MivoGame::sharedGame()->playSound("Jigsaw_Back_Transition");
    showPage(0);
    shown_ = false;
}

void HelpPages::onPageTapped(int page) {
    if (page >= int(pages_.size())) return hide();
    MivoGame::sharedGame()->playSound("Guess_ButtonClick");
    showPage(page + 1);
}

/*
 * Builds the tutorial pages once as hidden child nodes from a constant table, then moves through
 * them by switching visibility. A tap listener on each page hands the page's 1-based number to
 * onPageTapped, which shows the next page or hides the lot after the last. Page one differs: its
 * dark cover is made again by show(), before the page becomes visible, because the cut depends on
 * the current screen scale. The page on view is never stored; getPage() reads it back from the
 * nodes' visibility, while shown_ separately gates the taps.
 */
#include "game/play/HelpPages.h"

#include <algorithm>

#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"
#include "game/app/MivoGame.h"
#include "game/play/HelpShade.h"
#include "game/play/MenuParts.h"
#include "game/play/TapListener.h"

using engine::RefPtr;
using engine::Vec2;

namespace {

constexpr engine::Color4B kShade{0, 0, 0, 205};
constexpr float kStencilAlphaThreshold = 0.05f;
constexpr float kTextSize = 28;

struct HelpArrow {
    // Null marks an unused arrow slot, which initPages skips; pages two and three leave their
    // second slot so.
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

// Positions are in the coordinates of the visible area. Table order is page order, and the first
// entry is the one whose cover gets a real hole, so moving entries about changes which control
// shows through.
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

// The highlight of a page over its control.
RefPtr<engine::Sprite> spotlight(const HelpPage& page, const engine::Size& visible) {
    RefPtr<engine::Sprite> highlight = engine::Sprite::createWithSpriteFrameName(page.highlight);
    if (!highlight) return nullptr;
    highlight->setPosition(page.highlightAt);
    // A spotlight near the screen's edge shrinks about its control rather than run off it.
    const engine::Size& size = highlight->getContentSize();
    const Vec2 at = page.highlightAt;
    // The distance from the control to the nearest screen edge is the largest half-size that fits.
    // For the control at (512, 60) on a large enough screen, room is 60; a highlight 160 wide has
    // half 80 and is scaled to 0.75. A control off the screen gives negative room, held at scale
    // 0.
    const float room = std::min({at.x, visible.width - at.x, at.y, visible.height - at.y});
    const float half = std::max(size.width, size.height) / 2;
    if (half > 0 && room < half) highlight->setScale(std::max(0.0f, room) / half);
    return highlight;
}

}  // namespace

RefPtr<HelpPages> HelpPages::create(const engine::Size& visible) {
    RefPtr<HelpPages> help(new HelpPages());
    return help->initPages(visible) ? help : nullptr;
}

bool HelpPages::initPages(const engine::Size& visible) {
    if (!Node::init()) return false;
    visible_ = visible;
    for (std::size_t i = 0; i < std::size(kPages); ++i) {
        const HelpPage& page = kPages[i];
        RefPtr<engine::Node> root;
        if (i == 0) {
            // The tray shows through a hole in the first page; its cover is cut when shown.
            root = engine::Node::create();
            // A plain node stands in for the dark layer here, sized like one so that the page
            // still spans the screen.
            root->setContentSize(visible);
        } else {
            root = engine::LayerColor::create(kShade, visible.width, visible.height);
            if (RefPtr<engine::Sprite> highlight = spotlight(page, visible))
                root->addChild(highlight, 1);
        }
        for (const HelpArrow& arrow : page.arrows) {
            if (!arrow.frame) continue;
            RefPtr<engine::Sprite> sprite = engine::Sprite::createWithSpriteFrameName(arrow.frame);
            if (!sprite) continue;
            sprite->setAnchorPoint({0, 0});
            sprite->setPosition(arrow.at);
            root->addChild(sprite, 1);
        }
        RefPtr<engine::Label> text =
            gameLabel(localizedFormat(page.text, {"\n"}), kTextSize, {255, 255, 255});
        if (text) {
            text->setPosition(page.textAt);
            root->addChild(text, 1);
        }
        // Pages start hidden and getPage() returns 0 until show() is called.
        root->setVisible(false);
        addChild(root);
        pages_.push_back(root);
        // The number is captured by value, so a listener stays tied to its own page after the loop
        // has moved on.
        const int number = int(i) + 1;
        // Both tests matter: all pages have a listener covering the same area, and only the one
        // whose number is current may answer.
        play::listenForTaps(
            root.get(), [this, number]() { return shown_ && getPage() == number; },
            [this, number](engine::Node*, engine::Touch*) { onPageTapped(number); });
    }
    return true;
}

void HelpPages::cutFirstPageHole() {
    engine::Node* page = pages_.empty() ? nullptr : pages_.front().get();
    if (!page) return;
    // The old cover has to go first. It is translucent, so a second one on top would darken the
    // page further at the next showing.
    if (shade_) shade_->removeFromParent();
    // Cut for the screen as it is now: the cover lies on whole screen pixels.
    const HelpPage& first = kPages[0];
    shade_ = play::createShadeWithHole(visible_, kShade, first.highlight, first.highlightAt,
                                       kStencilAlphaThreshold);
    // When the hole cannot be cut the page still gets a full dark cover, so its white text stays
    // readable, though the control is then dimmed too.
    if (!shade_) shade_ = engine::LayerColor::create(kShade, visible_.width, visible_.height);
    // Order 0 puts the cover under the arrows and text, which were added at order 1 long before
    // it.
    page->addChild(shade_, 0);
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

// Pages count from 1, so 0 matches none and hides them all; hide() relies on that.
void HelpPages::showPage(int page) {
    for (std::size_t i = 0; i < pages_.size(); ++i)
        pages_[i]->setVisible(int(i) + 1 == page);
}

void HelpPages::show() {
    if (pages_.empty()) return;
    cutFirstPageHole();
    showPage(1);
    shown_ = true;
}

void HelpPages::hide() {
    MivoGame::sharedGame()->playSound("Jigsaw_Back_Transition");
    showPage(0);
    shown_ = false;
}

void HelpPages::onPageTapped(int page) {
    // With three pages, a tap on page 1 or 2 moves on and a tap on page 3 closes the help.
    if (page >= int(pages_.size())) return hide();
    MivoGame::sharedGame()->playSound("Guess_ButtonClick");
    showPage(page + 1);
}

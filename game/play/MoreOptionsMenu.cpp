/*
 * Builds the options box from a table and turns taps on its parts into toggles or scene callbacks.
 * The dimmer, the box and the icons share one pair of listener functions; onItemTapped then finds
 * the tapped node in items_ and branches on its name. The box and dimmer stay in the scene while
 * closed, at scale 0 and opacity 0, and shown_ decides whether their taps count. Volumes are not
 * kept here but read from the game object when needed.
 */
#include "game/play/MoreOptionsMenu.h"

#include <algorithm>

#include "engine/scene/Label.h"
#include "game/app/MivoGame.h"
#include "game/play/MenuParts.h"
#include "game/play/TapListener.h"

using engine::RefPtr;
using engine::Vec2;

namespace {

struct MenuItemPlace {
    // Serves as the text key of the caption, the name for getItem and the value onItemTapped
    // branches on, so a rename has to reach all three.
    const char* name;
    const char* frame;  // null: a sound toggle
    Vec2 icon;
    // Least distance from the icon's centre down to the caption's position; tall art pushes the
    // caption lower.
    float textBelow;
    float textSize;
};
constexpr MenuItemPlace kMenuItems[] = {
    {"change_bg", "change_bg.png", {180, 490}, 50, 28},
    {"help", "help.png", {405, 490}, 46, 34},
    {"sound", nullptr, {180, 325}, 46, 34},
    {"music", nullptr, {405, 325}, 46, 34},
    {"quit", "quit.png", {180, 160}, 46, 34},
    {"restart", "restart.png", {405, 160}, 46, 34},
};

struct MenuLayout {
    float buttonX = 585;
    float buttonFromTop = 55;
    engine::Size box{568, 632};
    Vec2 close{510, 575};
    float changeBgLineHeight = 0.8f;
    // Air between a round button and the top of its caption.
    float captionGap = 2;
    std::uint8_t dim = 171;
};
constexpr MenuLayout kMenu;

const char* toggleFrame(float volume) {
    // Any volume other than exactly 0 counts as on.
    return volume == 0 ? "sound_off.png" : "sound_on.png";
}

}  // namespace

// ---- building

RefPtr<MoreOptionsMenu> MoreOptionsMenu::create(const engine::Size& visible,
                                                MoreOptionsActions actions) {
    RefPtr<MoreOptionsMenu> menu(new MoreOptionsMenu());
    return menu->initMenu(visible, std::move(actions)) ? menu : nullptr;
}

bool MoreOptionsMenu::initMenu(const engine::Size& visible, MoreOptionsActions actions) {
    if (!Node::init()) return false;
    actions_ = std::move(actions);
    button_ = engine::Sprite::createWithSpriteFrameName("more_options.png");
    if (button_) {
        // Placed from the top edge, so the button keeps its distance from it on taller screens. It
        // gets no listener here.
        button_->setPosition(kMenu.buttonX, visible.height - kMenu.buttonFromTop);
        addChild(button_);
    }

    dimmer_ = engine::LayerColor::create({0, 0, 0, 255}, visible.width, visible.height);
    // The layer is created opaque and then made clear; popIn later fades it up to kMenu.dim.
    dimmer_->setOpacity(0);
    addChild(dimmer_);
    box_ = engine::Scale9Sprite::create("dialog_box.png");
    // Without the box art the menu still counts as built, so its button remains, but show() does
    // nothing.
    if (!box_) return true;
    box_->setPreferredSize(kMenu.box);
    box_->setPosition(visible.width / 2, visible.height / 2);
    box_->setScale(0);
    addChild(box_);
    addItems();
    return true;
}

void MoreOptionsMenu::addItems() {
    // Tested through shown_, which hide() clears at once, so a box still shrinking away no longer
    // takes taps.
    auto active = [this]() { return shown_; };
    auto ended = [this](engine::Node* item, engine::Touch*) { onItemTapped(item); };
    play::listenForTaps(dimmer_.get(), active, ended);
    play::listenForTaps(box_.get(), active, ended);

    RefPtr<engine::Sprite> close = engine::Sprite::createWithSpriteFrameName("close_normal.png");
    if (close) {
        close->setPosition(kMenu.close);
        box_->addChild(close);
        items_.emplace_back("close", close);
        play::listenForTaps(close.get(), active, ended);
    }
    MivoGame* game = MivoGame::sharedGame();
    for (const MenuItemPlace& place : kMenuItems) {
        const std::string name = place.name;
        RefPtr<engine::Sprite> icon = engine::Sprite::createWithSpriteFrameName(
            place.frame
                ? place.frame
                : toggleFrame(name == "sound" ? game->getSoundVolume() : game->getMusicVolume()));
        // A missing icon drops its caption and listener too, and getItem then returns null for
        // that name.
        if (!icon) continue;
        icon->setPosition(place.icon);
        box_->addChild(icon);
        items_.emplace_back(name, icon);
        play::listenForTaps(icon.get(), active, ended);
        if (name == "sound") soundToggle_ = icon;
        if (name == "music") musicToggle_ = icon;

        const bool isChangeBg = name == "change_bg";
        RefPtr<engine::Label> text =
            gameLabel(isChangeBg ? localizedFormat(name, {"\n"}) : game->getLocalizedString(name),
                      place.textSize, {0, 0, 0});
        if (!text) continue;
        if (isChangeBg) text->setLineHeightFactor(kMenu.changeBgLineHeight);
        // Captions hang below their buttons, clear of them whatever the size of the art.
        const float clear = place.icon.y - icon->getContentSize().height / 2 - kMenu.captionGap -
                            (1 - text->getAnchorPoint().y) * text->getContentSize().height;
        text->setPosition(place.icon.x, std::min(place.icon.y - place.textBelow, clear));
        box_->addChild(text);
    }
}

engine::Node* MoreOptionsMenu::getItem(const std::string& name) const {
    for (const auto& [itemName, node] : items_)
        if (itemName == name) return node.get();
    return nullptr;
}

// ---- showing and hiding

void MoreOptionsMenu::show() {
    if (!box_) return;
    play::popIn(box_.get(), dimmer_.get(), kMenu.dim);
    MivoGame* game = MivoGame::sharedGame();
    // The icons are refreshed on opening because the volumes belong to the game object and may
    // have changed since the menu was built.
    play::showFrame(soundToggle_.get(), toggleFrame(game->getSoundVolume()));
    play::showFrame(musicToggle_.get(), toggleFrame(game->getMusicVolume()));
    game->playSound("Jigsaw_Popup");
    shown_ = true;
}

void MoreOptionsMenu::hide() {
    MivoGame::sharedGame()->playSound("Jigsaw_Back_Transition");
    play::popOut(box_.get(), dimmer_.get(), true);
    shown_ = false;
}

// ---- the toggles

void MoreOptionsMenu::toggleSound() {
    MivoGame* game = MivoGame::sharedGame();
    // Volumes switch between 0 and 1 alone: one of 0.4 goes to 0 first and comes back as 1.
    if (game->getSoundVolume() != 0) {
        game->setSoundVolume(0);
        play::showFrame(soundToggle_.get(), "sound_off.png");
    } else {
        game->setSoundVolume(1);
        play::showFrame(soundToggle_.get(), "sound_on.png");
        // Played after the volume is restored, so the click can be heard. Switching off gives no
        // click.
        game->playSound("Guess_ButtonClick");
    }
}

void MoreOptionsMenu::toggleMusic() {
    MivoGame* game = MivoGame::sharedGame();
    if (game->getMusicVolume() == 0) {
        game->setMusicVolume(1);
        play::showFrame(musicToggle_.get(), "sound_on.png");
        // Muting stops the track rather than just silencing it, so switching on has to start it
        // again, after the volume is set.
        game->playMusic("game_bg");
    } else {
        game->setMusicVolume(0);
        play::showFrame(musicToggle_.get(), "sound_off.png");
        game->stopMusic();
    }
}

// ---- touches

void MoreOptionsMenu::onItemTapped(engine::Node* item) {
    if (item == dimmer_.get()) return hide();
    // A tap on the box beside its icons is ignored, unlike one on the dimmer, which closes the
    // menu.
    if (item == box_.get()) return;
    std::string name;
    for (const auto& [itemName, node] : items_)
        if (node.get() == item) name = itemName;
    auto run = [](const std::function<void()>& action) {
        // Calling an empty std::function throws, so an action the scene did not supply is skipped.
        if (action) action();
    };
    if (name == "close") {
        hide();
    } else if (name == "change_bg") {
        // Closing first means isShown() is already false when the scene's action runs. Help does
        // the same, while restart and quit run with the menu still shown.
        hide();
        run(actions_.changeBackground);
    } else if (name == "sound") {
        toggleSound();
    } else if (name == "music") {
        toggleMusic();
    } else if (name == "help") {
        hide();
        run(actions_.help);
    } else if (name == "restart") {
        run(actions_.restart);
    } else if (name == "quit") {
        run(actions_.quit);
    }
}

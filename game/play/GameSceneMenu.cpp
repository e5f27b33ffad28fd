// The game scene's tools around the board: the picture preview (eye button), the more-options
// menu with its toggles and restart, the back key, and leaving for the scene of origin.

#include <algorithm>

#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "game/app/MivoGame.h"
#include "game/bridge/HostAnswers.h"
#include "game/bridge/HostCalls.h"
#include "game/catalogue/Lobby.h"
#include "game/catalogue/MyCollection.h"
#include "game/play/GameHelper.h"
#include "game/play/GameScene.h"
#include "game/play/MenuParts.h"
#include "game/play/PlayCatalogue.h"

using engine::RefPtr;
using engine::Vec2;

namespace {

// Layer z-orders.
constexpr int kMenuZ = 3;
constexpr int kPreviewZ = 4;

struct PreviewLayout {
    std::uint8_t overlayOpacity = 170;
    Vec2 picture{20, 29};
    float pictureSide = 590;
    Vec2 close{606, 614};
};
constexpr PreviewLayout kPreview;

struct MenuItemPlace {
    const char* name;
    const char* frame;  // null: a sound toggle
    Vec2 icon;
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
    std::uint8_t dim = 171;
};
constexpr MenuLayout kMenu;

const char* toggleFrame(float volume) {
    return volume == 0 ? "sound_off.png" : "sound_on.png";
}

// The scenes to go back to, by origin.
struct BackScenes {
    GameScene::CategorySceneFactory puzzleSelect;
    GameScene::BackSceneFactory activePuzzles, weeklyPuzzles, lobby, createYourOwn;
    GameScene::CategoryOfferHandler showOffer;
    GameScene::CategoryOfferHider hideOffer;
};

BackScenes& backScenes() {
    static BackScenes scenes;
    return scenes;
}

}  // namespace

void GameScene::setPuzzleSelectSceneFactory(CategorySceneFactory factory) {
    backScenes().puzzleSelect = std::move(factory);
}
void GameScene::setActivePuzzlesSceneFactory(BackSceneFactory factory) {
    backScenes().activePuzzles = std::move(factory);
}
void GameScene::setWeeklyPuzzlesSceneFactory(BackSceneFactory factory) {
    backScenes().weeklyPuzzles = std::move(factory);
}
void GameScene::setLobbySceneFactory(BackSceneFactory factory) {
    backScenes().lobby = std::move(factory);
}
void GameScene::setCreateYourOwnSceneFactory(BackSceneFactory factory) {
    backScenes().createYourOwn = std::move(factory);
}
void GameScene::setCategoryOfferHandlers(CategoryOfferHandler show, CategoryOfferHider hide) {
    backScenes().showOffer = std::move(show);
    backScenes().hideOffer = std::move(hide);
}

// ---- building

void GameScene::buildPreview() {
    previewOverlay_ = engine::LayerColor::create({0, 0, 0, 255}, visible_.width, visible_.height);
    previewOverlay_->setOpacity(0);
    addChild(previewOverlay_, kPreviewZ);

    previewFrame_ = engine::Sprite::create("preview_drop_shadow.png");
    if (!previewFrame_) return;
    previewFrame_->setCascadeOpacityEnabled(true);
    previewFrame_->setPosition(visible_.width / 2, visible_.height / 2);
    previewFrame_->setOpacity(0);
    addChild(previewFrame_, kPreviewZ);
    previewClose_ = engine::Sprite::createWithSpriteFrameName("close.png");
    if (previewClose_) {
        previewClose_->setPosition(kPreview.close);
        previewFrame_->addChild(previewClose_, 1);
    }
    addTouchEventsOnNode(previewOverlay_.get());
    addTouchEventsOnNode(previewFrame_.get());
    addTouchEventsOnNode(previewClose_.get());
}

void GameScene::populatePreviewPicture() {
    if (!previewFrame_ || !texture_) return;
    RefPtr<engine::Sprite> picture = engine::Sprite::createWithTexture(texture_);
    if (!picture) return;
    const float side = std::max(picture->getContentSize().width, picture->getContentSize().height);
    if (side <= 0) return;
    picture->setAnchorPoint({0, 0});
    picture->setPosition(kPreview.picture);
    picture->setScale(kPreview.pictureSide / side);
    previewFrame_->addChild(picture, 0);
}

void GameScene::buildMoreOptions() {
    moreOptionsButton_ = engine::Sprite::createWithSpriteFrameName("more_options.png");
    if (moreOptionsButton_) {
        moreOptionsButton_->setPosition(kMenu.buttonX, visible_.height - kMenu.buttonFromTop);
        addChild(moreOptionsButton_, kMenuZ);
        addTouchEventsOnNode(moreOptionsButton_.get());
    }

    menuDimmer_ = engine::LayerColor::create({0, 0, 0, 255}, visible_.width, visible_.height);
    menuDimmer_->setOpacity(0);
    addChild(menuDimmer_, kMenuZ);
    menuBox_ = engine::Scale9Sprite::create("dialog_box.png");
    if (!menuBox_) return;
    menuBox_->setPreferredSize(kMenu.box);
    menuBox_->setPosition(visible_.width / 2, visible_.height / 2);
    menuBox_->setScale(0);
    addChild(menuBox_, kMenuZ);

    auto active = [this]() { return moreOptionsShown_; };
    auto ended = [this](engine::Node* item, engine::Touch*) { onMoreOptionsTouchEvent(item); };
    listenForTaps(menuDimmer_.get(), active, ended);
    listenForTaps(menuBox_.get(), active, ended);

    RefPtr<engine::Sprite> close = engine::Sprite::createWithSpriteFrameName("close_normal.png");
    if (close) {
        close->setPosition(kMenu.close);
        menuBox_->addChild(close);
        menuItems_.emplace_back("close", close);
        listenForTaps(close.get(), active, ended);
    }
    MivoGame* game = MivoGame::sharedGame();
    for (const MenuItemPlace& place : kMenuItems) {
        const std::string name = place.name;
        RefPtr<engine::Sprite> icon = engine::Sprite::createWithSpriteFrameName(
            place.frame
                ? place.frame
                : toggleFrame(name == "sound" ? game->getSoundVolume() : game->getMusicVolume()));
        if (!icon) continue;
        icon->setPosition(place.icon);
        menuBox_->addChild(icon);
        menuItems_.emplace_back(name, icon);
        listenForTaps(icon.get(), active, ended);
        if (name == "sound") soundToggle_ = icon;
        if (name == "music") musicToggle_ = icon;

        const bool isChangeBg = name == "change_bg";
        RefPtr<engine::Label> text = play::menuLabel(
            isChangeBg ? play::localizedFormat(name, "\n") : game->getLocalizedString(name),
            place.textSize, {0, 0, 0});
        if (!text) continue;
        if (isChangeBg) text->setLineHeightFactor(kMenu.changeBgLineHeight);
        text->setPosition(place.icon.x, place.icon.y - place.textBelow);
        menuBox_->addChild(text);
    }
}

engine::Node* GameScene::getMoreOptionsItem(const std::string& name) const {
    for (const auto& [itemName, node] : menuItems_)
        if (itemName == name) return node.get();
    return nullptr;
}

// ---- the preview

void GameScene::showPreview() {
    MivoGame::sharedGame()->playSound("Guess_ButtonClick");
    GameHelper::sharedHelper()->setEyeToolUsed(true);
    if (previewShown_) return;
    previewOverlay_->setOpacity(kPreview.overlayOpacity);
    if (previewFrame_) previewFrame_->setOpacity(255);
    play::showFrame(previewButton_.get(), "eye_overstate.png");
    previewShown_ = true;
}

void GameScene::hidePreview() {
    if (!previewShown_) return;
    MivoGame::sharedGame()->playSound("Jigsaw_Back_Transition");
    previewOverlay_->setOpacity(0);
    if (previewFrame_) previewFrame_->setOpacity(0);
    play::showFrame(previewButton_.get(), "eye.png");
    previewShown_ = false;
}

// ---- the more-options menu

void GameScene::showMoreOptions() {
    if (!menuBox_) return;
    if (helpShown_) hideHelpScreen();
    play::popIn(menuBox_.get(), menuDimmer_.get(), kMenu.dim);
    MivoGame* game = MivoGame::sharedGame();
    play::showFrame(soundToggle_.get(), toggleFrame(game->getSoundVolume()));
    play::showFrame(musicToggle_.get(), toggleFrame(game->getMusicVolume()));
    game->playSound("Jigsaw_Popup");
    moreOptionsShown_ = true;
}

void GameScene::hideMoreOptions() {
    MivoGame::sharedGame()->playSound("Jigsaw_Back_Transition");
    play::popOut(menuBox_.get(), menuDimmer_.get(), true);
    moreOptionsShown_ = false;
}

void GameScene::toggleSound() {
    MivoGame* game = MivoGame::sharedGame();
    if (game->getSoundVolume() != 0) {
        game->setSoundVolume(0);
        play::showFrame(soundToggle_.get(), "sound_off.png");
    } else {
        game->setSoundVolume(1);
        play::showFrame(soundToggle_.get(), "sound_on.png");
        game->playSound("Guess_ButtonClick");
    }
}

void GameScene::toggleMusic() {
    MivoGame* game = MivoGame::sharedGame();
    if (game->getMusicVolume() == 0) {
        game->setMusicVolume(1);
        play::showFrame(musicToggle_.get(), "sound_on.png");
        game->playMusic("game_bg");
    } else {
        game->setMusicVolume(0);
        play::showFrame(musicToggle_.get(), "sound_off.png");
        game->stopMusic();
    }
}

void GameScene::onMoreOptionsTouchEvent(engine::Node* item) {
    if (item == menuDimmer_.get()) return hideMoreOptions();
    if (item == menuBox_.get()) return;
    std::string name;
    for (const auto& [itemName, node] : menuItems_)
        if (node.get() == item) name = itemName;
    MivoGame* game = MivoGame::sharedGame();
    if (name == "close") {
        hideMoreOptions();
    } else if (name == "change_bg") {
        hideMoreOptions();
        showDialog(6);
    } else if (name == "sound") {
        toggleSound();
    } else if (name == "music") {
        toggleMusic();
    } else if (name == "help") {
        hideMoreOptions();
        showHelpScreen();
    } else if (name == "restart") {
        restartAsked_ = true;
        PCShowConfirmDialog(game->getLocalizedString("please_confirm"),
                            game->getLocalizedString("please_confirm_restart_msg"),
                            game->getLocalizedString("yes"), game->getLocalizedString("cancel"));
    } else if (name == "quit") {
        callBackScene();
    }
}

// ---- restart

void GameScene::confirmDialogAction(engine::EventCustom* event) {
    // The host's answer concerns this scene only after it asked; a puzzle being left or solved
    // is not cut again.
    if (!restartAsked_) return;
    restartAsked_ = false;
    if (!event || event->getUserInt() == 0 || leaving_ || solved_ || !texture_) return;
    restartPuzzle();
}

void GameScene::restartPuzzle() {
    placedCount_ = 0;
    edgePieces_.clear();
    innerPieces_.clear();
    trayPieces_.clear();
    trayPositions_.clear();
    engine::EventDispatcher& events = engine::Director::getInstance().getEventDispatcher();
    for (const RefPtr<Piece>& piece : allPieces_) {
        piece->clearConnectedPieces();
        piece->stopAllActions();
        events.removeEventListenersForTarget(piece.get());
        piece->removeFromParent();
    }
    allPieces_.clear();
    touchLock_ = false;
    loadPieces();
    edgeFilterUsable_ = true;
    fillPiecesOnStore(edgeFilterOn_);
    hideMoreOptions();
}

// ---- the back key and leaving

void GameScene::onBackKey() {
    if (offeringCategory_) return hidePreviewDialog();
    if (!ready_) {
        // The completion card leaves on back as its continue button does.
        if (solved_) callBackScene();
        return;
    }
    if (previewShown_) return hidePreview();
    if (bgDialogShown_) return hideDialog(true);
    if (moreOptionsShown_) return hideMoreOptions();
    if (helpShown_) return hideHelpScreen();
    callBackScene();
}

// ---- the weekly category offer

void GameScene::prepareCategoryOffer() {
    offeredCategory_.clear();
    if (categoryId_ != play::kPuzzleOfTheWeekId) return;
    const std::string category = Lobby::sharedLobby()->getPuzzleOfTheWeekId(puzzleIndex_);
    const MyCollection* collection = MyCollection::sharedCollection();
    if (category.empty() || collection->isCategoryBundled(category) ||
        collection->isCategoryPurchased(category))
        return;
    offeredCategory_ = category;
}

void GameScene::scheduleShowPreviewDialog(float) {
    const CategoryOfferHandler& show = backScenes().showOffer;
    if (!show || leaving_ || offeredCategory_.empty() || offeringCategory_) return;
    MivoGame::sharedGame()->stopMusic();
    offeringCategory_ = true;
    show(*this, offeredCategory_);
}

void GameScene::hidePreviewDialog() {
    if (!offeringCategory_) return;
    offeringCategory_ = false;
    if (const CategoryOfferHider& hide = backScenes().hideOffer) hide(*this);
}

void GameScene::goBackToOrigin() {
    const BackScenes& scenes = backScenes();
    RefPtr<engine::Scene> next;
    bool toLobby = false;
    switch (origin_) {
        case kFromPuzzleSelect:
            if (scenes.puzzleSelect) next = scenes.puzzleSelect(categoryId_);
            break;
        case kFromActivePuzzles:
            if (MyCollection::sharedCollection()->getActivePuzzlesCount() != 0) {
                if (scenes.activePuzzles) next = scenes.activePuzzles();
            } else {
                toLobby = true;
            }
            break;
        case kFromWeeklyPuzzles:
            if (scenes.weeklyPuzzles) next = scenes.weeklyPuzzles();
            break;
        case kFromCreateYourOwn:
            if (scenes.createYourOwn) next = scenes.createYourOwn();
            break;
        default:
            toLobby = true;
            break;
    }
    if (toLobby) {
        PCShowFullscreenAd();
        if (scenes.lobby) next = scenes.lobby();
    }
    engine::Director& director = engine::Director::getInstance();
    if (next)
        director.replaceScene(next);
    else
        director.popScene();
}

// ---- touches

bool GameScene::touchInside(engine::Node* node, engine::Touch* touch) {
    const engine::Size size = node->getContentSize();
    return engine::Rect(0, 0, size.width, size.height)
        .containsPoint(node->convertTouchToNodeSpace(touch));
}

void GameScene::listenForTaps(engine::Node* node, std::function<bool()> active,
                              std::function<void(engine::Node*, engine::Touch*)> ended,
                              std::function<void(engine::Touch*)> began) {
    if (!node) return;
    RefPtr<engine::EventListenerTouchOneByOne> listener =
        engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [node, active, began](engine::Touch* touch, engine::Event*) {
        if (!active() || !node->isVisible() || !touchInside(node, touch)) return false;
        if (began) began(touch);
        return true;
    };
    listener->onTouchEnded = [node, ended](engine::Touch* touch, engine::Event*) {
        if (touchInside(node, touch)) ended(node, touch);
    };
    engine::Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(
        listener, node);
}

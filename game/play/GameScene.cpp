// The game scene: building the layer, loading the picture and cutting it into pieces.

#include "game/play/GameScene.h"

#include <algorithm>
#include <cstdio>

#include "engine/base/ContentScale.h"
#include "engine/base/Random.h"
#include "engine/event/EventListenerKeyboard.h"
#include "engine/io/FileUtils.h"
#include "engine/platform/MessageBox.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "game/app/MivoGame.h"
#include "game/app/Platform.h"
#include "game/app/Routes.h"
#include "game/bridge/HostAnswers.h"
#include "game/bridge/HostCalls.h"
#include "game/catalogue/Lobby.h"
#include "game/catalogue/MyCollection.h"
#include "game/play/GameHelper.h"
#include "game/play/GameSceneOrder.h"
#include "game/play/PlayCatalogue.h"

using engine::RefPtr;
using engine::Vec2;

namespace {

struct BoardLayout {
    float frameSide = 570;
    engine::Color4B frameColor{225, 225, 255, 69};
    float startScale = 0.85f;
};
constexpr BoardLayout kBoard;

// Board frame centre y by screen profile.
float boardFrameY(PLATFORM profile) {
    switch (profile) {
        case PLATFORM_16_9:
            return 645;
        case PLATFORM_16_10:
            return 602;
        case PLATFORM_3_2:
            return 558;
        default:
            return 505;
    }
}

constexpr float kSnapToleranceRatio = 0.35f;
// A new puzzle shows piece bodies 45 units wide in the tray.
constexpr float kNewTrayBodyWidth = 45;

// Leaving by origin goes through the routes table; without the scene of origin the game scene
// pops itself.
void goBackToOrigin(int origin, const std::string& categoryId) {
    const Routes& table = routes();
    RefPtr<engine::Scene> next;
    bool toLobby = false;
    switch (origin) {
        case GameScene::kFromPuzzleSelect:
            next = makeScene(table.puzzleSelect, categoryId);
            break;
        case GameScene::kFromActivePuzzles:
            if (MyCollection::sharedCollection()->getActivePuzzlesCount() != 0)
                next = makeScene(table.activePuzzles);
            else
                toLobby = true;
            break;
        case GameScene::kFromWeeklyPuzzles:
            next = makeScene(table.weeklyPuzzles);
            break;
        case GameScene::kFromCreateYourOwn:
            next = makeScene(table.createYourOwn);
            break;
        default:
            toLobby = true;
            break;
    }
    if (toLobby) {
        PCShowFullscreenAd();
        next = makeScene(table.lobby);
    }
    engine::Director& director = engine::Director::getInstance();
    if (next)
        director.replaceScene(next);
    else
        director.popScene();
}

EDGE opposite(EDGE edge) {
    return edge == EDGE_IN ? EDGE_OUT : EDGE_IN;
}

EDGE drawnEdge() {
    return engine::random::lrand48() % 2 == 0 ? EDGE_OUT : EDGE_IN;
}

}  // namespace

// ---- building

RefPtr<engine::Scene> GameScene::createScene(int origin) {
    RefPtr<engine::Scene> scene = engine::Scene::create();
    RefPtr<GameScene> layer = create(origin);
    if (!scene || !layer) return nullptr;
    scene->setTag(SCENE_TAG_GAME);
    scene->addChild(layer);
    return scene;
}

RefPtr<GameScene> GameScene::create(int origin) {
    RefPtr<GameScene> layer(new GameScene(origin));
    return layer->initGame() ? layer : nullptr;
}

GameScene::~GameScene() {
    // Joined pieces list each other; drop those references so the pieces can go.
    for (const RefPtr<Piece>& piece : allPieces_)
        piece->clearConnectedPieces();
    // The background's texture stays in the cache: it leaves as it came, filtered.
    drawBoardFast(false);
    if (texture_) engine::TextureCache::shared().removeTexture(texture_.get());
    play::releasePieceArt();
    if (confirmListener_)
        engine::Director::getInstance().getEventDispatcher().removeEventListener(
            confirmListener_.get());
}

bool GameScene::initGame() {
    if (!Layer::init()) return false;
    // The picture decodes on a worker while the rest is built; it completes in a later drain.
    loadGameAssets();
    visible_ = engine::Director::getInstance().getVisibleSize();
    buildBoard();
    buildBottomBar();
    if (!bottomBar_) return false;
    categoryId_ = GameHelper::sharedHelper()->getPuzzleCategoryId();
    puzzleIndex_ = GameHelper::sharedHelper()->getPuzzleIdx();
    if (!buildParts()) return false;
    confirmListener_ = engine::Director::getInstance().getEventDispatcher().addCustomEventListener(
        CONFIRM_DIALOG_NOTIFICATION,
        [this](engine::EventCustom* event) { confirmDialogAction(event); });
    addTouchEventsOnNode(bottomBar_.get());
    addTouchEventsOnNode(tray_->getTouchArea());
    addTouchEventsOnNode(tray_->getFilterButton());
    addTouchEventsOnNode(preview_->getButton());
    // Only a game at rest saves: never under a finger, never mid-move, never once it is over.
    autosave_ = std::make_unique<Autosave>(
        *this, [this] { return ready_ && !touchLock_ && !leaving_ && !solved_; },
        [this] { saveGameState(); });
    return true;
}

void GameScene::buildBoard() {
    const float scale = engine::contentScaleFactor();
    board_ = PanZoomLayer::create();
    addChild(board_, kBoardZ);

    // A missing background leaves the board plain and unbounded rather than failing the game.
    background_ = engine::Sprite::create(play::currentBackgroundUrl());
    if (background_) {
        background_->setAnchorPoint({0, 0});
        // Shown at its pixel size in design units, unless that would leave the screen's edges
        // bare with the board at its smallest: the pictures of the small densities are.
        const engine::Size size = background_->getContentSize();
        const float cover = size.width > 0 && size.height > 0
                                ? std::max(visible_.width / (kBoard.startScale * size.width),
                                           visible_.height / (kBoard.startScale * size.height))
                                : scale;
        const float shown = std::max(scale, cover);
        background_->setScale(shown);
        const float bw = size.width * shown;
        const float bh = size.height * shown;
        const Vec2 origin(-(bw - 640) / 2, -(bh - visible_.height) / 2);
        background_->setPosition(origin);
        board_->SetPanBoundsRect(engine::Rect(-(bw + origin.x), -(bh + origin.y), bw, bh));
        board_->addChild(background_, kBackgroundZ);
    }
    board_->SetMinScale(kBoard.startScale);
    board_->setScale(kBoard.startScale);
    // The layer scales about its origin, which would leave the frame off to the left; it starts
    // shifted by half of what the scale took off the width, so the frame sits centred.
    board_->setPosition({visible_.width * (1 - kBoard.startScale) / 2, board_->getPositionY()});
    board_->setOnZooming([this](bool zooming) { drawBoardFast(zooming); });
    // The shadows, scaled from their own picture, take the nearest pixel while the board moves.
    board_->setOnMoving([this](bool moving) {
        if (shadows_)
            shadows_->setFilter(moving ? engine::TextureFilter::Nearest
                                       : engine::TextureFilter::Linear);
    });
    board_->setOnSettled([this] { sharpenPieces(); });

    boardFrame_ = engine::LayerColor::create(kBoard.frameColor, kBoard.frameSide, kBoard.frameSide);
    boardFrame_->setIgnoreAnchorPointForPosition(false);
    boardFrame_->setAnchorPoint({0.5f, 0.5f});
    boardFrame_->setPosition(board_->getContentSize().width / 2,
                             boardFrameY(MivoGame::sharedGame()->getDeviceType()));
    board_->addChild(boardFrame_, kFrameZ);
    // The resting shadows' picture covers what the board shows at its start, and as far again
    // as a quarter of that on every side, within the background: on the large densities the
    // table is several screens wide, and a picture of all of it would take tens of megabytes.
    // Shadows further out are drawn on their own.
    const float s = board_->getScale();
    const engine::Rect start(-board_->getPositionX() / s, -board_->getPositionY() / s,
                             visible_.width / s, visible_.height / s);
    engine::Rect area(start.minX() - start.size.width / 4, start.minY() - start.size.height / 4,
                      start.size.width * 1.5f, start.size.height * 1.5f);
    if (background_) {
        const engine::Rect table = background_->getBoundingBox();
        const float l = std::max(area.minX(), table.minX()),
                    b = std::max(area.minY(), table.minY());
        const float r = std::min(area.maxX(), table.maxX()),
                    t = std::min(area.maxY(), table.maxY());
        if (r > l && t > b) area = engine::Rect(l, b, r - l, t - b);
    }
    buildShadowLayer(area);
}

void GameScene::buildBottomBar() {
    bottomBar_ = engine::Sprite::createWithSpriteFrameName("bottom_bar.png");
    if (!bottomBar_) return;
    bottomBar_->setAnchorPoint({0.5f, 0});
    bottomBar_->setPosition(visible_.width / 2, 0);
    addChild(bottomBar_, kBarZ);
    tray_ = PieceTray::create(bottomBar_->getContentSize().height);
    preview_ = PicturePreview::create(visible_);
    if (!tray_ || !preview_) return bottomBar_.reset();
    bottomBar_->addChild(tray_);
    if (preview_->getButton()) bottomBar_->addChild(preview_->getButton());
}

bool GameScene::buildParts() {
    help_ = HelpPages::create(visible_);

    MoreOptionsActions actions;
    actions.changeBackground = [this]() { showBackgroundChooser(); };
    actions.help = [this]() { help_->show(); };
    actions.restart = [this]() {
        restartAsked_ = true;
        MivoGame* game = MivoGame::sharedGame();
        PCShowConfirmDialog(game->getLocalizedString("please_confirm"),
                            game->getLocalizedString("please_confirm_restart_msg"),
                            game->getLocalizedString("yes"), game->getLocalizedString("cancel"));
    };
    actions.quit = [this]() { callBackScene(); };
    menu_ = MoreOptionsMenu::create(visible_, std::move(actions));
    if (!help_ || !menu_) return false;
    addChild(menu_, kMenuZ);
    // Over the menu's gear button too: a tap there mid-help turns the page like any other.
    addChild(help_, kHelpZ);
    addChild(preview_, kPreviewZ);
    addTouchEventsOnNode(menu_->getButton());
    addTouchEventsOnNode(preview_->getOverlay());
    addTouchEventsOnNode(preview_->getFrame());
    addTouchEventsOnNode(preview_->getCloseButton());
    return true;
}

void GameScene::showBackgroundChooser() {
    // Built on first use: its thumbnails cost more than the rest of the scene's parts together,
    // and most games never change the background.
    if (!chooser_) {
        chooser_ = BackgroundChooser::create(visible_, [this]() {
            if (!background_) return;
            const std::string path = engine::FileUtils::shared().fullPathForFilename(
                Lobby::sharedLobby()->getCurrentBgUrl());
            RefPtr<engine::Texture2D> texture =
                path.empty() ? nullptr : engine::TextureCache::shared().addImage(path);
            if (!texture) return;
            drawBoardFast(false);
            background_->setTexture(texture);
        });
        if (!chooser_) return;
        addChild(chooser_, kDialogZ);
    }
    chooser_->show();
}

// ---- loading

void GameScene::loadGameAssets() {
    const std::string name = GameHelper::sharedHelper()->getPuzzleImagePath();
    const std::string path =
        name.empty() ? name : engine::FileUtils::shared().fullPathForFilename(name);
    auto completion = [weak = engine::WeakRef<GameScene>(this)](engine::Texture2D* texture) {
        const RefPtr<GameScene> scene = weak.lock();
        if (!scene) return;
        if (texture)
            scene->loadGame(texture);
        else
            scene->pictureFailedToLoad();
    };
    if (path.empty()) {
        // No file can be named; fail on the next frame as a failed load would.
        scheduleOnce([completion](float) { completion(nullptr); }, 0, "pictureFailed");
        return;
    }
    engine::TextureCache::shared().addImageAsync(path, completion);
}

void GameScene::loadGame(engine::Texture2D* texture) {
    if (!texture) return pictureFailedToLoad();
    RefPtr<engine::EventListenerKeyboard> keys = engine::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](engine::KeyCode key, engine::Event*) {
        if (key == engine::KeyCode::Back) onBackKey();
    };
    engine::Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(
        keys, this);

    texture_ = RefPtr<engine::Texture2D>(texture);
    GameHelper* helper = GameHelper::sharedHelper();
    categoryId_ = helper->getPuzzleCategoryId();
    puzzleIndex_ = helper->getPuzzleIdx();
    cornersFirst_ = true;
    // A damaged saved state is left alone and the puzzle starts afresh.
    const bool resumed =
        helper->isPuzzleStateSaved(categoryId_, puzzleIndex_) && helper->loadSavedGameState();
    if (resumed) cornersFirst_ = false;

    gameMode_ = helper->getGameMode();
    pieceWidth_ = helper->getPieceDesignWidth();
    frameWidth_ = helper->getPieceFrameWidth();
    designOffset_ = helper->getDesignOffset();
    frameOffset_ = helper->getFrameOffset();
    placedCount_ = 0;
    tolerance_ = kSnapToleranceRatio * pieceWidth_;
    rotationEnabled_ = helper->getRotationEnabled();
    if (!resumed) {
        logPuzzleStarted();
        // Only a fresh start restarts the clock of the fast-completion achievements.
        play::setPuzzleStartedTime(categoryId_, puzzleIndex_);
    }
    preview_->setPicture(texture_);
    offer_.prepare(categoryId_, puzzleIndex_);

    if (resumed)
        loadSavedPieces();
    else
        loadPieces();
    if (allPieces_.size() != std::size_t(gameMode_ * gameMode_)) return pictureFailedToLoad();
    tray_->fill(false);
    ready_ = true;
    MivoGame::sharedGame()->playMusic("game_bg");
    if (helper->isNewbie()) help_->show();
}

void GameScene::pictureFailedToLoad() {
    loadFailed_ = true;
    MivoGame* game = MivoGame::sharedGame();
    const std::string message = game->getLocalizedString("picture_load_failed");
    engine::showMessageBox(message, game->getLocalizedString("warning"));
    callBackScene();
}

void GameScene::callBackScene() {
    // The continue button and the back key may both fire; the scene leaves once.
    if (leaving_) return;
    leaving_ = true;
    ready_ = false;
    if (autosave_) autosave_->stop();
    saveGameState();
    MivoGame* game = MivoGame::sharedGame();
    game->stopMusic();
    game->playSound("Jigsaw_Back_Transition");
    game->setSceneTransitionEnabled(false);
    goBackToOrigin(origin_, categoryId_);
}

// ---- cutting

GameScene::PieceCut GameScene::cutPiece(int r, int c, const EDGE* edges) const {
    const int n = gameMode_;
    const float w = pieceWidth_, f = frameWidth_, d = designOffset_, fo = frameOffset_;
    const EDGE left = edges[0], top = edges[1], right = edges[2], bottom = edges[3];
    Vec2 position(c * w, (n - 1 - r) * w);
    if (left == EDGE_OUT) position.x -= d;
    if (bottom == EDGE_OUT) position.y -= d;

    engine::Rect rect(c * f, r * f, f, f);
    if (left == EDGE_OUT) rect.origin.x -= fo;
    if (top == EDGE_OUT) rect.origin.y -= fo;
    if (left == EDGE_OUT) rect.size.width += fo;
    if (right == EDGE_OUT) rect.size.width += fo;
    if (top == EDGE_OUT) rect.size.height += fo;
    if (bottom == EDGE_OUT) rect.size.height += fo;
    // Rounding must not reach past the picture's last row or column.
    const engine::Size textureSize = texture_->contentSize();
    rect.size.width = std::min(rect.size.width, textureSize.width - rect.origin.x);
    rect.size.height = std::min(rect.size.height, textureSize.height - rect.origin.y);
    return {position, rect};
}

void GameScene::discardPieces() {
    // Missing art: no half-cut puzzle (neighbours are found by grid index).
    for (const RefPtr<Piece>& made : allPieces_) {
        made->clearConnectedPieces();
        made->setShadowLayers(nullptr, nullptr);
        made->removeFromParent();
    }
    allPieces_.clear();
    tray_->clear();
}

void GameScene::loadPieces() {
    const int n = gameMode_;
    tray_->setPieceScale(kNewTrayBodyWidth / pieceWidth_);
    allPieces_.reserve(std::size_t(n * n));
    for (int r = 0; r < n; ++r) {
        for (int c = 0; c < n; ++c) {
            EDGE edges[4];  // left, top, right, bottom
            EDGE& left = edges[0];
            EDGE& top = edges[1];
            EDGE& right = edges[2];
            EDGE& bottom = edges[3];
            left = c == 0 ? EDGE_FLAT
                          : opposite(allPieces_[std::size_t(r * n + c - 1)]->getEdgeRight());
            top = r == 0 ? EDGE_FLAT
                         : opposite(allPieces_[std::size_t((r - 1) * n + c)]->getEdgeBottom());
            right = c == n - 1 ? EDGE_FLAT : drawnEdge();
            bottom = r == n - 1 ? EDGE_FLAT : drawnEdge();

            const PieceCut cut = cutPiece(r, c, edges);
            const int angle = rotationEnabled_ ? 90 * engine::random::uniformInt(0, 3) : 0;
            RefPtr<Piece> piece = makePiece(cut, edges, angle);
            if (!piece) return discardPieces();
            piece->setAnchorPoint({0.5f, 0.5f});
            allPieces_.push_back(piece);
            tray_->hold(piece);
            addTouchEventsOnPiece(piece.get());
        }
    }
}

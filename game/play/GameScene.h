#pragma once

// The jigsaw game: the board (a pannable, zoomable layer with the background picture and the
// board frame), the bottom bar with the piece tray and its buttons, the pieces cut from the
// puzzle picture, and the touch handling that moves, snaps, joins and locks them.
//
// Source order: building the layer and loading the picture (GameScene.cpp), moving, snapping
// and joining pieces (GameScenePieces.cpp), the tray (GameSceneTray.cpp), saving and resuming
// (GameSceneSaved.cpp), the solved puzzle and its rewards (GameSceneCompletion.cpp), the preview,
// the more-options menu, the back key and leaving (GameSceneMenu.cpp), the help screen
// (GameSceneHelp.cpp), the shared dialog box and its background chooser (GameSceneDialog.cpp).

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/event/EventListenerCustom.h"
#include "engine/event/EventListenerTouch.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/ClippingRectangleNode.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/play/Autosave.h"
#include "game/play/CompletionCard.h"
#include "game/play/PanZoomLayer.h"
#include "game/play/Piece.h"

class GameScene : public engine::Layer {
  public:
    // Where leaving the game goes back to (the caller's code, kept as given).
    enum Origin {
        kFromPuzzleSelect = 1,
        kFromActivePuzzles = 2,
        kFromWeeklyPuzzles = 3,
        kFromLobby = 4,
        kFromCreateYourOwn = 5
    };

    // A new scene (tag 3) holding a new game layer for the puzzle in GameHelper.
    static engine::RefPtr<engine::Scene> createScene(int origin);
    static engine::RefPtr<GameScene> create(int origin);

    // Takes over leaving altogether, with the scene's origin (tests watch the way out with it).
    // Without one, leaving goes to the scene of origin through the factories below.
    using LeaveHandler = std::function<void(int origin)>;
    static void setLeaveHandler(LeaveHandler handler);

    // The scenes leaving goes back to, one per origin, installed by those scenes. Without a
    // factory (or when it makes nothing) the scene pops itself, as before they existed.
    using BackSceneFactory = std::function<engine::RefPtr<engine::Scene>()>;
    using CategorySceneFactory =
        std::function<engine::RefPtr<engine::Scene>(const std::string& categoryId)>;
    static void setPuzzleSelectSceneFactory(CategorySceneFactory factory);
    static void setActivePuzzlesSceneFactory(BackSceneFactory factory);
    static void setWeeklyPuzzlesSceneFactory(BackSceneFactory factory);
    static void setLobbySceneFactory(BackSceneFactory factory);
    static void setCreateYourOwnSceneFactory(BackSceneFactory factory);

    // The weekly puzzle's category offer, shown after the completion stars when the weekly
    // picture's category is not collected yet. The category preview dialog installs both:
    // `show` opens it for a category, `hide` closes it (the back key asks for that).
    using CategoryOfferHandler = std::function<void(GameScene& scene, const std::string& id)>;
    using CategoryOfferHider = std::function<void(GameScene& scene)>;
    static void setCategoryOfferHandlers(CategoryOfferHandler show, CategoryOfferHider hide);

    // ---- loading and cutting
    void loadGameAssets();
    void loadGame(engine::Texture2D* texture);
    void loadPieces();
    void addTouchEventsOnPiece(Piece* piece);

    // ---- moving, snapping and joining
    void moveConnectedPieces(Piece* piece, engine::Vec2 delta);
    void rotatePieces(Piece* piece);
    bool pullPieces(Piece* piece);
    bool connectAdjacentPiece(Piece* piece);
    bool findConnectablePiece(Piece* piece, Piece* neighbour, engine::Vec2 pieceCorner,
                              engine::Vec2 neighbourCorner);
    void connectPieces(Piece* piece, engine::Vec2 offset);
    void placePieces(Piece* piece, bool joined);
    void gamePlayAfterActionDone(float delay);
    void checkPuzzleSolved(float);

    // ---- the tray
    void fillPiecesOnStore(bool edgesOnly);
    void scrollStorePieces(engine::Vec2 delta);
    void removeAndAdjustPiecesOnStore(Piece* piece);
    void onPieceButtonClick();
    void checkEdgeStorePiecesEmpty();

    // ---- saving and resuming
    // Stores the state of every piece, unless the puzzle is solved or was never cut. Moves
    // still under way are taken at their end (snaps, joins and locks done), and a puzzle that
    // this solves is completed instead of saved.
    void saveGameState();
    void loadSavedPieces();
    // Saves the puzzle of the running game scene, if one runs: for the application going to
    // the background or ending, which must not lose the player's progress.
    static void saveRunningGameState();

    // ---- completion
    int getStar() const;
    void populateCongrats();
    void showCongrats();
    void logPuzzleStarted();
    void logPuzzleCompleted();
    CompletionCard* getCompletionCard() const { return congrats_.get(); }

    // ---- preview, more-options menu and back key
    void showPreview();
    void hidePreview();
    void showMoreOptions();
    void hideMoreOptions();
    void toggleSound();
    void toggleMusic();
    void restartPuzzle();
    void confirmDialogAction(engine::EventCustom* event);
    void onBackKey();
    // Stops the music and offers the weekly picture's category (through the installed handler).
    void scheduleShowPreviewDialog(float);
    // Closes the offer; the offer dialog calls it too when the player closes it.
    void hidePreviewDialog();
    bool isOfferingCategory() const { return offeringCategory_; }
    // The category the weekly puzzle offers at its end; empty when there is no offer.
    const std::string& getOfferedCategory() const { return offeredCategory_; }

    // ---- help screen
    void showHelpScreen();
    void hideHelpScreen();

    // ---- the shared dialog box (kind 6: the background chooser)
    void showDialog(int kind);
    void hideDialog(bool animated);
    void showChangeBgDialog();
    void changeBg();
    void positionBgCarousel();
    void moveBgCarouselToRight();
    void moveBgCarouselToLeft();

    // Leaves the scene for where it came from (saving an unfinished puzzle first).
    void callBackScene();

    // ---- state, for the menus, saving and completion
    int getOrigin() const { return origin_; }
    bool isReady() const { return ready_; }
    bool isTouchLocked() const { return touchLock_; }
    const Autosave* getAutosave() const { return autosave_.get(); }
    bool hasLoadFailed() const { return loadFailed_; }
    bool isSolved() const { return solved_; }
    int getPlacedCount() const { return placedCount_; }
    float getSnappingTolerance() const { return tolerance_; }
    float getTrayScale() const { return trayScale_; }
    float getJoinDuration() const { return joinDuration_; }
    bool isEdgeFilterOn() const { return edgeFilterOn_; }
    bool isEdgeFilterUsable() const { return edgeFilterUsable_; }
    const std::vector<engine::RefPtr<Piece>>& getAllPieces() const { return allPieces_; }
    const std::vector<engine::RefPtr<Piece>>& getTrayPieces() const { return trayPieces_; }
    const std::vector<float>& getTrayPositions() const { return trayPositions_; }
    const std::vector<engine::RefPtr<Piece>>& getEdgePieces() const { return edgePieces_; }
    const std::vector<engine::RefPtr<Piece>>& getInnerPieces() const { return innerPieces_; }
    PanZoomLayer* getBoard() const { return board_.get(); }
    engine::LayerColor* getBoardFrame() const { return boardFrame_.get(); }
    engine::Sprite* getBottomBar() const { return bottomBar_.get(); }
    engine::Node* getTray() const { return tray_.get(); }
    engine::Node* getTrayArea() const { return trayArea_.get(); }
    engine::Sprite* getPieceButton() const { return pieceButton_.get(); }
    engine::Sprite* getPreviewButton() const { return previewButton_.get(); }
    engine::Texture2D* getPuzzleTexture() const { return texture_.get(); }
    engine::Sprite* getBackground() const { return background_.get(); }

    // ---- in-game menu state and parts, for the tests and the later scenes
    bool isPreviewShown() const { return previewShown_; }
    bool isMoreOptionsShown() const { return moreOptionsShown_; }
    bool isBgDialogShown() const { return bgDialogShown_; }
    bool isHelpShown() const { return helpShown_; }
    bool isBgCarouselMoving() const { return bgCarouselMoving_; }
    // 0 when no help page is up, else the page shown (1 to 3).
    int getHelpPage() const;
    engine::LayerColor* getPreviewOverlay() const { return previewOverlay_.get(); }
    engine::Sprite* getPreviewFrame() const { return previewFrame_.get(); }
    engine::Sprite* getMoreOptionsButton() const { return moreOptionsButton_.get(); }
    engine::Scale9Sprite* getMoreOptionsBox() const { return menuBox_.get(); }
    engine::LayerColor* getMoreOptionsDimmer() const { return menuDimmer_.get(); }
    engine::Sprite* getSoundToggle() const { return soundToggle_.get(); }
    engine::Sprite* getMusicToggle() const { return musicToggle_.get(); }
    // The menu's items: "change_bg", "help", "sound", "music", "quit", "restart", "close".
    engine::Node* getMoreOptionsItem(const std::string& name) const;
    engine::Scale9Sprite* getDialogBox() const { return dialogBox_.get(); }
    engine::LayerColor* getDialogDimmer() const { return dialogDimmer_.get(); }
    engine::Node* getBgCarouselArea() const { return bgCarouselArea_.get(); }
    engine::Sprite* getBgSelectButton() const { return bgSelect_.get(); }
    engine::Label* getBgSelectLabel() const { return bgSelectLabel_.get(); }
    engine::Sprite* getBgCancelButton() const { return bgCancel_.get(); }
    const std::vector<engine::RefPtr<engine::Sprite>>& getBgItems() const { return bgItems_; }
    // Index in getBgItems() of the carousel's middle item.
    std::size_t getBgMiddle() const { return bgMiddle_; }
    engine::Node* getHelpPageLayer(int page) const;

  protected:
    explicit GameScene(int origin) : origin_(origin) {}
    ~GameScene() override;
    bool initGame();

  private:
    // building
    void buildBoard();
    void buildBottomBar();
    void addTouchEventsOnNode(engine::Node* node);
    void pictureFailedToLoad();

    // touches on pieces
    bool onTouchBeganOnPiece(Piece* piece, engine::Touch* touch);
    void onTouchMovedOnPiece(Piece* piece, engine::Touch* touch);
    void onTouchEndedOnPiece(Piece* piece, engine::Touch* touch);
    void onTouchCancelledOnPiece(Piece* piece);
    void onTouchMovedOnPlayingPiece(Piece* piece, engine::Touch* touch);
    void onTouchEndedOnPlayingPiece(Piece* piece);
    void onTouchMovedOnStorePiece(Piece* piece, engine::Touch* touch);
    void onTouchEndedOnStorePiece(Piece*) {}
    // Screen y of the bottom of the lowest piece of piece's group.
    float groupBottomOnScreen(Piece* piece);
    void lockPiece(Piece* piece, float duration);
    // Brings the snaps, pushes, joins and locks under way to their end at once.
    void finishPendingPlay();

    // touches on the bar's nodes
    bool onTouchBeganOnNode(engine::Node* node, engine::Touch* touch);
    void onTouchEndedOnNode(engine::Node* node, engine::Touch* touch);

    // in-game menu: building and touches
    void buildPreview();
    void populatePreviewPicture();
    void buildMoreOptions();
    void onMoreOptionsTouchEvent(engine::Node* item);
    void buildHelpScreen();
    void showHelpPage(int page);
    void onHelpScreenTouchEvent(int page);
    void buildDialog();
    void buildChangeBgDialog();
    void onDialogTouchEvent(engine::Node* node, engine::Touch* touch);
    void moveBgCarousel(int step);
    void goBackToOrigin();
    void prepareCategoryOffer();
    // A swallowing single-touch listener on node: accepted when the touch begins inside it
    // while `active` holds, `ended` runs when it ends inside.
    void listenForTaps(engine::Node* node, std::function<bool()> active,
                       std::function<void(engine::Node*, engine::Touch*)> ended,
                       std::function<void(engine::Touch*)> began = {});
    static bool touchInside(engine::Node* node, engine::Touch* touch);

    // cutting: where a piece of these edges lies on the board and in the picture
    struct PieceCut {
        engine::Vec2 position;
        engine::Rect rect;
    };
    PieceCut cutPiece(int r, int c, const EDGE* edges) const;
    void discardPieces();
    // The analytics name of the current puzzle's category.
    std::string analyticsCategoryName() const;

    // tray
    float trayExtent(const Piece* piece) const;
    float trayY(const Piece* piece) const;

    const int origin_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    bool ready_ = false;
    bool touchLock_ = false;
    // The piece whose touch holds the lock (compared, never followed).
    const Piece* touchedPiece_ = nullptr;
    bool loadFailed_ = false;
    bool solved_ = false;
    bool leaving_ = false;

    engine::Size visible_;
    engine::RefPtr<engine::Sprite> background_;
    engine::RefPtr<PanZoomLayer> board_;
    engine::RefPtr<engine::LayerColor> boardFrame_;
    engine::RefPtr<engine::Sprite> bottomBar_;
    engine::RefPtr<engine::Node> trayArea_;
    engine::RefPtr<engine::ClippingRectangleNode> tray_;
    engine::RefPtr<engine::Sprite> pieceButton_;
    engine::RefPtr<engine::Sprite> previewButton_;
    engine::RefPtr<engine::Texture2D> texture_;
    engine::RefPtr<CompletionCard> congrats_;
    std::unique_ptr<Autosave> autosave_;

    // the current puzzle
    std::string categoryId_;
    int puzzleIndex_ = 0;
    int gameMode_ = 0;
    float pieceWidth_ = 0, frameWidth_ = 0, designOffset_ = 0, frameOffset_ = 0;
    bool rotationEnabled_ = false;
    float tolerance_ = 0;
    int placedCount_ = 0;
    bool cornersFirst_ = false;
    float joinDuration_ = 0;
    engine::Vec2 touchStart_;

    // pieces and tray
    std::vector<engine::RefPtr<Piece>> allPieces_;
    std::vector<engine::RefPtr<Piece>> edgePieces_, innerPieces_;
    std::vector<engine::RefPtr<Piece>> trayPieces_;
    std::vector<float> trayPositions_;
    float trayScale_ = 1;
    bool edgeFilterOn_ = false;
    bool edgeFilterUsable_ = false;
    float upwardDragSum_ = 0;
    bool detached_ = false;

    // in-game menu
    bool previewShown_ = false;
    bool moreOptionsShown_ = false;
    bool bgDialogShown_ = false;
    bool dialogShown_ = false;
    bool helpShown_ = false;
    bool bgCarouselMoving_ = false;
    bool restartAsked_ = false;
    bool offeringCategory_ = false;
    std::string offeredCategory_;
    engine::RefPtr<engine::LayerColor> previewOverlay_;
    engine::RefPtr<engine::Sprite> previewFrame_;
    engine::RefPtr<engine::Sprite> previewClose_;
    engine::RefPtr<engine::Sprite> moreOptionsButton_;
    engine::RefPtr<engine::LayerColor> menuDimmer_;
    engine::RefPtr<engine::Scale9Sprite> menuBox_;
    engine::RefPtr<engine::Sprite> soundToggle_, musicToggle_;
    std::vector<std::pair<std::string, engine::RefPtr<engine::Node>>> menuItems_;
    std::vector<engine::RefPtr<engine::Node>> helpPages_;
    engine::RefPtr<engine::LayerColor> dialogDimmer_;
    engine::RefPtr<engine::Node> dialogArea_;
    engine::RefPtr<engine::Scale9Sprite> dialogBox_;
    engine::RefPtr<engine::Sprite> dialogClose_;
    engine::RefPtr<engine::Node> bgCarouselArea_;
    engine::RefPtr<engine::Sprite> bgSelect_, bgCancel_;
    engine::RefPtr<engine::Label> bgSelectLabel_;
    std::vector<engine::RefPtr<engine::Sprite>> bgItems_;
    std::size_t bgMiddle_ = 0;
    float bgTouchStartX_ = 0;
    engine::RefPtr<engine::EventListenerCustom> confirmListener_;
};

#pragma once

// The jigsaw game: the board with the pieces cut from the puzzle picture, the touches that move,
// snap, join and lock them, saving, and the flow between the parts it owns (tray, preview, menu,
// background chooser, help pages, completion card). Sources: building and cutting (GameScene.cpp),
// pieces (GameScenePieces.cpp), the bar's buttons (GameSceneBar.cpp), saving (GameSceneSaved.cpp),
// the solved puzzle (GameSceneCompletion.cpp), the menu's flow and leaving (GameSceneMenu.cpp).

#include <memory>
#include <string>
#include <vector>

#include "engine/event/EventListenerCustom.h"
#include "engine/scene/CachedLayer.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "game/play/Autosave.h"
#include "game/play/BackgroundChooser.h"
#include "game/play/CompletionCard.h"
#include "game/play/HelpPages.h"
#include "game/play/MoreOptionsMenu.h"
#include "game/play/PanZoomLayer.h"
#include "game/play/PicturePreview.h"
#include "game/play/Piece.h"
#include "game/play/PieceTray.h"
#include "game/play/WeeklyCategoryOffer.h"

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
    // Saves the puzzle of the running game scene, if one runs: for the application going to
    // the background or ending, which must not lose the player's progress.
    static void saveRunningGameState();

    // ---- loading and cutting
    void loadGameAssets();
    void loadGame(engine::Texture2D* texture);
    void loadPieces();
    void addTouchEventsOnPiece(Piece* piece);

    // ---- moving, snapping and joining
    void moveConnectedPieces(Piece* piece, engine::Vec2 delta);
    // Raises the group over the loose pieces with a deeper shadow, or sets it down.
    void liftGroup(Piece* piece, bool lifted);
    void flashGroup(Piece* piece);
    // Composes the pieces on screen at the resolution the board shows them (the rest at the
    // start scale); true when any changed.
    bool sharpenPieces();
    void rotatePieces(Piece* piece);
    bool pullPieces(Piece* piece);
    bool connectAdjacentPiece(Piece* piece);
    bool findConnectablePiece(Piece* piece, Piece* neighbour, engine::Vec2 pieceCorner,
                              engine::Vec2 neighbourCorner);
    void connectPieces(Piece* piece, engine::Vec2 offset);
    void placePieces(Piece* piece, bool joined);
    void gamePlayAfterActionDone(float delay);
    void checkPuzzleSolved(float);

    // ---- saving and resuming
    // Stores the state of every piece, unless the puzzle is solved or was never cut. Moves
    // still under way are taken at their end (snaps, joins and locks done), and a puzzle that
    // this solves is completed instead of saved.
    void saveGameState();
    void loadSavedPieces();

    // ---- completion
    int getStar() const;
    void populateCongrats();
    void showCongrats();
    void logPuzzleStarted();
    void logPuzzleCompleted();

    // ---- the menu's flow, the back key and leaving
    void restartPuzzle();
    void confirmDialogAction(engine::EventCustom* event);
    void onBackKey();
    // Leaves the scene for where it came from (saving an unfinished puzzle first).
    void callBackScene();

    // ---- state
    int getOrigin() const { return origin_; }
    bool isReady() const { return ready_; }
    bool isTouchLocked() const { return touchLock_; }
    const Autosave* getAutosave() const { return autosave_.get(); }
    bool hasLoadFailed() const { return loadFailed_; }
    bool isSolved() const { return solved_; }
    int getPlacedCount() const { return placedCount_; }
    float getJoinDuration() const { return joinDuration_; }
    const std::vector<engine::RefPtr<Piece>>& getAllPieces() const { return allPieces_; }
    PanZoomLayer* getBoard() const { return board_.get(); }
    engine::LayerColor* getBoardFrame() const { return boardFrame_.get(); }
    engine::Sprite* getBackground() const { return background_.get(); }

    // ---- the parts
    PieceTray* getTray() const { return tray_.get(); }
    PicturePreview* getPreview() const { return preview_.get(); }
    MoreOptionsMenu* getMenu() const { return menu_.get(); }
    // Null until the player first opens it.
    BackgroundChooser* getBackgroundChooser() const { return chooser_.get(); }
    void showBackgroundChooser();
    HelpPages* getHelp() const { return help_.get(); }
    // Null until the puzzle is solved.
    CompletionCard* getCompletionCard() const { return congrats_.get(); }
    WeeklyCategoryOffer& getCategoryOffer() { return offer_; }

  protected:
    explicit GameScene(int origin) : origin_(origin) {}
    ~GameScene() override;
    bool initGame();

  private:
    void buildBoard();
    void buildBottomBar();
    bool buildParts();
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

    // touches on the bar's buttons and the preview
    void addTouchEventsOnNode(engine::Node* node);
    bool onTouchBeganOnNode(engine::Node* node, engine::Touch* touch);
    void onTouchEndedOnNode(engine::Node* node, engine::Touch* touch);

    // cutting: where a piece of these edges lies on the board and in the picture
    struct PieceCut {
        engine::Vec2 position;
        engine::Rect rect;
    };
    PieceCut cutPiece(int r, int c, const EDGE* edges) const;
    void discardPieces();
    // Takes a cut or resumed piece onto this board's shadows, composed at the board's scale.
    engine::RefPtr<Piece> makePiece(const PieceCut& cut, const EDGE* edges, int angle);
    float composeScaleFor(const Piece& piece) const;
    // The shadows of the pieces resting on the board, composed as one picture over the
    // background's area (or around the frame without one), at the board's scale.
    void buildShadowLayer(const engine::Rect& boardArea);
    float shadowScale() const;
    // While the board zooms, its background (a picture over the whole frame) and the pieces are
    // drawn with the nearest texel, the costliest part of such a frame otherwise; smooth again
    // once settled.
    void drawBoardFast(bool fast);
    void sharpenSoon();
    // The analytics name of the current puzzle's category.
    std::string analyticsCategoryName() const;

    const int origin_;
    bool ready_ = false, touchLock_ = false, loadFailed_ = false, solved_ = false;
    bool leaving_ = false, restartAsked_ = false;
    // The piece whose touch holds the lock (compared, never followed).
    const Piece* touchedPiece_ = nullptr;

    engine::Size visible_;
    engine::RefPtr<engine::Sprite> background_;
    engine::RefPtr<PanZoomLayer> board_;
    engine::RefPtr<engine::LayerColor> boardFrame_;
    engine::RefPtr<engine::CachedLayer> shadows_;
    engine::RefPtr<engine::Sprite> bottomBar_;
    engine::RefPtr<engine::Texture2D> texture_;
    engine::RefPtr<PieceTray> tray_;
    engine::RefPtr<PicturePreview> preview_;
    engine::RefPtr<MoreOptionsMenu> menu_;
    engine::RefPtr<BackgroundChooser> chooser_;
    engine::RefPtr<HelpPages> help_;
    engine::RefPtr<CompletionCard> congrats_;
    WeeklyCategoryOffer offer_;
    engine::RefPtr<engine::EventListenerCustom> confirmListener_;
    std::unique_ptr<Autosave> autosave_;

    // the current puzzle
    std::string categoryId_;
    int puzzleIndex_ = 0, gameMode_ = 0;
    float pieceWidth_ = 0, frameWidth_ = 0, designOffset_ = 0, frameOffset_ = 0;
    bool rotationEnabled_ = false, cornersFirst_ = false;
    float tolerance_ = 0, joinDuration_ = 0;
    int placedCount_ = 0;
    engine::Vec2 touchStart_;
    std::vector<engine::RefPtr<Piece>> allPieces_;
};

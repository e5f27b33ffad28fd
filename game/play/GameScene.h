#pragma once

// The jigsaw game: the board (a pannable, zoomable layer with the background picture and the
// board frame), the bottom bar with the piece tray and its buttons, the pieces cut from the
// puzzle picture, and the touch handling that moves, snaps, joins and locks them.
//
// Source order: building the layer and loading the picture (GameScene.cpp), moving, snapping
// and joining pieces (GameScenePieces.cpp), the tray (GameSceneTray.cpp), saving and resuming
// (GameSceneSaved.cpp), the solved puzzle and its rewards (GameSceneCompletion.cpp).

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/event/EventListenerTouch.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/ClippingRectangleNode.h"
#include "engine/scene/Layer.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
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

    // Leaving the game goes through this handler, with the scene's origin; the menus install
    // the real one. Without one the scene pops itself (from the command line that ends the run).
    using LeaveHandler = std::function<void(int origin)>;
    static void setLeaveHandler(LeaveHandler handler);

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
    // Stores the state of every piece, unless the puzzle is solved or was never cut.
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

    // Leaves the scene for where it came from (saving an unfinished puzzle first).
    void callBackScene();

    // ---- state, for the menus, saving and completion
    int getOrigin() const { return origin_; }
    bool isReady() const { return ready_; }
    bool isTouchLocked() const { return touchLock_; }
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
    void onTouchMovedOnPlayingPiece(Piece* piece, engine::Touch* touch);
    void onTouchEndedOnPlayingPiece(Piece* piece);
    void onTouchMovedOnStorePiece(Piece* piece, engine::Touch* touch);
    void onTouchEndedOnStorePiece(Piece*) {}
    // Screen y of the bottom of the lowest piece of piece's group.
    float groupBottomOnScreen(Piece* piece);
    void lockPiece(Piece* piece, float duration);

    // touches on the bar's nodes
    bool onTouchBeganOnNode(engine::Node* node, engine::Touch* touch);
    void onTouchEndedOnNode(engine::Node* node, engine::Touch* touch);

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
};

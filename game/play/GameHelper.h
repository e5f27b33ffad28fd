#pragma once

// The puzzle being played and its geometry: which picture, how many pieces per side, whether the
// pieces start turned, and the sizes that follow from the piece count. It also keeps the saved
// states of unfinished puzzles and the stars earned (GameHelperSaved.cpp). One instance for the
// process (GameHelper::sharedHelper()); the selection scenes fill it just before they open the
// game scene. Main thread only.

#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "game/play/SavedPuzzleState.h"

class GameHelper {
  public:
    static GameHelper* sharedHelper();

    // Sets the current puzzle and derives the geometry, reading the content scale factor now.
    void init(const std::string& categoryId, int puzzleIndex, int gameMode, bool rotationEnabled);

    const std::string& getPuzzleCategoryId() const { return categoryId_; }
    int getPuzzleIdx() const { return puzzleIndex_; }
    int getGameMode() const { return gameMode_; }
    bool getRotationEnabled() const { return rotationEnabled_; }

    // The picture is textureSize pixels square and shows designSize units square on the board.
    float getTextureSize() const { return textureSize_; }
    float getDesignSize() const { return designSize_; }
    // Side of a piece's square body: on the board (design units) and in the picture (points).
    float getPieceDesignWidth() const { return pieceDesignWidth_; }
    float getPieceFrameWidth() const { return pieceFrameWidth_; }
    // Width of a knob strip: on the board and in the picture.
    float getDesignOffset() const { return designOffset_; }
    float getFrameOffset() const { return frameOffset_; }

    // Where the current puzzle's picture file lies: a package path for the categories the game
    // ships, a path in the writable directory for downloaded ones and the player's photos.
    std::string getPuzzleImagePath() const;
    // The same for any puzzle (the package path is relative to the search paths).
    static std::string puzzleImagePath(const std::string& categoryId, int puzzleIndex);

    // ---- saved state of the current puzzle (lists indexed by grid index)
    void saveGameState(const std::vector<std::vector<int>>& connected,
                       const std::vector<engine::Vec2>& positions, const std::vector<int>& left,
                       const std::vector<int>& top, const std::vector<int>& right,
                       const std::vector<int>& bottom, const std::vector<bool>& placed,
                       const std::vector<int>& angles);
    // Reads the current puzzle's saved state and re-initialises the puzzle with the saved size
    // and rotation. False, with nothing changed, when the stored state is missing or damaged.
    bool loadSavedGameState();
    // The four edges of saved piece i: left, top, right, bottom.
    std::vector<int> getSavedPieceEdges(int i) const;
    // 0 unless the current puzzle rotates.
    int getSavedPieceAngle(int i) const;
    engine::Vec2 getSavedPosition(int i) const;
    std::vector<int> getSavedConnectedPieces(int i) const;
    bool IsSavedConnectedPiecesEmpty(int i) const;
    bool isSavedPiecePlaced(int i) const;
    int getSavedPieceCount() const { return int(saved_.size()); }

    // ---- saved-state bookkeeping of any puzzle
    bool isPuzzleStateSaved(const std::string& id, int index) const;
    void setPuzzleStateSaved(const std::string& id, int index, bool saved);
    void changeActivePuzzlesCount(int delta);
    // Sets the count of puzzles in progress to the number of saved flags when the two disagree
    // (a count an interrupted save of an older version left behind); true when it changed.
    bool repairActivePuzzlesCount();
    int getSavedGameMode(const std::string& id, int index) const;
    bool getSavedRotationStatus(const std::string& id, int index) const;
    int getSavedPercenatgePlaced(const std::string& id, int index) const;
    // True only the very first time it is ever asked.
    bool isNewbie();

    // ---- stars and the preview tool
    // Keeps the best stars of the current puzzle; a rise adds to the total and goes to the
    // leaderboard.
    void setStar(int stars);
    int getStar(const std::string& id, int index) const;
    bool isEyeToolUsed() const;
    void setEyeToolUsed(bool used);

  private:
    GameHelper();
    void computeGeometry(float textureSize);

    std::string categoryId_;
    int puzzleIndex_ = 1;
    int gameMode_ = 2;
    bool rotationEnabled_ = false;
    float textureSize_ = 0;
    float designSize_ = 570;
    float pieceDesignWidth_ = 0;
    float pieceFrameWidth_ = 0;
    float designOffset_ = 0;
    float frameOffset_ = 0;
    std::vector<SavedPiece> saved_;
};

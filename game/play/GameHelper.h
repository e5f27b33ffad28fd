#pragma once

// The puzzle being played and its geometry: which picture, how many pieces per side, whether the
// pieces start turned, and the sizes that follow from the piece count. One instance for the
// process (GameHelper::sharedHelper()); the selection scenes fill it just before they open the
// game scene. Main thread only.

#include <string>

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
};

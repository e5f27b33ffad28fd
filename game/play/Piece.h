#pragma once

// One jigsaw piece: a sprite whose texture is the picture cut out by the piece's shape, bevelled
// and outlined, composed at the resolution it is shown (again when the zoom settles). A piece
// made to compose when shown makes its picture the first time it is drawn on screen: most of a
// large puzzle waits out of sight in the tray, and a zoom sharpens only what is in view. Loose on
// the board it casts a faint shadow, lifted by a finger a deeper one; locked, none. It also
// carries the puzzle data: the shape of each side, where its centre belongs on the board, its
// quarter-turn angle, whether it is locked in place or still in the tray, and the other pieces
// joined to it.

#include <vector>

#include "engine/base/Math.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/CachedLayer.h"
#include "engine/scene/Sprite.h"
#include "game/play/PieceImage.h"
#include "game/play/PieceShape.h"

class Piece : public engine::Sprite {
  public:
    // Corners of the square body, as unit anchors.
    static constexpr engine::Vec2 kBottomLeft{0, 0};
    static constexpr engine::Vec2 kBottomRight{1, 0};
    static constexpr engine::Vec2 kTopLeft{0, 1};
    static constexpr engine::Vec2 kTopRight{1, 1};

    // `rect` is the piece's area in the picture texture (points, knob strips included), `edges`
    // the four sides in the order left, top, right, bottom, and `position` the bottom-left of
    // the sprite box on the board; `pixelsPerUnit` the resolution to compose at (0: the content
    // scale). Null when the picture is missing or the image cannot be made (a piece composed when
    // shown: when its size is bad).
    enum class Composing { AtOnce, WhenShown };
    static engine::RefPtr<Piece> create(const engine::RefPtr<engine::Texture2D>& texture,
                                        const engine::Rect& rect, const EDGE* edges,
                                        const engine::Vec2& position, int angle,
                                        float pixelsPerUnit = 0,
                                        Composing composing = Composing::AtOnce);
    ~Piece() override;

    virtual EDGE getEdgeLeft() const { return edgeLeft_; }
    virtual EDGE getEdgeTop() const { return edgeTop_; }
    virtual EDGE getEdgeRight() const { return edgeRight_; }
    virtual EDGE getEdgeBottom() const { return edgeBottom_; }
    virtual engine::Vec2 getCorrectPosition() const { return correctPosition_; }
    virtual int getAngle() const { return angle_; }
    virtual bool getPlaced() const { return placed_; }
    virtual void setPlaced(bool placed);
    virtual bool getStorePiece() const { return storePiece_; }
    virtual void setStorePiece(bool storePiece);

    // ---- look
    // Takes another resolution when `pixelsPerUnit` gives one (true if so): composed at once, or
    // for a piece composed when shown, the next time it is drawn on screen.
    bool recompose(float pixelsPerUnit);
    // The resolution the picture is shown at (for a piece composed when shown, once drawn).
    float getComposedScale() const { return composedScale_; }
    // Whether the picture waits to be composed at getComposedScale().
    bool isComposePending() const { return pending_; }
    // Composes a waiting picture now (true when it could be made or nothing waited).
    bool composeNow();
    // The nodes the shadow lies on while the piece is loose on the board: `resting` while it
    // lies still (the board's cached picture of shadows, where that reaches), `lifted` while a
    // finger holds it or beyond the picture (the board frame, in the same coordinates). Null
    // takes the shadow away, as before the piece leaves the board for good.
    void setShadowLayers(engine::CachedLayer* resting, engine::Node* lifted);
    // Held by a finger: a deeper shadow further below, over the loose pieces.
    void setLifted(bool lifted);
    bool isLifted() const { return lifted_; }
    // The shadow while one shows, else null.
    engine::Sprite* getShadow() const {
        return shadow_ && shadow_->getParent() ? shadow_.get() : nullptr;
    }
    // A short glow over the piece, fading out (a lock, a join).
    void flash();
    engine::Sprite* getFlash() const {
        return flash_ && flash_->getParent() ? flash_.get() : nullptr;
    }

    void setPosition(const engine::Vec2& position) override;
    using engine::Node::setPosition;
    void setRotation(float degrees) override;
    void setVisible(bool visible) override;
    void draw(engine::DrawList& list, const engine::DrawState& state) override;

    // A quarter turn clockwise, at once.
    void rotate();
    bool isEqualAngle(const Piece* other) const { return other && other->angle_ == angle_; }
    bool isEdgePiece() const;
    bool isCornerPiece() const;

    // A corner of the square body in the parent's coordinates, following the rotation. Any
    // corner other than the four constants above is taken as bottom-left.
    engine::Vec2 getSquarePosition(engine::Vec2 corner) const;

    // The lowest of this piece and its group (smallest y; the earlier one on a tie).
    Piece* getPieceConnectedToBottom();
    bool isConnectedPiece(const Piece* other) const;
    std::vector<engine::RefPtr<Piece>> getConnectedPieces() const { return connected_; }
    const std::vector<engine::RefPtr<Piece>>& connectedPieces() const { return connected_; }
    void addConnectedPiece(const engine::RefPtr<Piece>& other);
    void addConnectedPieces(const std::vector<engine::RefPtr<Piece>>& others);
    // Joins this piece's group and other's: afterwards every member lists all the others.
    void addConnectedPieceRecursively(const engine::RefPtr<Piece>& other);
    // Drops the group references (they form cycles that would keep the pieces alive).
    void clearConnectedPieces() { connected_.clear(); }

  protected:
    Piece() = default;

  private:
    void updateShadow();
    void placeShadow();

    EDGE edgeLeft_ = EDGE_FLAT, edgeTop_ = EDGE_FLAT, edgeRight_ = EDGE_FLAT,
         edgeBottom_ = EDGE_FLAT;
    engine::Vec2 correctPosition_;
    int angle_ = 0;
    bool placed_ = false;
    bool storePiece_ = true;
    std::vector<engine::RefPtr<Piece>> connected_;

    // what the piece is cut from, to compose it again
    engine::RefPtr<engine::Texture2D> picture_;
    engine::Vec2 pictureOrigin_;
    float pointsPerUnit_ = 0, bodyUnits_ = 0, composedScale_ = 0;
    bool composeWhenShown_ = false, pending_ = false;
    engine::RefPtr<engine::Sprite> shadow_, flash_;
    engine::WeakRef<engine::CachedLayer> restingLayer_;
    engine::WeakRef<engine::Node> liftedLayer_;
    bool lifted_ = false;
};

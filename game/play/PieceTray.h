#pragma once

// The strip of pieces waiting in the bottom bar: shown small and in random order, scrolled
// sideways by a finger, with the button beside it that limits the strip to border pieces. A
// piece pulled upwards leaves the strip (the scene puts it on the board) and the strip closes
// the gap. The tray sits on the bar at its origin and works in the bar's coordinates.

#include <vector>

#include "engine/base/Math.h"
#include "engine/scene/ClippingRectangleNode.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "game/play/Piece.h"

class PieceTray : public engine::Node {
  public:
    static engine::RefPtr<PieceTray> create(float barHeight);

    // A piece cut or resumed into the tray: shown at the tray scale, hidden until the next fill.
    void hold(const engine::RefPtr<Piece>& piece);
    // Forgets every piece (a restart cuts new ones); the filter becomes usable again.
    void clear();
    void setPieceScale(float scale) { pieceScale_ = scale; }
    float getPieceScale() const { return pieceScale_; }

    // Lays the strip out afresh, shuffled: every piece held, or border pieces only.
    void fill(bool edgesOnly);
    // Moves the strip by delta.x; a move past either end is refused whole.
    void scroll(engine::Vec2 delta);
    // Takes the piece out of the strip and its parent, and closes the gap.
    void remove(Piece* piece);
    // The edge-pieces button: only while usable.
    void toggleEdgeFilter();
    // Retires the button once no border piece is left in the tray.
    void checkEdgePiecesEmpty();

    // A touch on a tray piece at `world`: false when it lies outside the strip's visible window
    // (a piece scrolled out of sight takes no touch).
    bool beginPull(engine::Vec2 world);
    // A move of that touch: scrolls, waits, or pulls the piece out of the strip (true; the
    // piece then has no parent).
    bool pullMoved(Piece* piece, engine::Vec2 delta);

    const std::vector<engine::RefPtr<Piece>>& getPieces() const { return pieces_; }
    const std::vector<float>& getPositions() const { return positions_; }
    const std::vector<engine::RefPtr<Piece>>& getEdgePieces() const { return edgePieces_; }
    const std::vector<engine::RefPtr<Piece>>& getInnerPieces() const { return innerPieces_; }
    bool isEdgeFilterOn() const { return edgeFilterOn_; }
    bool isEdgeFilterUsable() const { return edgeFilterUsable_; }
    // The clipping node that holds the pieces, the area that scrolls, the filter button.
    engine::ClippingRectangleNode* getStrip() const { return strip_.get(); }
    engine::Node* getTouchArea() const { return touchArea_.get(); }
    engine::Sprite* getFilterButton() const { return filterButton_.get(); }

  protected:
    PieceTray() = default;
    bool initTray(float barHeight);

  private:
    float extent(const Piece* piece) const;
    void showFilter(bool on);

    engine::RefPtr<engine::Node> touchArea_;
    engine::RefPtr<engine::ClippingRectangleNode> strip_;
    engine::RefPtr<engine::Sprite> filterButton_;
    std::vector<engine::RefPtr<Piece>> pieces_;
    std::vector<float> positions_;
    std::vector<engine::RefPtr<Piece>> edgePieces_, innerPieces_;
    float pieceScale_ = 1;
    bool edgeFilterOn_ = false;
    bool edgeFilterUsable_ = true;
    float upwardDragSum_ = 0;
    bool detached_ = false;
};

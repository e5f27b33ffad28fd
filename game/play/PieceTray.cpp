// The piece tray: building, filling, scrolling, pulling pieces out and closing the gap, and the
// edge-pieces filter.

#include "game/play/PieceTray.h"

#include <algorithm>

#include "engine/action/TransformActions.h"
#include "engine/base/Random.h"
#include "game/app/MivoGame.h"
#include "game/play/MenuParts.h"

using engine::RefPtr;
using engine::Vec2;

namespace {

// On the bar.
struct TrayPlaces {
    // Centred on its anchor, so the area spans x 5.5 to 454.5 and y 13.5 to 106.5 on the bar.
    Vec2 touchAreaCentre{230, 60};
    engine::Size touchArea{449, 93};
    float windowWidth = 447;
    Vec2 stripOrigin{10, 0};
    Vec2 filterButton{512, 60};
};
constexpr TrayPlaces kPlaces;

// In the strip.
struct StripLayout {
    float leftMargin = 15;
    float gap = 15;
    // The window's 447 less the 15 margin, so the last piece stops as far from the right edge as
    // the first does from the left.
    float rightLimit = 432;
    // Centre y of a piece by which of its on-screen sides carry knobs, so the bodies line up.
    float yKnobBelow = 54;
    float yKnobAbove = 69;
    float yLevel = 62;
};
constexpr StripLayout kStrip;

// A rise of more than this pulls the touched piece out of the tray.
constexpr float kPullRise = 30;
// Up to this rise the touch still scrolls the strip.
constexpr float kScrollRise = 5;
constexpr float kCloseGapDuration = 0.1f;

void erasePiece(std::vector<RefPtr<Piece>>& list, const Piece* piece) {
    list.erase(std::remove_if(list.begin(), list.end(),
                              [piece](const RefPtr<Piece>& p) { return p.get() == piece; }),
               list.end());
}

// A knob on one side only puts the frame's centre off the body's centre, towards the knob. With y
// up, a knob below therefore needs a lower centre (54) than a level piece (62), and a knob above a
// higher one (69). Knobs on both sides or neither cancel out.
float stripY(const Piece* piece) {
    EDGE up = piece->getEdgeTop(), down = piece->getEdgeBottom();
    switch (piece->getAngle()) {
        case 180:
            up = piece->getEdgeBottom();
            down = piece->getEdgeTop();
            break;
        // At a quarter turn the piece's left and right sides become its top and bottom on screen.
        case 90:
            up = piece->getEdgeLeft();
            down = piece->getEdgeRight();
            break;
        case 270:
            up = piece->getEdgeRight();
            down = piece->getEdgeLeft();
            break;
        default:
            break;
    }
    if (down == EDGE_OUT && up != EDGE_OUT) return kStrip.yKnobBelow;
    if (up == EDGE_OUT && down != EDGE_OUT) return kStrip.yKnobAbove;
    return kStrip.yLevel;
}

}  // namespace

// ---- building

RefPtr<PieceTray> PieceTray::create(float barHeight) {
    RefPtr<PieceTray> tray(new PieceTray());
    return tray->initTray(barHeight) ? tray : nullptr;
}

bool PieceTray::initTray(float barHeight) {
    if (!Node::init()) return false;
    touchArea_ = engine::Node::create();
    touchArea_->setContentSize(kPlaces.touchArea);
    touchArea_->setAnchorPoint({0.5f, 0.5f});
    touchArea_->setPosition(kPlaces.touchAreaCentre);
    addChild(touchArea_);

    strip_ =
        engine::ClippingRectangleNode::create(engine::Rect(0, 0, kPlaces.windowWidth, barHeight));
    strip_->setPosition(kPlaces.stripOrigin);
    addChild(strip_);

    filterButton_ = engine::Sprite::createWithSpriteFrameName("puzzle_piece.png");
    if (filterButton_) {
        filterButton_->setPosition(kPlaces.filterButton);
        addChild(filterButton_);
    }
    return true;
}

// The piece joins its stock list and the strip but stays hidden and out of pieces_ until fill()
// lays it out.
void PieceTray::hold(const RefPtr<Piece>& piece) {
    (piece->isEdgePiece() ? edgePieces_ : innerPieces_).push_back(piece);
    piece->setScale(pieceScale_);
    strip_->addChild(piece);
    piece->setVisible(false);
}

void PieceTray::clear() {
    edgePieces_.clear();
    innerPieces_.clear();
    pieces_.clear();
    positions_.clear();
    edgeFilterUsable_ = true;
}

// ---- the strip

float PieceTray::extent(const Piece* piece) const {
    const int angle = piece->getAngle();
    return angle == 90 || angle == 270 ? piece->getContentSize().height
                                       : piece->getContentSize().width;
}

// Rebuilds the visible row from the stock lists, in a new random order and scrolled back to the
// start. pieces_ and positions_ stay parallel: the same index means the same piece.
void PieceTray::fill(bool edgesOnly) {
    // Hidden first, because the new row may leave some of these out while they remain children of
    // the strip.
    for (const RefPtr<Piece>& piece : pieces_)
        piece->setVisible(false);
    positions_.clear();
    pieces_.clear();
    if (!edgesOnly) pieces_ = innerPieces_;
    pieces_.insert(pieces_.end(), edgePieces_.begin(), edgePieces_.end());

    // Each piece swaps with a random one at or before it, itself included, which gives an even
    // shuffle; an empty or single-piece row skips the loop.
    for (std::size_t i = 1; i < pieces_.size(); ++i)
        std::swap(pieces_[i], pieces_[std::size_t(engine::random::lrand48()) % (i + 1)]);

    // x is the left edge of the next piece. One 60 wide on screen gets its centre at 15 + 30 = 45,
    // and the next starts at 15 + 60 + 15 = 90.
    float x = kStrip.leftMargin;
    for (const RefPtr<Piece>& piece : pieces_) {
        const float width = extent(piece.get()) * pieceScale_;
        const float centre = x + width / 2;
        positions_.push_back(centre);
        piece->setVisible(true);
        piece->setPosition(centre, stripY(piece.get()));
        x += kStrip.gap + width;
    }
}

void PieceTray::scroll(Vec2 delta) {
    if (pieces_.empty()) return;
    detached_ = false;
    if (delta.x < 0) {
        // Where the last piece would end after the move. A step past the limit is dropped whole,
        // not shortened: from 440, a delta of -5 gives 435 and passes, -10 gives 430 and is
        // refused.
        const float lastEnd =
            positions_.back() + pieces_.back()->getContentSize().width * pieceScale_ / 2 + delta.x;
        if (lastEnd < kStrip.rightLimit) return;
    } else if (delta.x > 0) {
        const float firstStart = positions_.front() -
                                 pieces_.front()->getContentSize().width * pieceScale_ / 2 +
                                 delta.x;
        if (firstStart > kStrip.leftMargin) return;
    }
    for (std::size_t i = 0; i < pieces_.size(); ++i) {
        positions_[i] += delta.x;
        pieces_[i]->setPositionX(positions_[i]);
    }
}

// Takes a piece out of the row, its stock list and the strip, then slides one side of the row over
// the gap. Does nothing for a piece not in the row.
void PieceTray::remove(Piece* piece) {
    const auto found = std::find_if(pieces_.begin(), pieces_.end(),
                                    [piece](const RefPtr<Piece>& p) { return p.get() == piece; });
    if (found == pieces_.end()) return;
    const std::size_t index = std::size_t(found - pieces_.begin());
    // Measured before the erasures below, which may change what is in front.
    const float width = extent(piece);
    const float firstCentre = positions_.front();
    const float firstWidth = pieces_.front()->getContentSize().width;

    // Holds the piece alive while the strip and both lists let go of it, as it is still used
    // below.
    RefPtr<Piece> keep(piece);
    piece->removeFromParent();
    pieces_.erase(found);
    erasePiece(piece->isEdgePiece() ? edgePieces_ : innerPieces_, piece);
    positions_.erase(positions_.begin() + std::ptrdiff_t(index));

    const float gap = kStrip.gap + width * pieceScale_;
    // With the first piece wholly left of the margin, the pieces before the gap move right to fill
    // it; otherwise those after it move left. A piece 60 wide on screen gives a shift of 75.
    const bool scrolledLeft = firstCentre + firstWidth * pieceScale_ / 2 <= kStrip.leftMargin;
    const std::size_t from = scrolledLeft ? 0 : index;
    const std::size_t to = scrolledLeft ? index : pieces_.size();
    const float shift = scrolledLeft ? gap : -gap;
    for (std::size_t i = from; i < to; ++i) {
        // positions_ takes the final place at once; the nodes catch up during the action.
        positions_[i] += shift;
        Piece* moving = pieces_[i].get();
        moving->runAction(
            engine::MoveTo::create(kCloseGapDuration, Vec2(positions_[i], moving->getPositionY())));
    }
    checkEdgePiecesEmpty();
}

// ---- pulling a piece out

bool PieceTray::beginPull(Vec2 world) {
    // The clipping region is in the strip's own coordinates, so the touch is converted before the
    // test.
    if (!strip_->getClippingRegion().containsPoint(strip_->convertToNodeSpace(world))) return false;
    upwardDragSum_ = 0;
    detached_ = false;
    return true;
}

// Returns true on the move that takes the piece out. Rises add up over the gesture and downward
// moves subtract: steps of 4, 20 and 8 give 4 (scrolls), 24 (holds still) and 32 (pulls).
// beginPull() must come first to reset the sum.
bool PieceTray::pullMoved(Piece* piece, Vec2 delta) {
    upwardDragSum_ += delta.y;
    if (upwardDragSum_ > kPullRise && !detached_) {
        detached_ = true;
        remove(piece);
        return true;
    }
    // Between the two rises the gesture is becoming a pull: the strip holds still.
    if (upwardDragSum_ <= kScrollRise) scroll(delta);
    return false;
}

// ---- the edge-pieces filter

void PieceTray::showFilter(bool on) {
    edgeFilterOn_ = on;
    fill(on);
    play::showFrame(filterButton_.get(), on ? "puzzle_piece_overstate.png" : "puzzle_piece.png");
}

void PieceTray::toggleEdgeFilter() {
    if (!edgeFilterUsable_) return;
    MivoGame::sharedGame()->playSound("Guess_ButtonClick");
    showFilter(!edgeFilterOn_);
}

// Once the last edge piece has left, a filtered row would be empty, so the inner pieces come back
// and the filter stays locked until clear().
void PieceTray::checkEdgePiecesEmpty() {
    if (!edgePieces_.empty() || !edgeFilterUsable_) return;
    if (edgeFilterOn_) showFilter(false);
    edgeFilterUsable_ = false;
}

/*
 * Composes a piece's image, keeps its shadow in step with it and records which pieces are joined
 * to it. The image follows two paths: recompose makes it at once, or only sets the size and marks
 * it pending until draw finds the piece on screen and calls composeNow. The shadow is a sibling
 * node on one of two board layers, not a child, so each change of position, rotation, visibility
 * or state has to be passed on to it. updateShadow decides whether there is a shadow and how it
 * looks; placeShadow moves it and picks its layer.
 */
#include "game/play/Piece.h"

#include <algorithm>

#include "engine/action/ColorActions.h"
#include "engine/action/CompositeActions.h"
#include "engine/action/InstantActions.h"
#include "engine/base/ContentScale.h"
#include "engine/scene/Director.h"
#include "game/play/GameHelper.h"
#include "game/play/GameSceneOrder.h"

using engine::RefPtr;
using engine::Vec2;

namespace {

// Shadow offsets below the piece on screen, as shares of the body, and their opacity.
struct ShadowLook {
    Vec2 offset;
    std::uint8_t opacity;
    float scale;
};
constexpr ShadowLook kResting{{0.02f, -0.035f}, 80, 1.0f};
// With a body of 100 units the lifted shadow lies 6 right of and 10 below the piece, against 2 and
// 3.5 at rest.
constexpr ShadowLook kLifted{{0.06f, -0.1f}, 140, 1.04f};
constexpr float kFlashSeconds = 0.35f;
constexpr std::uint8_t kFlashOpacity = 200;

}  // namespace

RefPtr<Piece> Piece::create(const RefPtr<engine::Texture2D>& texture, const engine::Rect& rect,
                            const EDGE* edges, const Vec2& position, int angle, float pixelsPerUnit,
                            Composing composing) {
    if (!edges || !texture) return nullptr;
    RefPtr<Piece> piece(new Piece());
    piece->edgeLeft_ = edges[0];
    piece->edgeTop_ = edges[1];
    piece->edgeRight_ = edges[2];
    piece->edgeBottom_ = edges[3];
    piece->placed_ = false;
    piece->storePiece_ = true;
    piece->angle_ = angle;

    const GameHelper* helper = GameHelper::sharedHelper();
    piece->picture_ = texture;
    piece->pictureOrigin_ = rect.origin;
    // Both unit values must be set before recompose, which uses them for the scale and the cut. A
    // frame width of 120 points over a design width of 80 units gives 1.5 points per unit.
    piece->bodyUnits_ = helper->getPieceDesignWidth();
    piece->pointsPerUnit_ = helper->getPieceFrameWidth() / piece->bodyUnits_;
    piece->composeWhenShown_ = composing == Composing::WhenShown;
    // recompose also returns false for an unchanged scale, but composedScale_ is still 0 here, so
    // false on this first call means a real failure.
    if (!piece->init() ||
        !piece->recompose(pixelsPerUnit > 0 ? pixelsPerUnit : engine::contentScaleFactor()))
        return nullptr;
    const engine::Size box = piece->getContentSize();
    // Turns the bottom-left of the box into its centre, which needs the size recompose has just
    // settled: (100, 200) with an 80 x 60 box gives (140, 230).
    piece->correctPosition_ = position + Vec2(box.width / 2, box.height / 2);
    piece->setRotation(float(angle));
    return piece;
}

// The shadow's parent is a board layer, which would go on showing it after the piece is gone.
Piece::~Piece() {
    if (shadow_) shadow_->removeFromParent();
}

void Piece::setPlaced(bool placed) {
    placed_ = placed;
    updateShadow();
}

void Piece::setStorePiece(bool storePiece) {
    storePiece_ = storePiece;
    updateShadow();
}

bool Piece::recompose(float pixelsPerUnit) {
    const float scale = play::pieceComposeScale(pixelsPerUnit, bodyUnits_);
    // Written as a negation so that a NaN scale is refused too.
    if (!(scale > 0) || scale == composedScale_) return false;
    const EDGE edges[4] = {edgeLeft_, edgeTop_, edgeRight_, edgeBottom_};
    if (composeWhenShown_) {
        const engine::Size box = play::pieceImageSize(edges, bodyUnits_, scale);
        if (!(box.width > 0) || !picture_) return false;
        // The old picture goes now (a sharp zoom's is large); the box stays as it was.
        if (getTexture()) setTexture(nullptr);
        // The size is needed before the picture exists: draw tests this box against the window to
        // decide when to compose.
        setContentSize(box);
        pending_ = true;
    } else {
        const play::PieceCutout cut{picture_.get(), pictureOrigin_, pointsPerUnit_, bodyUnits_,
                                    edges};
        RefPtr<engine::Texture2D> image = play::composePieceImage(cut, scale);
        if (!image) return false;
        setTexture(image);
    }
    // Stored only after success, so a failed attempt can be repeated at the same scale. It also
    // has to precede the shadow's rebuilding, which reads it.
    composedScale_ = scale;
    // The shadow follows at the new resolution.
    if (shadow_) {
        shadow_->removeFromParent();
        shadow_.reset();
        updateShadow();
    }
    return true;
}

// Uses the scale that recompose stored. After a failure, a new attempt comes only once recompose
// is given a different scale, since an equal one returns early there.
bool Piece::composeNow() {
    if (!pending_) return true;
    const EDGE edges[4] = {edgeLeft_, edgeTop_, edgeRight_, edgeBottom_};
    const play::PieceCutout cut{picture_.get(), pictureOrigin_, pointsPerUnit_, bodyUnits_, edges};
    RefPtr<engine::Texture2D> image = play::composePieceImage(cut, composedScale_);
    // Tried once: a picture that cannot be made leaves the piece empty, not retried every frame.
    pending_ = false;
    if (!image) return false;
    setTexture(image);
    return true;
}

void Piece::draw(engine::DrawList& list, const engine::DrawState& state) {
    if (pending_) {
        // Composed only once some of it lies in the frame.
        const engine::Size box = getContentSize();
        const engine::Rect onScreen =
            state.nodeToWorld.apply(engine::Rect(0, 0, box.width, box.height));
        const engine::Size win = engine::Director::getInstance().getWinSize();
        // Leaves pending_ set, so the test runs again at the next draw.
        if (!onScreen.intersectsRect(engine::Rect(0, 0, win.width, win.height))) return;
        if (!composeNow()) return;
    }
    engine::Sprite::draw(list, state);
}

void Piece::setShadowLayers(engine::CachedLayer* resting, engine::Node* lifted) {
    if (shadow_) shadow_->removeFromParent();
    // Weak references: a piece doesn't keep the board's layers alive, and once either is gone
    // updateShadow takes the shadow away.
    restingLayer_ = engine::WeakRef<engine::CachedLayer>(resting);
    liftedLayer_ = engine::WeakRef<engine::Node>(lifted);
    updateShadow();
}

void Piece::setLifted(bool lifted) {
    if (lifted == lifted_) return;
    lifted_ = lifted;
    // Under a finger the piece and its shadow move every frame: on whole pixels they are copied
    // rather than resampled each time.
    const auto placement = lifted ? engine::Placement::WholePixels : engine::Placement::Exact;
    // Set before updateShadow, which copies the piece's placement to the shadow.
    setPlacement(placement);
    updateShadow();
}

void Piece::updateShadow() {
    const bool shows = restingLayer_.lock() && liftedLayer_.lock() && !placed_ && !storePiece_;
    if (!shows) {
        // Only detached, not released: shadow_ keeps the sprite, so a later return to the board
        // needs no new halo image.
        if (shadow_) shadow_->removeFromParent();
        return;
    }
    if (!shadow_) {
        const EDGE edges[4] = {edgeLeft_, edgeTop_, edgeRight_, edgeBottom_};
        RefPtr<engine::Texture2D> halo =
            play::pieceHaloImage(play::Halo::Shadow, edges, bodyUnits_, composedScale_);
        shadow_ = halo ? engine::Sprite::createWithTexture(halo) : nullptr;
        if (!shadow_) return;
    }
    // placeShadow ignores a shadow without a parent, so a detached one is first put on the lifted
    // layer; placeShadow then moves it to the resting layer if it belongs there.
    if (!shadow_->getParent()) liftedLayer_.lock()->addChild(shadow_, kLooseShadowZ);
    shadow_->setPlacement(getPlacement());
    const ShadowLook& look = lifted_ ? kLifted : kResting;
    shadow_->setOpacity(look.opacity);
    // The scale comes before placeShadow because it changes the bounding box tested against the
    // cached layer.
    shadow_->setScale(look.scale);
    placeShadow();
}

void Piece::placeShadow() {
    // The setters call this at any time, even from create before a shadow exists, so having none
    // is normal.
    if (!shadow_ || !shadow_->getParent()) return;
    const RefPtr<engine::CachedLayer> resting = restingLayer_.lock();
    const RefPtr<engine::Node> lifted = liftedLayer_.lock();
    if (!resting || !lifted) return;
    const ShadowLook& look = lifted_ ? kLifted : kResting;
    // The offset stays below on screen however the piece is turned: the shadow shares the
    // piece's parent's coordinates, so only the piece's own turn matters, and the halo turns
    // with it.
    shadow_->setPosition(getPosition() + look.offset * bodyUnits_);
    // Position and rotation are both set before the bounding box is read below, so the layer is
    // chosen for where the shadow now lies.
    shadow_->setRotation(getRotation());
    shadow_->setVisible(isVisible());
    // At rest it joins the cached picture where that reaches (the table may be larger); held,
    // or beyond it, it is drawn on its own.
    engine::Node* layer = !lifted_ && resting->covers(shadow_->getBoundingBox())
                              ? static_cast<engine::Node*>(resting.get())
                              : lifted.get();
    const int z = lifted_ ? kDraggedShadowZ : kLooseShadowZ;
    // The parent changes only when the layer does; within the same layer a new z order is enough.
    if (shadow_->getParent() != layer) {
        const RefPtr<engine::Sprite> keep = shadow_;
        keep->removeFromParent();
        layer->addChild(keep, z);
    } else if (shadow_->getLocalZOrder() != z) {
        shadow_->setLocalZOrder(z);
    }
}

// This and the next two overrides exist to carry the shadow along, as it doesn't inherit the
// piece's transform or visibility.
void Piece::setPosition(const Vec2& position) {
    engine::Sprite::setPosition(position);
    placeShadow();
}

void Piece::setRotation(float degrees) {
    engine::Sprite::setRotation(degrees);
    placeShadow();
}

void Piece::setVisible(bool visible) {
    engine::Sprite::setVisible(visible);
    placeShadow();
}

void Piece::flash() {
    // A new flash replaces one still fading, so glows don't pile up.
    if (flash_) flash_->removeFromParent();
    const EDGE edges[4] = {edgeLeft_, edgeTop_, edgeRight_, edgeBottom_};
    RefPtr<engine::Texture2D> glow =
        play::pieceHaloImage(play::Halo::Glow, edges, bodyUnits_, composedScale_);
    flash_ = glow ? engine::Sprite::createWithTexture(glow) : nullptr;
    if (!flash_) return;
    const engine::Size box = getContentSize();
    // A child of the piece, unlike the shadow, so it is centred in the piece's own box and moves
    // and turns with it.
    flash_->setPosition(box.width / 2, box.height / 2);
    flash_->setOpacity(kFlashOpacity);
    addChild(flash_, 1);
    flash_->runAction(engine::Sequence::create(engine::FadeOut::create(kFlashSeconds),
                                               engine::RemoveSelf::create()));
}

void Piece::rotate() {
    // Wraps to stay below a full turn: 270 becomes 0.
    angle_ = (angle_ + 90) % 360;
    setRotation(float(angle_));
}

bool Piece::isEdgePiece() const {
    return edgeLeft_ == EDGE_FLAT || edgeTop_ == EDGE_FLAT || edgeRight_ == EDGE_FLAT ||
           edgeBottom_ == EDGE_FLAT;
}

bool Piece::isCornerPiece() const {
    const int flat = int(edgeLeft_ == EDGE_FLAT) + int(edgeTop_ == EDGE_FLAT) +
                     int(edgeRight_ == EDGE_FLAT) + int(edgeBottom_ == EDGE_FLAT);
    // Flat left and top sides give 2, a corner; a single flat side gives 1, an edge piece only.
    return flat == 2;
}

// Starts at the unrotated box's bottom-left, steps over any knob strips there, adds the body width
// w towards the wanted corner, then turns the result. With knobs on all sides, a box of 120, w =
// 80, d = 20 and centre (200, 200), bottom-left is (140 + 20, 140 + 20) = (160, 160); at angle 90
// it turns to (160, 240).
Vec2 Piece::getSquarePosition(Vec2 corner) const {
    const GameHelper* helper = GameHelper::sharedHelper();
    const float w = helper->getPieceDesignWidth();
    const float d = helper->getDesignOffset();
    const Vec2 centre = getPosition();
    const engine::Size box = getContentSize();
    Vec2 point(centre.x - box.width / 2, centre.y - box.height / 2);
    // Only knobs on the left and bottom shift the body from the box's bottom-left corner; those on
    // the right and top lie beyond it.
    if (edgeLeft_ == EDGE_OUT) point.x += d;
    if (edgeBottom_ == EDGE_OUT) point.y += d;
    if (corner == kBottomRight)
        point.x += w;
    else if (corner == kTopLeft)
        point.y += w;
    else if (corner == kTopRight)
        point = point + Vec2(w, w);
    // The sprite turns clockwise; the point turns with it about the piece's position.
    const float radians = -float(angle_) * (3.14159265358979f / 180.0f);
    return point.rotatedAbout(centre, radians);
}

// Compares the pieces' positions, which are their centres, not the lower edges of their boxes.
Piece* Piece::getPieceConnectedToBottom() {
    Piece* lowest = this;
    for (const RefPtr<Piece>& other : connected_)
        if (other->getPositionY() < lowest->getPositionY()) lowest = other.get();
    return lowest;
}

bool Piece::isConnectedPiece(const Piece* other) const {
    return std::any_of(connected_.begin(), connected_.end(),
                       [other](const RefPtr<Piece>& p) { return p.get() == other; });
}

// Links one way only: other's list is left alone, so the caller must add the reverse link.
void Piece::addConnectedPiece(const RefPtr<Piece>& other) {
    if (!other || other.get() == this || isConnectedPiece(other.get())) return;
    connected_.push_back(other);
}

void Piece::addConnectedPieces(const std::vector<RefPtr<Piece>>& others) {
    for (const RefPtr<Piece>& other : others)
        addConnectedPiece(other);
}

// Collects both pieces, their lists and the lists of their members, then gives the result to each
// of them. If A-B and C-D are joined and B is joined to C, the group is A, B, C, D and each list
// ends with the three others.
void Piece::addConnectedPieceRecursively(const RefPtr<Piece>& other) {
    if (!other) return;
    std::vector<RefPtr<Piece>> gathered;
    for (const RefPtr<Piece>& member : connected_)
        gathered.insert(gathered.end(), member->connected_.begin(), member->connected_.end());
    for (const RefPtr<Piece>& member : other->connected_)
        gathered.insert(gathered.end(), member->connected_.begin(), member->connected_.end());
    gathered.insert(gathered.end(), connected_.begin(), connected_.end());
    gathered.insert(gathered.end(), other->connected_.begin(), other->connected_.end());
    gathered.push_back(RefPtr<Piece>(this));
    gathered.push_back(other);

    std::vector<RefPtr<Piece>> group;
    for (const RefPtr<Piece>& candidate : gathered)
        if (std::none_of(group.begin(), group.end(),
                         [&](const RefPtr<Piece>& p) { return p == candidate; }))
            group.push_back(candidate);

    // The whole group can go to each member, because addConnectedPiece skips the piece itself and
    // those already listed.
    const std::vector<RefPtr<Piece>> mine = connected_;
    for (const RefPtr<Piece>& member : mine)
        member->addConnectedPieces(group);
    addConnectedPieces(group);
    const std::vector<RefPtr<Piece>> theirs = other->connected_;
    for (const RefPtr<Piece>& member : theirs)
        member->addConnectedPieces(group);
    other->addConnectedPieces(group);
}

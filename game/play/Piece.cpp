#include "game/play/Piece.h"

#include <algorithm>

#include "game/play/GameHelper.h"
#include "game/play/PieceImage.h"

using engine::RefPtr;
using engine::Vec2;

RefPtr<Piece> Piece::create(const RefPtr<engine::Texture2D>& texture, const engine::Rect& rect,
                            const EDGE* edges, const Vec2& position, int angle) {
    if (!edges) return nullptr;
    RefPtr<Piece> piece(new Piece());
    piece->edgeLeft_ = edges[0];
    piece->edgeTop_ = edges[1];
    piece->edgeRight_ = edges[2];
    piece->edgeBottom_ = edges[3];
    piece->placed_ = false;
    piece->storePiece_ = true;
    piece->angle_ = angle;

    RefPtr<engine::Texture2D> image = play::composePieceImage(texture, rect, edges);
    if (!image || !piece->init()) return nullptr;
    piece->setTexture(image);
    const engine::Size box = piece->getContentSize();
    piece->correctPosition_ = position + Vec2(box.width / 2, box.height / 2);
    piece->setRotation(float(angle));
    return piece;
}

void Piece::rotate() {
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
    return flat == 2;
}

Vec2 Piece::getSquarePosition(Vec2 corner) const {
    const GameHelper* helper = GameHelper::sharedHelper();
    const float w = helper->getPieceDesignWidth();
    const float d = helper->getDesignOffset();
    const Vec2 centre = getPosition();
    const engine::Size box = getContentSize();
    Vec2 point(centre.x - box.width / 2, centre.y - box.height / 2);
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

void Piece::addConnectedPiece(const RefPtr<Piece>& other) {
    if (!other || other.get() == this || isConnectedPiece(other.get())) return;
    connected_.push_back(other);
}

void Piece::addConnectedPieces(const std::vector<RefPtr<Piece>>& others) {
    for (const RefPtr<Piece>& other : others)
        addConnectedPiece(other);
}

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

    const std::vector<RefPtr<Piece>> mine = connected_;
    for (const RefPtr<Piece>& member : mine)
        member->addConnectedPieces(group);
    addConnectedPieces(group);
    const std::vector<RefPtr<Piece>> theirs = other->connected_;
    for (const RefPtr<Piece>& member : theirs)
        member->addConnectedPieces(group);
    other->addConnectedPieces(group);
}

// The game scene: the pieces' resolution. Pieces are composed at the scale the board shows
// them; when a zoom or pan settles, those on screen are composed again at the new scale and the
// ones out of sight drop back to the start scale, so memory stays bounded at any zoom.

#include <algorithm>
#include <cmath>

#include "engine/base/ContentScale.h"
#include "engine/scene/Director.h"
#include "game/play/GameScene.h"
#include "game/play/GameSceneOrder.h"

using engine::RefPtr;
using engine::Vec2;

namespace {

constexpr float kSharpenDelay = 0.25f;

// Frame pixels per design unit: what the view shows a unit as, whatever the art density.
float screenScale() {
    const engine::View* view = engine::Director::getInstance().getOpenGLView();
    if (!view) return engine::contentScaleFactor();
    return std::max(view->getScaleX(), view->getScaleY());
}

}  // namespace

void GameScene::buildShadowLayer(const engine::Rect& boardArea) {
    // The frame's own coordinates: the board's less the frame's bottom-left.
    const Vec2 frameOrigin =
        boardFrame_->getPosition() -
        Vec2(boardFrame_->getContentSize().width / 2, boardFrame_->getContentSize().height / 2);
    const engine::Rect area(boardArea.origin - frameOrigin, boardArea.size);
    // At most half the frame's pixels: zoomed far in, the soft shadows show scaled.
    const float screen = screenScale();
    const double framePixels =
        std::ceil(double(visible_.width) * screen) * std::ceil(double(visible_.height) * screen);
    shadows_ =
        engine::CachedLayer::create(area, shadowScale(), static_cast<long long>(framePixels / 2));
    if (shadows_) boardFrame_->addChild(shadows_, kLooseShadowZ);
}

float GameScene::shadowScale() const {
    // Half the pieces' resolution, as their soft halos are made: no finer detail to keep.
    return screenScale() * board_->getScale() * boardFrame_->getScale() / 2;
}

RefPtr<Piece> GameScene::makePiece(const PieceCut& cut, const EDGE* edges, int angle) {
    const float start = screenScale() * board_->GetMinScale();
    RefPtr<Piece> piece = Piece::create(texture_, cut.rect, edges, cut.position, angle, start,
                                        Piece::Composing::WhenShown);
    if (piece) piece->setShadowLayers(shadows_.get(), boardFrame_.get());
    return piece;
}

float GameScene::composeScaleFor(const Piece& piece) const {
    const float start = screenScale() * board_->GetMinScale();
    if (piece.getStorePiece() || !piece.getParent()) return start;
    const engine::Size box = piece.getContentSize();
    const Vec2 corners[] = {{0, 0}, {box.width, 0}, {0, box.height}, {box.width, box.height}};
    Vec2 low = piece.convertToWorldSpace(corners[0]), high = low;
    for (const Vec2& corner : corners) {
        const Vec2 world = piece.convertToWorldSpace(corner);
        low = {std::min(low.x, world.x), std::min(low.y, world.y)};
        high = {std::max(high.x, world.x), std::max(high.y, world.y)};
    }
    const engine::Rect onScreen(low, engine::Size(high.x - low.x, high.y - low.y));
    const engine::Rect screen(0, 0, visible_.width, visible_.height);
    if (!screen.intersectsRect(onScreen)) return start;
    return screenScale() * board_->getScale() * boardFrame_->getScale();
}

bool GameScene::sharpenPieces() {
    bool any = false;
    for (const RefPtr<Piece>& piece : allPieces_)
        any = piece->recompose(composeScaleFor(*piece)) || any;
    if (shadows_) shadows_->setPixelsPerUnit(shadowScale());
    // The last zoom's shapes go (they are large); the pieces in view make this zoom's as they are
    // drawn.
    play::releasePieceArt();
    return any;
}

void GameScene::drawBoardFast(bool fast) {
    const auto filter = fast ? engine::TextureFilter::Nearest : engine::TextureFilter::Linear;
    bool changed = false;
    auto use = [&](engine::Texture2D* texture) {
        if (!texture || texture->filter() == filter) return;
        texture->setFilter(filter);
        changed = true;
    };
    use(background_ ? background_->getTexture() : nullptr);
    // Each piece's picture is its own.
    for (const RefPtr<Piece>& piece : allPieces_)
        use(piece->getTexture());
    // The filter is no node's change: the frame is drawn again for it.
    if (changed) engine::Director::getInstance().markFrameDirty();
}

void GameScene::sharpenSoon() {
    scheduleOnce([this](float) { sharpenPieces(); }, kSharpenDelay, "sharpenPieces");
}

#include "game/play/PieceImage.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "engine/base/ContentScale.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"
#include "game/play/GameHelper.h"
#include "game/play/Piece.h"

namespace play {

namespace {

// The mask and stroke art is drawn for a body of this many pixels.
constexpr float kArtBodyPixels = 285;

std::string edgeDigits(const char* format, const EDGE* edges) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, format, int(edges[0]), int(edges[1]), int(edges[2]),
                  int(edges[3]));
    return buffer;
}

// Draws the layers, in order, into a transparent target of `size` design units.
engine::RefPtr<engine::Texture2D> renderLayers(const engine::Size& size,
                                               std::initializer_list<engine::Sprite*> layers) {
    engine::RefPtr<engine::RenderTexture> target =
        engine::RenderTexture::create(size.width, size.height);
    if (!target || !target->getTexture()) return nullptr;
    target->setAntialiased(true);
    target->beginWithClear(0, 0, 0, 0);
    for (engine::Sprite* layer : layers)
        target->drawNode(*layer);
    target->end();
    return engine::RefPtr<engine::Texture2D>(target->getTexture());
}

}  // namespace

std::string pieceMaskFrameName(const EDGE* edges) {
    return edgeDigits("%d%d%d%d.png", edges);
}

std::string pieceStrokeFrameName(const EDGE* edges) {
    return edgeDigits("s_%d%d%d%d.png", edges);
}

engine::RefPtr<engine::Texture2D> composePieceImage(
    const engine::RefPtr<engine::Texture2D>& picture, const engine::Rect& rect, const EDGE* edges) {
    if (!picture) return nullptr;
    const GameHelper* helper = GameHelper::sharedHelper();
    const float w = helper->getPieceDesignWidth();
    const float f = helper->getPieceFrameWidth();
    const float s = w * engine::contentScaleFactor() / kArtBodyPixels;

    engine::RefPtr<engine::Sprite> stroke =
        engine::Sprite::createWithSpriteFrameName(pieceStrokeFrameName(edges));
    engine::RefPtr<engine::Sprite> mask =
        engine::Sprite::createWithSpriteFrameName(pieceMaskFrameName(edges));
    engine::RefPtr<engine::Sprite> image = engine::Sprite::createWithTexture(picture, rect);
    if (!stroke || !mask || !image) return nullptr;

    // Targets keep their rows bottom-up: what goes in flipped comes out upright.
    stroke->setFlippedY(true);
    mask->setFlippedY(true);
    image->setFlippedY(true);
    stroke->setCascadeColorEnabled(true);
    stroke->setScale(s);
    const float width = stroke->getContentSize().width * s;
    const float height = stroke->getContentSize().height * s;
    const engine::Vec2 centre(width / 2, height / 2);
    stroke->setPosition(centre);
    mask->setScale(s);
    mask->setPosition(centre);
    image->setScale(w / f);
    image->setPosition(centre);

    // The mask replaces what is below, alpha included; the picture survives only where the mask
    // is opaque; the stroke is drawn over both as usual.
    mask->setBlendFunc(engine::kBlendCopy);
    image->setBlendFunc(engine::kBlendDestinationAlpha);

    const engine::Size targetSize(std::floor(width + 0.5f), std::floor(height + 0.5f));
    return renderLayers(targetSize, {mask.get(), image.get(), stroke.get()});
}

}  // namespace play

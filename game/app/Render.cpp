// Render: rounded thumbnails composed in an offscreen target, and the small layers the icon
// sprites put over them.

#include "game/app/Render.h"

#include "engine/base/ContentScale.h"
#include "engine/render/BlendFunc.h"
#include "engine/scene/RenderTexture.h"
#include "game/app/GameText.h"
#include "game/catalogue/Lobby.h"

namespace {

constexpr char kTitleBreak[] = "%s";
constexpr std::uint8_t kPlateOpacity = 204;
// Of the plate's height: where a two-line title sits.
constexpr float kTwoLineTitleHeight = 0.4f;

constexpr char kBadgeFrame[] = "icon_badge.png";
constexpr engine::Vec2 kBadgePosition{182, 21};
// Share of a title plate's width its text may take, clear of the rounded ends.
constexpr float kPlateTextRoom = 0.92f;
// Share of the badge's width its text may take: the coloured disc's chord at the letters' height.
constexpr float kBadgeTextRoom = 0.6f;

// The picture, or the placeholder thumbnail when the file is missing or cannot be decoded.
engine::RefPtr<engine::Sprite> loadPicture(const std::string& path) {
    if (engine::RefPtr<engine::Sprite> picture = engine::Sprite::create(path)) return picture;
    return engine::Sprite::create(Lobby::kPlaceholderThumbnail);
}

// Mask or picture: flipped, at the layout's centre, scaled to its picture width.
void placeRoundedLayer(engine::Sprite& sprite, const Render::Layout& layout) {
    sprite.setFlippedY(true);
    sprite.setPosition(layout.centre, layout.centre);
    sprite.setScale(Render::pictureScale(layout.pictureWidth));
}

}  // namespace

// ---- the three thumbnails

engine::RefPtr<engine::Texture2D> Render::createPuzzleTexture(const std::string& path) {
    return composeRounded(path, kPuzzleTextureLayout);
}

engine::RefPtr<engine::Sprite> Render::createCYOPuzzleSprite(const std::string& path) {
    engine::RefPtr<engine::Texture2D> texture = createPuzzleTexture(path);
    return texture ? engine::Sprite::createWithTexture(texture) : nullptr;
}

engine::RefPtr<engine::Sprite> Render::createPuzzleSprite(const std::string& path) {
    const Layout& layout = kPuzzleSpriteLayout;
    engine::RefPtr<engine::Sprite> shadow =
        createLayerSprite(kBigShadowFile, {layout.centre, layout.centre}, true);
    engine::RefPtr<engine::Texture2D> texture = composeRounded(path, layout, {shadow.get()});
    return texture ? engine::Sprite::createWithTexture(texture) : nullptr;
}

// ---- composition

engine::RefPtr<engine::Texture2D> Render::composeRounded(
    const std::string& picturePath, const Layout& layout,
    std::initializer_list<engine::Node*> layers) {
    engine::RefPtr<engine::Sprite> mask = engine::Sprite::create(layout.maskFile);
    if (!mask) return nullptr;
    engine::RefPtr<engine::Sprite> picture = loadPicture(picturePath);
    engine::RefPtr<engine::RenderTexture> target =
        engine::RenderTexture::create(layout.canvasSize, layout.canvasSize);
    if (!target) return nullptr;

    // The mask writes its own alpha; the picture then survives only where the mask is opaque.
    placeRoundedLayer(*mask, layout);
    mask->setBlendFunc(engine::kBlendCopy);
    if (picture) {
        placeRoundedLayer(*picture, layout);
        picture->setBlendFunc(engine::kBlendDestinationAlpha);
    }

    target->setAntialiased(true);
    target->beginWithClear(0, 0, 0, 0);
    target->drawNode(*mask);
    if (picture) target->drawNode(*picture);
    for (engine::Node* layer : layers)
        if (layer) target->drawNode(*layer);
    target->end();
    return engine::RefPtr<engine::Texture2D>(target->getTexture());
}

bool Render::showComposed(engine::Node& icon, const engine::RefPtr<engine::Texture2D>& texture,
                          const Layout& layout) {
    icon.removeAllChildren();
    // Centred on its position, like any sprite.
    icon.setAnchorPoint({0.5f, 0.5f});
    icon.setContentSize({layout.canvasSize, layout.canvasSize});
    engine::RefPtr<engine::Sprite> shown = engine::Sprite::createWithTexture(texture);
    if (!shown) return false;
    shown->setPosition(layout.centre, layout.centre);
    return icon.addChild(shown);
}

float Render::pictureScale(float width) {
    return engine::contentScaleFactor() * width / kPicturePixels;
}

engine::RefPtr<engine::Sprite> Render::createLayerSprite(const std::string& name,
                                                         engine::Vec2 position, bool fromFile) {
    engine::RefPtr<engine::Sprite> sprite =
        fromFile ? engine::Sprite::create(name) : engine::Sprite::createWithSpriteFrameName(name);
    if (!sprite) return nullptr;
    sprite->setFlippedY(true);
    sprite->setPosition(position);
    return sprite;
}

engine::RefPtr<engine::Label> Render::createLayerLabel(const std::string& text, float fontSize,
                                                       const engine::Color3B& color) {
    engine::RefPtr<engine::Label> label = gameLabel(text, fontSize, color, kMenuTextAnchor);
    if (!label) return nullptr;
    label->setScaleY(-1);
    return label;
}

// ---- icon layers

std::string Render::titleLines(const std::string& title) {
    const std::string_view mark = kTitleBreak;
    std::string lines;
    lines.reserve(title.size());
    for (std::size_t i = 0; i < title.size();) {
        if (title.compare(i, mark.size(), mark) == 0) {
            lines += '\n';
            i += mark.size();
        } else {
            lines += title[i++];
        }
    }
    return lines;
}

engine::RefPtr<engine::Sprite> Render::createTitlePlate(const std::string& frameName,
                                                        engine::Vec2 position,
                                                        const std::string& title, float fontSize,
                                                        bool lowerTwoLines) {
    engine::RefPtr<engine::Sprite> plate = createLayerSprite(frameName, position);
    if (!plate) return nullptr;
    plate->setOpacity(kPlateOpacity);
    const bool twoLines = title.find(kTitleBreak) != std::string::npos;
    if (engine::RefPtr<engine::Label> label =
            createLayerLabel(titleLines(title), fontSize, engine::Color3B{0, 0, 0})) {
        const engine::Size size = plate->getContentSize();
        const float y =
            twoLines && lowerTwoLines ? size.height * kTwoLineTitleHeight : size.height / 2;
        label->setPosition(size.width / 2, y);
        fitLabelWidth(*label, size.width * kPlateTextRoom);
        plate->addChild(label);
    }
    return plate;
}

engine::RefPtr<engine::Sprite> Render::createBadge(const std::string& text, float fontSize) {
    engine::RefPtr<engine::Sprite> badge = createLayerSprite(kBadgeFrame, kBadgePosition);
    if (!badge) return nullptr;
    if (engine::RefPtr<engine::Label> label =
            createLayerLabel(text, fontSize, engine::Color3B{255, 255, 255})) {
        const engine::Size size = badge->getContentSize();
        label->setPosition(size.width / 2, size.height / 2);
        // A long word ("NOUVEAU", "100%") shrinks to fit inside the badge's disc.
        fitLabelWidth(*label, size.width * kBadgeTextRoom);
        badge->addChild(label);
    }
    return badge;
}

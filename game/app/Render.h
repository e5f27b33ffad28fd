#pragma once

// Rounded picture thumbnails, drawn once into an offscreen texture: a square picture (300 pixels,
// like every thumbnail and prepared photo) cut to a rounded square by a mask, optionally with a
// drop shadow or other layers over it. Puzzle lists, carousels, previews and the icon sprites
// all come through here. Stateless; main thread only.
//
// Offscreen targets keep their rows bottom-up, so every layer goes in mirrored vertically
// (sprites flipped, labels with scale y -1) and the finished texture comes out upright. A layer
// placed at canvas height y is therefore seen at (canvas size - y) in the finished picture.

#include <initializer_list>
#include <string>

#include "engine/base/Color.h"
#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Label.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

class Render {
  public:
    // Where the picture goes on a square canvas (design units) and which mask rounds it.
    struct Layout {
        float canvasSize;
        float centre;        // of the picture and the mask, both ways
        float pictureWidth;  // shown width of a 300-pixel picture
        const char* maskFile;
    };
    static constexpr int kPicturePixels = 300;
    static constexpr char kSmallMask[] = "mask/icon_mask.png";
    static constexpr char kBigMask[] = "mask/icon_mask2.png";
    // The image file (not the sheet frame of that name) of the 315-unit canvases.
    static constexpr char kBigShadowFile[] = "icon_drop_shadow.png";
    static constexpr Layout kPuzzleTextureLayout{254, 127, 254, kBigMask};
    static constexpr Layout kPuzzleSpriteLayout{315, 157, 258, kBigMask};
    // The icon sprites: category, puzzle and store icons, and the big store icon.
    static constexpr Layout kIconLayout{200, 100, 172, kSmallMask};
    static constexpr Layout kBigIconLayout = kPuzzleSpriteLayout;

    // 254 x 254, no shadow. Null only when the package lacks the mask.
    static engine::RefPtr<engine::Texture2D> createPuzzleTexture(const std::string& path);
    // A sprite showing createPuzzleTexture(path).
    static engine::RefPtr<engine::Sprite> createCYOPuzzleSprite(const std::string& path);
    // 315 x 315 with the drop shadow over the picture.
    static engine::RefPtr<engine::Sprite> createPuzzleSprite(const std::string& path);

    // ---- composition shared with the icon sprites
    // The picture of `picturePath` scaled to the layout's width and kept only inside the mask,
    // then `layers` drawn over it in order (null entries are skipped), on a transparent canvas.
    // A picture that cannot be read (a damaged download, a photo gone) is replaced by the
    // placeholder thumbnail rather than leaving a blank mask. Null when the mask is missing.
    static engine::RefPtr<engine::Texture2D> composeRounded(
        const std::string& picturePath, const Layout& layout,
        std::initializer_list<engine::Node*> layers = {});

    // Gives `icon` the layout's canvas as its content size and `texture` as its only child,
    // shown upright at the canvas centre. False, leaving the icon empty, for a null texture.
    static bool showComposed(engine::Node& icon, const engine::RefPtr<engine::Texture2D>& texture,
                             const Layout& layout);

    // Content scale factor x width / 300: the scale at which a 300-pixel picture shows
    // `width` design units wide.
    static float pictureScale(float width);

    // A sheet frame (or, with fromFile, an image file), flipped for an offscreen target and
    // placed at `position`; null when it does not exist.
    static engine::RefPtr<engine::Sprite> createLayerSprite(const std::string& name,
                                                            engine::Vec2 position,
                                                            bool fromFile = false);
    // Centred text in the game's font, anchor (0.5, 0.65), mirrored for an offscreen target.
    static engine::RefPtr<engine::Label> createLayerLabel(const std::string& text, float fontSize,
                                                          const engine::Color3B& color);

    // ---- layers of the icon sprites
    // A catalogue title as shown: each "%s" marks a line break; every other character, "%"
    // included, is kept as it is (titles come from outside and are never used as formats).
    static std::string titleLines(const std::string& title);
    // The plate frame at `position` with opacity 204, carrying the title in black. A title that
    // breaks into two lines sits at 0.4 of the plate's height when `lowerTwoLines`, otherwise
    // (and always for one line) at the plate's centre.
    static engine::RefPtr<engine::Sprite> createTitlePlate(const std::string& frameName,
                                                           engine::Vec2 position,
                                                           const std::string& title, float fontSize,
                                                           bool lowerTwoLines);
    // The round badge at the top right of a 200-unit icon, carrying white text.
    static engine::RefPtr<engine::Sprite> createBadge(const std::string& text, float fontSize);

    Render() = delete;
};

#include "host/desktop/WindowIcon.h"

#include <algorithm>

#include "engine/io/FileUtils.h"
#include "engine/render/SpriteFrameCache.h"

namespace {

constexpr char kThemeIcon[] = "icons/hicolor/128x128/apps/com.mivo.jigsaw.png";
constexpr char kIconSheet[] = "game-1.plist";
constexpr char kIconFrame[] = "piece.png";
// Desktops scale the icon down for each place they show it; this is enough for the largest.
constexpr int kIconSide = 128;

}  // namespace

std::optional<engine::Image> gameWindowIcon() {
    const std::string themed = engine::FileUtils::shared().fullPathForFilename(kThemeIcon);
    if (!themed.empty())
        if (auto icon = engine::Image::fromFile(themed); icon && icon->width() == icon->height())
            return icon;
    auto& frames = engine::SpriteFrameCache::shared();
    if (!frames.isSpriteFramesWithFileLoaded(kIconSheet) &&
        !frames.addSpriteFramesWithFile(kIconSheet))
        return std::nullopt;
    const engine::SpriteFrame* frame = frames.getSpriteFrameByName(kIconFrame);
    if (!frame || !frame->getTexture() || frame->isRotated()) return std::nullopt;
    const engine::Rect r = frame->getRectInPixels();
    const engine::Image sheet = frame->getTexture()->toImage();
    std::optional<engine::Image> icon =
        sheet.cropped(int(r.origin.x), int(r.origin.y), int(r.size.width), int(r.size.height));
    if (!icon) return std::nullopt;
    const int side = std::max(icon->width(), icon->height());
    // Square, so the desktop does not stretch it; never scaled up.
    const int target = std::min(side, kIconSide);
    return icon->scaled(target, target);
}

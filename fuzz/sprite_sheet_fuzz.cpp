// Feeds arbitrary bytes to the sprite-sheet loader as a sheet's property list, next to a small
// texture of its own. Every frame it keeps must lie inside that texture (by the names
// the sheet lists), and unloading the sheet
// must take every one of them away again.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/io/PropertyList.h"
#include "engine/render/Image.h"
#include "engine/render/SpriteFrameCache.h"
#include "fuzz/FuzzSupport.h"

namespace {

constexpr int kTextureSide = 64;

// The sheet's texture, written once: every sheet names (or falls back to) sheet.png.
const std::string& sheetDirectory() {
    static const std::string directory = [] {
        const std::string dir = fuzz::scratchDirectory() + "sheet/";
        fuzz::resetDirectory(dir);
        const auto image = engine::Image::fromPixels(
            kTextureSide, kTextureSide,
            std::vector<std::uint32_t>(std::size_t(kTextureSide) * kTextureSide, 0xFF336699u),
            true);
        if (!image) std::abort();
        const std::vector<std::uint8_t> png = image->encodePng();
        std::ofstream(dir + "sheet.png", std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()),
                   static_cast<std::streamsize>(png.size()));
        return dir;
    }();
    return directory;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string plist = sheetDirectory() + "sheet.plist";
    {
        std::ofstream out(plist, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    auto& cache = engine::SpriteFrameCache::shared();
    std::string error;
    if (!cache.addSpriteFramesWithFile(plist, &error)) {
        if (error.empty() || cache.frameCount() != 0) std::abort();
        return 0;
    }
    if (!cache.isSpriteFramesWithFileLoaded(plist)) std::abort();
    // The sheet read, so its frame names are known.
    const auto root =
        engine::PropertyList::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!root || !root->find("frames") || !root->find("frames")->dict()) std::abort();
    for (const auto& entry : *root->find("frames")->dict()) {
        const engine::SpriteFrame* frame = cache.getSpriteFrameByName(entry.key);
        if (!frame) continue;
        const engine::Rect& r = frame->getRectInPixels();
        const float w = frame->isRotated() ? r.size.height : r.size.width;
        const float h = frame->isRotated() ? r.size.width : r.size.height;
        if (!(r.minX() >= 0 && r.minY() >= 0 && w > 0 && h > 0 && r.minX() + w <= kTextureSide &&
              r.minY() + h <= kTextureSide))
            std::abort();
    }
    cache.removeSpriteFramesFromFile(plist);
    if (cache.frameCount() != 0 || cache.isSpriteFramesWithFileLoaded(plist)) std::abort();
    return 0;
}

// SpriteFrameCache: reading sheet property lists.

#include "engine/render/SpriteFrameCache.h"

#include <cmath>
#include <cstdlib>
#include <optional>

#include "engine/io/FileUtils.h"
#include "engine/io/PropertyList.h"
#include "engine/render/TextureCache.h"

namespace engine {

namespace {

// The numbers of "{{1,2},{3,4}}" or "{5,6}", exactly `count` of them, all finite.
std::optional<std::vector<float>> numbers(const Value* value, std::size_t count) {
    // A missing key arrives here as null, so callers can pass the result of find() straight in.
    if (!value || !value->string()) return std::nullopt;
    const std::string& text = *value->string();
    std::vector<float> out;
    const char* p = text.c_str();
    while (*p) {
        // Braces, commas and spaces are skipped wherever they stand; only the numbers and their
        // count are checked. "{{1,2},{3,4}}" gives 1, 2, 3, 4.
        if (*p == '{' || *p == '}' || *p == ',' || *p == ' ') {
            ++p;
            continue;
        }
        char* end = nullptr;
        const float v = std::strtof(p, &end);
        // Refuses text that is not a number (strtof does not advance), a value that overflows to
        // infinity, and one number too many.
        if (end == p || !std::isfinite(v) || out.size() == count) return std::nullopt;
        out.push_back(v);
        p = end;
    }
    if (out.size() != count) return std::nullopt;
    return out;
}

std::string directoryOf(const std::string& path) {
    // Keeps the slash, so a file name can be appended directly: "ui/menu.plist" gives "ui/", and a
    // bare file name gives an empty string.
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

SpriteFrameCache& SpriteFrameCache::shared() {
    static SpriteFrameCache cache;
    return cache;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, std::string* error) {
    // Sheets are known by the name the caller passed, not by the resolved path, so the same
    // spelling is needed to ask about or remove a sheet.
    if (sheets_.count(plist)) return true;
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    const std::string path = FileUtils::shared().fullPathForFilename(plist);
    if (path.empty()) return fail("sprite sheet not found: " + plist);
    std::string why;
    const std::optional<Value> root = PropertyList::readFile(path, &why);
    if (!root) return fail(why);
    const Value* frames = root->find("frames");
    if (!frames || !frames->dict()) return fail("sprite sheet without frames: " + plist);

    // The texture sits next to the plist; an unsafe name falls back to the plist's own name.
    std::string textureName;
    if (const Value* meta = root->find("metadata"))
        if (const Value* name = meta->find("textureFileName")) textureName = name->asString();
    if (!FileUtils::isSafeRelativePath(textureName)) {
        // "ui/menu.plist" gives "menu.plist" and then "menu.png". Without a slash, npos + 1 wraps
        // to 0 and the whole path is the base.
        const std::string base = path.substr(path.find_last_of('/') + 1);
        textureName = base.substr(0, base.find_last_of('.')) + ".png";
    }
    const std::string texturePath = directoryOf(path) + textureName;
    RefPtr<Texture2D> texture = TextureCache::shared().addImage(texturePath);
    if (!texture) return fail("sprite sheet texture unreadable: " + texturePath);

    // The sheet is entered only once its texture has loaded; the failures above return before
    // this, so they leave nothing behind and the load can be tried again.
    std::vector<std::string>& names = sheets_[plist];
    for (const auto& entry : *frames->dict()) {
        const auto rect = numbers(entry.value.find("frame"), 4);
        if (!rect) continue;
        const Value* rotated = entry.value.find("rotated");
        // Unlike "frame", a missing or malformed offset or source size does not drop the entry: a
        // default value is passed instead, and SpriteFrame::create() reads a source size smaller
        // than the rectangle as untrimmed.
        const auto offset = numbers(entry.value.find("offset"), 2);
        const auto source = numbers(entry.value.find("sourceSize"), 2);
        RefPtr<SpriteFrame> frame = SpriteFrame::create(
            texture, Rect((*rect)[0], (*rect)[1], (*rect)[2], (*rect)[3]),
            rotated && rotated->asBool(), offset ? Vec2((*offset)[0], (*offset)[1]) : Vec2(),
            source ? Size((*source)[0], (*source)[1]) : Size());
        // create() refuses a rectangle outside the texture. Such an entry is skipped and the rest
        // of the sheet still loads.
        if (!frame) continue;
        frames_[entry.key] = frame;
        names.push_back(entry.key);
    }
    return true;
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& plist) const {
    return sheets_.count(plist) != 0;
}

void SpriteFrameCache::addSpriteFrame(const RefPtr<SpriteFrame>& frame, const std::string& name) {
    if (frame) frames_[name] = frame;
}

// The pointer is borrowed: removing or replacing the name drops the cache's reference, so a caller
// that keeps the frame needs a reference of its own.
SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    const auto it = frames_.find(name);
    return it == frames_.end() ? nullptr : it->second.get();
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    const auto it = sheets_.find(plist);
    if (it == sheets_.end()) return;
    for (const std::string& name : it->second)
        frames_.erase(name);
    sheets_.erase(it);
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    // The sheet's own list still holds the name, which does no harm: erasing an absent name later
    // in removeSpriteFramesFromFile() has no effect. The sheet also still counts as loaded.
    frames_.erase(name);
}

void SpriteFrameCache::removeSpriteFrames() {
    frames_.clear();
    sheets_.clear();
}

}  // namespace engine

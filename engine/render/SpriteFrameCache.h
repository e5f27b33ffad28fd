#pragma once

// Sprite frames by name, read from sprite-sheet property lists. A sheet's plist names its texture
// ("metadata" / "textureFileName", next to the plist); each entry of "frames" gives the frame
// rectangle "{{x,y},{w,h}}" in texture pixels, "rotated", "offset" "{x,y}" and "sourceSize"
// "{w,h}". Sheets are untrusted: a malformed entry is skipped, a malformed sheet adds nothing.
// Main thread only.

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/render/SpriteFrame.h"

namespace engine {

class SpriteFrameCache {
  public:
    static SpriteFrameCache& shared();

    SpriteFrameCache() = default;
    SpriteFrameCache(const SpriteFrameCache&) = delete;
    SpriteFrameCache& operator=(const SpriteFrameCache&) = delete;

    // Loads the sheet and its texture (through the TextureCache); false, adding nothing, when
    // either cannot be read. Loading a sheet again does nothing. `error` gets a reason.
    bool addSpriteFramesWithFile(const std::string& plist, std::string* error = nullptr);
    bool isSpriteFramesWithFileLoaded(const std::string& plist) const;
    // A frame of an earlier name is replaced.
    void addSpriteFrame(const RefPtr<SpriteFrame>& frame, const std::string& name);

    SpriteFrame* getSpriteFrameByName(const std::string& name) const;

    void removeSpriteFramesFromFile(const std::string& plist);
    void removeSpriteFrameByName(const std::string& name);
    void removeSpriteFrames();
    std::size_t frameCount() const { return frames_.size(); }

  private:
    std::unordered_map<std::string, RefPtr<SpriteFrame>> frames_;
    // Sheet (as named by the caller) -> the frame names it added.
    std::unordered_map<std::string, std::vector<std::string>> sheets_;
};

}  // namespace engine

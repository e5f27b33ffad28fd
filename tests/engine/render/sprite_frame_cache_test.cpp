// Sprite sheets: frames looked up by name against their texture, from the generated sheets and
// from hand-made ones with damaged entries.

#include <gtest/gtest.h>

#include <fstream>

#include "TestFiles.h"
#include "engine/io/PropertyList.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"

namespace engine {
namespace {

// Reads the sheet a second time through PropertyList, so the expected names and count come from
// the plist itself and not from a list kept in the test.
TEST(SpriteFrameCache, LooksUpEveryFrameOfAGeneratedSheet) {
    const std::string plist = std::string(MIVO_RESOURCES_DIR) + "/w640/game-1.plist";
    SpriteFrameCache cache;
    std::string error;
    ASSERT_TRUE(cache.addSpriteFramesWithFile(plist, &error)) << error;
    const auto root = PropertyList::readFile(plist);
    ASSERT_TRUE(root);
    const Value* frames = root->find("frames");
    ASSERT_TRUE(frames && frames->dict());
    EXPECT_EQ(cache.frameCount(), frames->dict()->size());
    for (const auto& entry : *frames->dict()) {
        SpriteFrame* frame = cache.getSpriteFrameByName(entry.key);
        ASSERT_TRUE(frame) << entry.key;
        // Holds only while no frame has its margins trimmed; a trimmed frame would have a
        // rectangle smaller than its original size.
        EXPECT_EQ(frame->getRectInPixels().size, frame->getOriginalSizeInPixels());
    }
    EXPECT_EQ(cache.getSpriteFrameByName("no such frame.png"), nullptr);
    cache.removeSpriteFramesFromFile(plist);
    EXPECT_EQ(cache.frameCount(), 0u);
}

TEST(SpriteFrameCache, ReadsRectanglesAndSkipsDamagedEntries) {
    testfiles::ScratchDir dir;
    // At 8 by 4 pixels the sheet just holds good.png, whose rectangle runs from x = 4 to 8 and
    // touches the right edge.
    dir.write("sheet.png", testfiles::encodePngWithLibpng(testfiles::solid(8, 4, 10, 20, 30)));
    const std::string plist = dir.path("sheet.plist");
    std::ofstream(plist) << R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
 <key>frames</key><dict>
  <key>good.png</key><dict><key>frame</key><string>{{4,0},{4,4}}</string>
   <key>offset</key><string>{0,0}</string><key>rotated</key><false/>
   <key>sourceSize</key><string>{4,4}</string></dict>
  <key>outside.png</key><dict><key>frame</key><string>{{6,0},{4,4}}</string></dict>
  <key>garbled.png</key><dict><key>frame</key><string>{{1,x},{4,4}}</string></dict>
  <key>short.png</key><dict><key>frame</key><string>{{1,1}}</string></dict>
 </dict>
 <key>metadata</key><dict><key>textureFileName</key><string>../../etc/passwd</string></dict>
</dict></plist>)";
    SpriteFrameCache cache;
    std::string error;
    // An unsafe texture name falls back to the sheet's own name next to it.
    ASSERT_TRUE(cache.addSpriteFramesWithFile(plist, &error)) << error;
    // One damaged entry does not fail the sheet. outside.png would end at x = 6 + 4 = 10, past the
    // width of 8; garbled.png has a letter for a number; short.png has no size pair.
    EXPECT_EQ(cache.frameCount(), 1u);
    SpriteFrame* good = cache.getSpriteFrameByName("good.png");
    ASSERT_TRUE(good);
    EXPECT_EQ(good->getRectInPixels(), Rect(4, 0, 4, 4));
    EXPECT_EQ(good->getTexture()->pixelWidth(), 8);

    EXPECT_FALSE(cache.addSpriteFramesWithFile(dir.path("missing.plist"), &error));
    // Well-formed, but without a frames dictionary, which fails the load just as a missing file
    // does. This call also passes no error string, since that argument is optional.
    std::ofstream(dir.path("noframes.plist")) << "<plist><dict/></plist>";
    EXPECT_FALSE(cache.addSpriteFramesWithFile(dir.path("noframes.plist")));
    // The shared cache outlives this test, so it is emptied to keep later tests in the process
    // from finding its textures.
    TextureCache::shared().removeAllTextures();
}

}  // namespace
}  // namespace engine

#pragma once

// Packs named images into one sprite-sheet texture and writes it with its property list.
//
// Property-list layout (XML plist), read back by the engine's sprite-frame cache:
//   <dict>
//     <key>frames</key> <dict>
//       <key>NAME.png</key> <dict>
//         <key>frame</key>      <string>{{x,y},{w,h}}</string>   pixels in the texture
//         <key>offset</key>     <string>{0,0}</string>
//         <key>rotated</key>    <false/>
//         <key>sourceSize</key> <string>{w,h}</string>
//       </dict> ...
//     </dict>
//     <key>metadata</key> <dict>
//       <key>textureFileName</key> <string>SHEET.png</string>
//       <key>size</key>            <string>{W,H}</string>
//     </dict>
//   </dict>

#include <cairo.h>

#include <string>
#include <vector>

namespace assets {

class SheetWriter {
public:
    // Takes ownership of the surface (ARGB32). Names must be unique within a sheet.
    void add(const std::string& frameName, cairo_surface_t* image);

    // Packs every frame (shelf packing, 2 pixels of padding), writes "<basePath>.png" and
    // "<basePath>.plist", and frees the images. basePath is e.g. ".../w640/game-1".
    void write(const std::string& basePath);

    ~SheetWriter();

private:
    struct Entry {
        std::string name;
        cairo_surface_t* image;
        int x = 0, y = 0;
    };
    std::vector<Entry> entries_;
};

}  // namespace assets

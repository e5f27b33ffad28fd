#pragma once

// Screenshots as PNG (or JPEG, by the file name): of a frame already composed, of any node tree
// rendered on its own, or of the Director's running scene at the view's frame size (headless
// runs; a window backend saves its own renderer's frame the same way).

#include <string>

#include "engine/base/Math.h"

namespace engine {

class Node;
class Renderer;

class Screenshot {
  public:
    static bool save(const Renderer& renderer, const std::string& path,
                     std::string* error = nullptr);
    // `root` drawn as a scene would be, the design area stretched over width x height pixels.
    static bool saveNode(Node& root, const Size& designSize, int width, int height,
                         const std::string& path, std::string* error = nullptr);
    static bool saveRunningScene(const std::string& path, std::string* error = nullptr);

    Screenshot() = delete;
};

}  // namespace engine

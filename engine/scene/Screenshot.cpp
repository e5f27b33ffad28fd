/*
 * Renders node trees with a renderer of its own and writes the result to an image file.
 * saveRunningScene() takes the scene and sizes from the Director and its view, saveNode() draws
 * them, and save() does the writing.
 */
#include "engine/scene/Screenshot.h"

#include <cmath>

#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"

namespace engine {

bool Screenshot::save(const Renderer& renderer, const std::string& path, std::string* error) {
    return renderer.toImage().saveToFile(path, error);
}

bool Screenshot::saveNode(Node& root, const Size& designSize, int width, int height,
                          const std::string& path, std::string* error) {
    Renderer renderer;
    if (!renderer.setFrameSize(width, height)) {
        if (error) *error = "screenshot size out of range";
        return false;
    }
    renderer.setDesignSize(designSize);
    DrawList list;
    // The identity takes the place of a parent transform, so root's ancestors don't affect the
    // picture.
    root.visit(list, AffineTransform::identity());
    renderer.render(list);
    return save(renderer, path, error);
}

bool Screenshot::saveRunningScene(const std::string& path, std::string* error) {
    Director& director = Director::getInstance();
    Scene* scene = director.getRunningScene();
    View* view = director.getOpenGLView();
    if (!scene || !view) {
        if (error) *error = "no running scene";
        return false;
    }
    const Size frame = view->getFrameSize();
    // Rounds to the nearest pixel: 719.6 becomes 720, where a plain cast would give 719.
    return saveNode(*scene, view->getDesignResolutionSize(),
                    static_cast<int>(std::lround(frame.width)),
                    static_cast<int>(std::lround(frame.height)), path, error);
}

}  // namespace engine

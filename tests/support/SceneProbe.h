#pragma once

// What a player sees of the running scene, for tests that walk the game by its screens: the
// texts shown, the node showing a text, and the point on screen to touch it.

#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "engine/scene/Label.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace probe {

// The running scene once no transition is under way, else null.
engine::Scene* settledScene();

// True when the node and every ancestor are visible and it is not fully transparent.
bool shown(const engine::Node& node);

// The texts of the shown labels under `root`, in tree order.
std::vector<std::string> shownTexts(const engine::Node& root);
bool showsText(const engine::Node& root, const std::string& text);
// The first shown label whose text is `text`, or null.
const engine::Label* labelWithText(const engine::Node& root, const std::string& text);

// The first shown node of type T under `root` (root included), or null.
template <typename T>
T* findShown(engine::Node& root) {
    if (!shown(root)) return nullptr;
    if (auto* found = dynamic_cast<T*>(&root)) return found;
    for (const auto& child : root.getChildren())
        if (T* found = findShown<T>(*child)) return found;
    return nullptr;
}

// The first node of type T in the settled running scene, shown or not, or null.
template <typename T>
T* findInScene(engine::Node& root) {
    if (auto* found = dynamic_cast<T*>(&root)) return found;
    for (const auto& child : root.getChildren())
        if (T* found = findInScene<T>(*child)) return found;
    return nullptr;
}

// The centre of the node's content rectangle in world (design) coordinates.
engine::Vec2 centreOf(const engine::Node& node);

}  // namespace probe

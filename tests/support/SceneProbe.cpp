/*
 * Answers what a player could see in a scene tree. The public functions first check the root and
 * its ancestors with shown(), then walk down from it, so the walkers need not look upwards again.
 */
#include "tests/support/SceneProbe.h"

#include "engine/scene/Director.h"
#include "engine/scene/TransitionScene.h"

namespace probe {

engine::Scene* settledScene() {
    engine::Scene* running = engine::Director::getInstance().getRunningScene();
    // During a transition the running scene is the transition itself, so callers get null until it
    // is over.
    if (!running || dynamic_cast<engine::TransitionScene*>(running)) return nullptr;
    return running;
}

bool shown(const engine::Node& node) {
    for (const engine::Node* n = &node; n; n = n->getParent())
        if (!n->isVisible()) return false;
    // Visibility is checked up the whole chain, opacity on the node alone through its displayed
    // value.
    return node.getDisplayedOpacity() > 0;
}

namespace {

void collectTexts(const engine::Node& node, std::vector<std::string>& texts) {
    // An invisible node hides its whole subtree, while a label at opacity zero is left out but its
    // children are still visited.
    if (!node.isVisible()) return;
    if (const auto* label = dynamic_cast<const engine::Label*>(&node);
        label && label->getDisplayedOpacity() > 0)
        texts.push_back(label->getString());
    for (const auto& child : node.getChildren())
        collectTexts(*child, texts);
}

// Goes depth first, parent before children, and returns the first exact match under the same
// visibility rules as collectTexts().
const engine::Label* findLabel(const engine::Node& node, const std::string& text) {
    if (!node.isVisible()) return nullptr;
    if (const auto* label = dynamic_cast<const engine::Label*>(&node);
        label && label->getString() == text && label->getDisplayedOpacity() > 0)
        return label;
    for (const auto& child : node.getChildren())
        if (const engine::Label* found = findLabel(*child, text)) return found;
    return nullptr;
}

}  // namespace

std::vector<std::string> shownTexts(const engine::Node& root) {
    std::vector<std::string> texts;
    if (shown(root)) collectTexts(root, texts);
    return texts;
}

bool showsText(const engine::Node& root, const std::string& text) {
    return labelWithText(root, text) != nullptr;
}

const engine::Label* labelWithText(const engine::Node& root, const std::string& text) {
    return shown(root) ? findLabel(root, text) : nullptr;
}

engine::Vec2 centreOf(const engine::Node& node) {
    const engine::Size size = node.getContentSize();
    // Node space starts at the node's corner, so a 100 by 40 node converts the point (50, 20).
    return node.convertToWorldSpace({size.width / 2, size.height / 2});
}

}  // namespace probe

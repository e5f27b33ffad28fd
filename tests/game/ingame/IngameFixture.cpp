/*
 * Turns nodes into taps at their centre in screen space, with half a second after each for what it
 * starts, and reads back what the recording audio backend heard. Menu taps go through the node
 * tap, and effect names are filtered from the copied call list.
 */
#include "tests/game/ingame/IngameFixture.h"

#include <filesystem>

#include "engine/audio/AudioEngine.h"

using engine::Vec2;

void IngameTest::tapNode(const engine::Node* node) {
    ASSERT_TRUE(node);
    const engine::Size size = node->getContentSize();
    runtime->tap(node->convertToWorldSpace(Vec2(size.width / 2, size.height / 2)));
    settle(0.5);
}

void IngameTest::tapMenuItem(const std::string& name) {
    SCOPED_TRACE(name);
    tapNode(game->getMenu()->getItem(name));
}

Vec2 IngameTest::onDialogBox(Vec2 boxPoint) const {
    // The chooser must have been opened once; until then the pointer is null.
    return game->getBackgroundChooser()->getBox()->convertToWorldSpace(boxPoint);
}

std::vector<engine::AudioCall> IngameTest::audioCalls() {
    const auto* recording =
        dynamic_cast<engine::RecordingAudioBackend*>(&engine::AudioEngine::backend());
    // A backend that does not record yields an empty list, not a failure.
    if (!recording) return {};
    return {recording->calls().begin(), recording->calls().end()};
}

void IngameTest::clearAudio() {
    if (auto* recording =
            dynamic_cast<engine::RecordingAudioBackend*>(&engine::AudioEngine::backend()))
        recording->clear();
}

std::vector<std::string> IngameTest::effectsPlayed() {
    std::vector<std::string> names;
    for (const engine::AudioCall& call : audioCalls())
        if (call.op == engine::AudioOp::PlayEffect)
            names.push_back(std::filesystem::path(call.file).stem().string());
    return names;
}

#pragma once

// The game scene with its in-game menu: taps on its parts as a player would make them, and what
// the recording audio heard.

#include <string>
#include <vector>

#include "engine/audio/RecordingAudioBackend.h"
#include "engine/render/SpriteFrameCache.h"
#include "tests/support/PlayFixture.h"

class IngameTest : public PlayTest {
  protected:
    // Taps the middle of node (in screen space) and lets its moves finish.
    void tapNode(const engine::Node* node);
    void tapMenuItem(const std::string& name);
    // Screen point of a point of the dialog box.
    engine::Vec2 onDialogBox(engine::Vec2 boxPoint) const;

    static bool shows(const engine::Sprite* sprite, const std::string& frame) {
        return sprite && sprite->isFrameDisplayed(
                             engine::SpriteFrameCache::shared().getSpriteFrameByName(frame));
    }
    static std::vector<engine::AudioCall> audioCalls();
    static void clearAudio();
    static std::vector<std::string> effectsPlayed();
};

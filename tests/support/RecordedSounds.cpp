/*
 * Reads the sound effects out of the audio backend's record. With another backend in force the
 * result is empty, just as if nothing had played.
 */
#include "tests/support/RecordedSounds.h"

#include <filesystem>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"

std::vector<PlayedSound> recordedEffects(bool clear) {
    auto* audio = dynamic_cast<engine::RecordingAudioBackend*>(&engine::AudioEngine::backend());
    std::vector<PlayedSound> sounds;
    if (!audio) return sounds;
    for (const engine::AudioCall& call : audio->calls())
        if (call.op == engine::AudioOp::PlayEffect)
            sounds.push_back({std::filesystem::path(call.file).stem().string(), call.volume});
    // The results are copies, so they outlast the record.
    if (clear) audio->clear();
    return sounds;
}

std::vector<std::string> recordedEffectNames(bool clear) {
    std::vector<std::string> names;
    for (const PlayedSound& s : recordedEffects(clear))
        names.push_back(s.name);
    return names;
}

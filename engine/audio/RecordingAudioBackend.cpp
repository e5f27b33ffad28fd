/*
 * Logs each command as an AudioCall and reports every play as a success. Only playMusic() and
 * stopMusic() change the active flag, so here even a non-looping track stays active until it is
 * stopped.
 */
#include "engine/audio/RecordingAudioBackend.h"

#include <utility>

namespace engine {

void RecordingAudioBackend::record(AudioCall call) {
    // Dropping the oldest entry first keeps the log within its limit: call 4097 pushes out call 1.
    if (calls_.size() == kMaxCalls) calls_.pop_front();
    calls_.push_back(std::move(call));
}

bool RecordingAudioBackend::playEffect(const std::string& path, float volume) {
    record({AudioOp::PlayEffect, path, volume});
    return true;
}

void RecordingAudioBackend::stopAllEffects() {
    record({AudioOp::StopEffects});
}

bool RecordingAudioBackend::playMusic(const std::string& path, float volume, bool loop) {
    record({AudioOp::PlayMusic, path, volume, loop});
    musicActive_ = true;
    return true;
}

void RecordingAudioBackend::pauseMusic() {
    record({AudioOp::PauseMusic});
}

void RecordingAudioBackend::resumeMusic() {
    record({AudioOp::ResumeMusic});
}

void RecordingAudioBackend::stopMusic() {
    record({AudioOp::StopMusic});
    musicActive_ = false;
}

void RecordingAudioBackend::setMusicVolume(float volume) {
    record({AudioOp::MusicVolume, {}, volume});
}

}  // namespace engine

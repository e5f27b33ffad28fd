#pragma once

// A silent AudioBackend that writes down what it was asked to do: the backend of headless runs
// and tests. It keeps the most recent kMaxCalls calls.

#include <cstddef>
#include <deque>
#include <string>

#include "engine/audio/AudioBackend.h"

namespace engine {

enum class AudioOp {
    PlayEffect,
    StopEffects,
    PlayMusic,
    PauseMusic,
    ResumeMusic,
    StopMusic,
    MusicVolume
};

struct AudioCall {
    AudioOp op;
    // The resolved file for the two play operations, else empty.
    std::string file;
    // The volume given to PlayEffect, PlayMusic and MusicVolume, else 0.
    float volume = 0;
    // Only PlayMusic: whether the track loops.
    bool loop = false;
};

class RecordingAudioBackend : public AudioBackend {
  public:
    static constexpr std::size_t kMaxCalls = 4096;

    bool playEffect(const std::string& path, float volume) override;
    void stopAllEffects() override;
    bool playMusic(const std::string& path, float volume, bool loop) override;
    void pauseMusic() override;
    void resumeMusic() override;
    void stopMusic() override;
    void setMusicVolume(float volume) override;
    bool musicActive() const override { return musicActive_; }

    const std::deque<AudioCall>& calls() const { return calls_; }
    void clear() { calls_.clear(); }

  private:
    void record(AudioCall call);

    std::deque<AudioCall> calls_;
    bool musicActive_ = false;
};

}  // namespace engine

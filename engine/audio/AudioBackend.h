#pragma once

// What AudioEngine needs from a sound device. AudioEngine keeps the ids, the music state and
// the volume rules; a backend only makes (or records) the sound. Paths are already resolved and
// known to exist; volumes are already clamped to 0..1. Main thread only.

#include <string>

namespace engine {

class AudioBackend {
  public:
    virtual ~AudioBackend() = default;

    // Starts `path` once. False when it cannot be played (undecodable, no device).
    virtual bool playEffect(const std::string& path, float volume) = 0;
    virtual void stopAllEffects() = 0;

    // Starts `path` as the one music track, replacing the current one. False when it cannot.
    virtual bool playMusic(const std::string& path, float volume, bool loop) = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    virtual void stopMusic() = 0;
    virtual void setMusicVolume(float volume) = 0;
    // Whether a track is loaded and not yet at its end (paused counts); a non-looping track
    // ends by itself.
    virtual bool musicActive() const = 0;
};

}  // namespace engine

#pragma once

// AudioBackend on SDL2_mixer: effects are decoded whole and mixed on a pool of channels, music
// is streamed. The device is opened on the first sound, not at construction, so a game that
// never makes a sound never opens it. When it cannot be opened (no audio hardware, no server)
// the backend stays silent: every play reports failure and nothing crashes.

#include <memory>
#include <string>

#include "engine/audio/AudioBackend.h"

namespace engine {

class SdlAudioBackend : public AudioBackend {
  public:
    enum class DeviceState { NotOpened, Open, Unavailable };

    SdlAudioBackend();
    // Halts every sound and closes the device.
    ~SdlAudioBackend() override;
    SdlAudioBackend(const SdlAudioBackend&) = delete;
    SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

    bool playEffect(const std::string& path, float volume) override;
    void stopAllEffects() override;
    bool playMusic(const std::string& path, float volume, bool loop) override;
    void pauseMusic() override;
    void resumeMusic() override;
    void stopMusic() override;
    void setMusicVolume(float volume) override;
    bool musicActive() const override;

    DeviceState deviceState() const;
    // Opens the device now rather than at the first sound; true when it is open.
    bool open();
    // Why the device could not be opened (SDL's words); empty unless Unavailable.
    const std::string& openError() const;

  private:
    struct Device;
    std::unique_ptr<Device> device_;
};

}  // namespace engine

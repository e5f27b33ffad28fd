/*
 * Runs the SDL backend on real MP3 data, with SDL's dummy driver in place of a sound device. The
 * fixture writes a short encoded tone and a file that is not audio into a directory of its own.
 * SDL takes the driver from the SDL_AUDIODRIVER variable when audio is opened, so each test sets
 * it before its first playback, and TearDown clears it again. Two tests go through AudioEngine;
 * the one for reopening drives the backend directly.
 */
#include <gtest/gtest.h>
#include <lame/lame.h>

#include <unistd.h>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/SdlAudioBackend.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// A short mono sine encoded with LAME, so the test does not depend on generated assets.
std::vector<unsigned char> sineMp3(double seconds) {
    constexpr int kRate = 44100;
    const int samples = static_cast<int>(seconds * kRate);
    std::vector<short> pcm(samples);
    // An amplitude of 8000 stays well inside the 32767 that a short can hold, so the tone does not
    // clip.
    for (int i = 0; i < samples; ++i)
        pcm[i] = static_cast<short>(8000 * std::sin(2 * std::numbers::pi * 440 * i / kRate));

    // LAME needs this order: settings first, then lame_init_params, then encoding, a flush and the
    // close.
    lame_global_flags* lame = lame_init();
    lame_set_num_channels(lame, 1);
    lame_set_mode(lame, MONO);
    lame_set_in_samplerate(lame, kRate);
    lame_set_brate(lame, 64);
    EXPECT_GE(lame_init_params(lame), 0);
    // The worst case that LAME gives for its output: 1.25 bytes a sample plus 7200. Half a second
    // is 22050 samples, so the buffer gets 27562 + 7200 = 34762 bytes.
    std::vector<unsigned char> mp3(samples * 5 / 4 + 7200);
    // Left and right get the same buffer, since the encoder is set to one channel.
    int used = lame_encode_buffer(lame, pcm.data(), pcm.data(), samples, mp3.data(),
                                  static_cast<int>(mp3.size()));
    EXPECT_GE(used, 0);
    // The encoder still holds the last samples. The flush appends them behind the bytes written so
    // far; without it the end of the tone would be missing.
    used += lame_encode_flush(lame, mp3.data() + used, static_cast<int>(mp3.size()) - used);
    lame_close(lame);
    mp3.resize(used);
    return mp3;
}

class SdlAudioBackendTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("mivo_sdl_audio_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        const auto mp3 = sineMp3(0.5);
        // The stream is a temporary, so the file is flushed and closed at the end of the
        // statement, before a test opens it.
        std::ofstream(dir_ / "tone.mp3", std::ios::binary)
            .write(reinterpret_cast<const char*>(mp3.data()), static_cast<long>(mp3.size()));
        std::ofstream(dir_ / "garbage.mp3") << "this is not audio at all";
    }
    void TearDown() override {
        // Ends the engine before the files it may be playing are removed.
        AudioEngine::end();
        // The variable belongs to the process and would otherwise choose the driver for later
        // tests too.
        unsetenv("SDL_AUDIODRIVER");
        fs::remove_all(dir_);
    }
    std::string file(const char* name) const { return (dir_ / name).string(); }

    fs::path dir_;
};

TEST_F(SdlAudioBackendTest, OpensLazilyAndPlaysMp3OnTheDummyDriver) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    auto backend = std::make_unique<SdlAudioBackend>();
    auto* sdl = backend.get();
    AudioEngine::setBackend(std::move(backend));
    // Installing the backend does not open the device; the first playback below does.
    EXPECT_EQ(sdl->deviceState(), SdlAudioBackend::DeviceState::NotOpened);

    EXPECT_NE(AudioEngine::playEffect(file("tone.mp3"), 0.5f), AudioEngine::kInvalidId);
    EXPECT_EQ(sdl->deviceState(), SdlAudioBackend::DeviceState::Open);

    const int music = AudioEngine::playMusic(file("tone.mp3"), 0.8f);
    ASSERT_NE(music, AudioEngine::kInvalidId);
    EXPECT_TRUE(sdl->musicActive());
    AudioEngine::pauseMusic(music);
    EXPECT_EQ(AudioEngine::musicState(music), AudioEngine::MusicState::Paused);
    AudioEngine::resumeMusic(music);
    AudioEngine::setMusicVolume(music, 0.2f);
    EXPECT_TRUE(AudioEngine::isMusicPlaying(music));
    AudioEngine::stopMusic(music);
    // Asks the backend itself, to show that the stop got past the engine's own bookkeeping.
    EXPECT_FALSE(sdl->musicActive());

    // A file that exists but does not decode plays nothing.
    EXPECT_EQ(AudioEngine::playEffect(file("garbage.mp3")), AudioEngine::kInvalidId);
    EXPECT_EQ(AudioEngine::playMusic(file("garbage.mp3")), AudioEngine::kInvalidId);

    // More effects at once than there are mixer channels still start.
    for (int i = 0; i < 40; ++i)
        EXPECT_NE(AudioEngine::playEffect(file("tone.mp3")), AudioEngine::kInvalidId);
}

TEST_F(SdlAudioBackendTest, ReopensAfterClosing) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // Each round's backend is destroyed with its music still playing. The second round can open
    // the device only if that destructor left SDL in a usable state.
    for (int round = 0; round < 2; ++round) {
        SdlAudioBackend backend;
        EXPECT_TRUE(backend.open());
        EXPECT_TRUE(backend.playMusic(file("tone.mp3"), 1, true));
    }
}

TEST_F(SdlAudioBackendTest, AnUnavailableDeviceStaysSilent) {
    setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    auto backend = std::make_unique<SdlAudioBackend>();
    auto* sdl = backend.get();
    AudioEngine::setBackend(std::move(backend));
    // The first playback tries to open the device and fails; the failure reaches the caller only
    // as an invalid id.
    EXPECT_EQ(AudioEngine::playEffect(file("tone.mp3")), AudioEngine::kInvalidId);
    const int music = AudioEngine::playMusic(file("tone.mp3"));
    EXPECT_EQ(music, AudioEngine::kInvalidId);
    // With no device, these calls must do nothing, and the state checked below must still be
    // Unavailable after them.
    AudioEngine::pauseMusic(music);
    AudioEngine::resumeMusic(music);
    AudioEngine::stopAllEffects();
    EXPECT_EQ(sdl->deviceState(), SdlAudioBackend::DeviceState::Unavailable);
    // SDL's reason, for the one line the host prints.
    EXPECT_NE(sdl->openError().find("no_such_driver"), std::string::npos) << sdl->openError();
}

}  // namespace

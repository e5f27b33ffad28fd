// SDL2_mixer backend. Effects are cached by path (the game has a dozen short sounds); once the
// cache is full, effects that are not sounding are freed to make room.

#include "engine/audio/SdlAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>

#include <cmath>
#include <unordered_map>

namespace engine {

namespace {

constexpr int kFrequency = 44100;
constexpr int kChannels = 2;
constexpr int kChunkSamples = 1024;
constexpr int kMixChannels = 16;
constexpr std::size_t kMaxCachedEffects = 64;

int mixVolume(float volume) {
    return static_cast<int>(std::lround(volume * MIX_MAX_VOLUME));
}

// ALSA's library prints every step of a failed device search to stderr (eight lines on a
// machine without a sound card) while SDL goes on to the next driver anyway. Its messages are
// muted while the device opens: SDL's own error says why, once. The library is the one SDL
// loads itself (same soname, so the same instance); without it there is nothing to mute.
class QuietAlsa {
  public:
    QuietAlsa() {
        static void* const library = dlopen("libasound.so.2", RTLD_NOW);
        if (library)
            setHandler_ = reinterpret_cast<SetHandler>(dlsym(library, "snd_lib_error_set_handler"));
        if (setHandler_) setHandler_(&ignore);
    }
    ~QuietAlsa() {
        if (setHandler_) setHandler_(nullptr);  // ALSA's default handler again
    }
    QuietAlsa(const QuietAlsa&) = delete;
    QuietAlsa& operator=(const QuietAlsa&) = delete;

  private:
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    static void ignore(const char*, int, const char*, int, const char*, ...) {}
    SetHandler setHandler_ = nullptr;
};

}  // namespace

struct SdlAudioBackend::Device {
    DeviceState state = DeviceState::NotOpened;
    std::unordered_map<std::string, Mix_Chunk*> effects;
    Mix_Music* music = nullptr;
    std::string error;

    bool open() {
        if (state != DeviceState::NotOpened) return state == DeviceState::Open;
        state = DeviceState::Unavailable;
        const QuietAlsa quiet;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            error = SDL_GetError();
            return false;
        }
        // MP3 may also be built into the mixer itself, so a failed init is not fatal here;
        // an undecodable file simply fails to load later.
        Mix_Init(MIX_INIT_MP3);
        if (Mix_OpenAudio(kFrequency, MIX_DEFAULT_FORMAT, kChannels, kChunkSamples) != 0) {
            error = Mix_GetError();
            Mix_Quit();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        Mix_AllocateChannels(kMixChannels);
        state = DeviceState::Open;
        return true;
    }

    void close() {
        if (state != DeviceState::Open) return;
        Mix_HaltChannel(-1);
        freeMusic();
        for (auto& [path, chunk] : effects)
            Mix_FreeChunk(chunk);
        effects.clear();
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        state = DeviceState::NotOpened;
    }

    void freeMusic() {
        if (!music) return;
        Mix_HaltMusic();
        Mix_FreeMusic(music);
        music = nullptr;
    }

    bool sounding(const Mix_Chunk* chunk) const {
        for (int ch = 0; ch < kMixChannels; ++ch)
            if (Mix_Playing(ch) && Mix_GetChunk(ch) == chunk) return true;
        return false;
    }

    void evictIdleEffects() {
        std::erase_if(effects, [this](const auto& entry) {
            if (sounding(entry.second)) return false;
            Mix_FreeChunk(entry.second);
            return true;
        });
    }

    Mix_Chunk* effect(const std::string& path) {
        if (auto it = effects.find(path); it != effects.end()) return it->second;
        Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
        if (!chunk) return nullptr;
        // Only idle effects can be freed, so while all of them sound the cache grows past its
        // limit; the next load shrinks it again.
        if (effects.size() >= kMaxCachedEffects) evictIdleEffects();
        effects.emplace(path, chunk);
        return chunk;
    }
};

SdlAudioBackend::SdlAudioBackend() : device_(std::make_unique<Device>()) {}

SdlAudioBackend::~SdlAudioBackend() {
    device_->close();
}

SdlAudioBackend::DeviceState SdlAudioBackend::deviceState() const {
    return device_->state;
}

bool SdlAudioBackend::open() {
    return device_->open();
}

const std::string& SdlAudioBackend::openError() const {
    return device_->error;
}

bool SdlAudioBackend::playEffect(const std::string& path, float volume) {
    if (!device_->open()) return false;
    Mix_Chunk* chunk = device_->effect(path);
    if (!chunk) return false;
    // Set the channel's volume before it starts, so no sample plays at the previous level.
    int channel = Mix_GroupAvailable(-1);
    if (channel < 0) {
        channel = Mix_GroupOldest(-1);  // the newest sound answers the player's latest action
        if (channel < 0) return false;
        Mix_HaltChannel(channel);
    }
    Mix_Volume(channel, mixVolume(volume));
    return Mix_PlayChannel(channel, chunk, 0) >= 0;
}

void SdlAudioBackend::stopAllEffects() {
    if (device_->state == DeviceState::Open) Mix_HaltChannel(-1);
}

bool SdlAudioBackend::playMusic(const std::string& path, float volume, bool loop) {
    if (!device_->open()) return false;
    device_->freeMusic();
    device_->music = Mix_LoadMUS(path.c_str());
    if (!device_->music) return false;
    Mix_VolumeMusic(mixVolume(volume));
    if (Mix_PlayMusic(device_->music, loop ? -1 : 0) != 0) {
        device_->freeMusic();
        return false;
    }
    return true;
}

void SdlAudioBackend::pauseMusic() {
    if (device_->music) Mix_PauseMusic();
}

void SdlAudioBackend::resumeMusic() {
    if (device_->music) Mix_ResumeMusic();
}

void SdlAudioBackend::stopMusic() {
    device_->freeMusic();
}

void SdlAudioBackend::setMusicVolume(float volume) {
    if (device_->state == DeviceState::Open) Mix_VolumeMusic(mixVolume(volume));
}

bool SdlAudioBackend::musicActive() const {
    return device_->music && Mix_PlayingMusic();
}

}  // namespace engine

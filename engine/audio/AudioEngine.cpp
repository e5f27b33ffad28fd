/*
 * Keeps the ids, volumes and pause state in one process-wide State and leaves the sound itself to
 * the backend held there. A play call resolves the file, checks that it exists, clamps the volume
 * and gives out an id only once the backend has accepted the sound. Music calls that take an id go
 * through track(), which also notices a track that ended by itself, so even a query such as
 * musicState() can clear the stored music.
 */
#include "engine/audio/AudioEngine.h"

#include <cmath>
#include <filesystem>
#include <limits>
#include <utility>

#include "engine/audio/RecordingAudioBackend.h"

namespace engine {

namespace {

struct Music {
    int id = AudioEngine::kInvalidId;
    bool paused = false;
    float volume = 0;
};

struct State {
    std::unique_ptr<AudioBackend> backend = std::make_unique<RecordingAudioBackend>();
    std::function<std::string(const std::string&)> resolve;
    float effectsVolume = 1.0f;
    int nextId = 0;
    Music music;
};

State& state() {
    static State s;
    return s;
}

float clampVolume(float v) {
    // NaN fails both comparisons below and would otherwise pass through unclamped.
    if (std::isnan(v)) return 0.0f;
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

// The path to hand to the backend, or empty when there is no such file.
std::string existingPath(const std::string& file) {
    auto& s = state();
    if (file.empty()) return {};
    std::string path = s.resolve ? s.resolve(file) : file;
    // With an error code, a path that can't be examined counts as missing instead of throwing.
    std::error_code ec;
    if (path.empty() || !std::filesystem::is_regular_file(path, ec)) return {};
    return path;
}

int newId() {
    auto& s = state();
    // Starting again at 0 avoids signed overflow and keeps ids from ever being negative, so none
    // equals kInvalidId.
    if (s.nextId == std::numeric_limits<int>::max()) s.nextId = 0;
    return s.nextId++;
}

// The current track when `id` names it and it has not ended by itself.
Music* track(int id) {
    auto& s = state();
    // The first test is needed because with no music s.music.id is kInvalidId too, and the
    // comparison alone would match.
    if (id == AudioEngine::kInvalidId || id != s.music.id) return nullptr;
    if (!s.backend->musicActive()) {
        s.music = {};
        return nullptr;
    }
    return &s.music;
}

}  // namespace

void AudioEngine::setBackend(std::unique_ptr<AudioBackend> backend) {
    auto& s = state();
    // The old backend is silenced before the assignment below destroys it, and the track is
    // forgotten so that its id doesn't carry over to the new one.
    if (s.music.id != kInvalidId) s.backend->stopMusic();
    s.backend->stopAllEffects();
    s.music = {};
    s.backend = backend ? std::move(backend) : std::make_unique<RecordingAudioBackend>();
}

AudioBackend& AudioEngine::backend() {
    return *state().backend;
}

void AudioEngine::setPathResolver(std::function<std::string(const std::string&)> resolver) {
    state().resolve = std::move(resolver);
}

int AudioEngine::playEffect(const std::string& file, float volume) {
    auto& s = state();
    const std::string path = existingPath(file);
    if (path.empty()) return kInvalidId;
    // The scale is applied once, at the start: 0.5 with an effects volume of 0.4 reaches the
    // backend as 0.2, and a later setEffectsVolume() doesn't change that sound.
    if (!s.backend->playEffect(path, clampVolume(volume) * s.effectsVolume)) return kInvalidId;
    return newId();
}

void AudioEngine::stopAllEffects() {
    state().backend->stopAllEffects();
}

void AudioEngine::setEffectsVolume(float volume) {
    state().effectsVolume = clampVolume(volume);
}

float AudioEngine::effectsVolume() {
    return state().effectsVolume;
}

int AudioEngine::playMusic(const std::string& file, float volume, bool loop) {
    auto& s = state();
    const std::string path = existingPath(file);
    if (path.empty()) return kInvalidId;
    const float v = clampVolume(volume);
    if (!s.backend->playMusic(path, v, loop)) {
        // The backend may have dropped the old track while trying the new one.
        if (!s.backend->musicActive()) s.music = {};
        return kInvalidId;
    }
    // Replacing the whole record retires the old id and clears a pause left from the previous
    // track.
    s.music = {newId(), false, v};
    return s.music.id;
}

void AudioEngine::pauseMusic(int id) {
    // The flag lets only the first of several pauses reach the backend; resumeMusic() mirrors
    // this.
    if (Music* m = track(id); m && !m->paused) {
        state().backend->pauseMusic();
        m->paused = true;
    }
}

void AudioEngine::resumeMusic(int id) {
    if (Music* m = track(id); m && m->paused) {
        state().backend->resumeMusic();
        m->paused = false;
    }
}

void AudioEngine::stopMusic(int id) {
    if (track(id)) {
        state().backend->stopMusic();
        state().music = {};
    }
}

void AudioEngine::setMusicVolume(int id, float volume) {
    if (Music* m = track(id)) {
        m->volume = clampVolume(volume);
        state().backend->setMusicVolume(m->volume);
    }
}

float AudioEngine::musicVolume(int id) {
    const Music* m = track(id);
    return m ? m->volume : 0.0f;
}

AudioEngine::MusicState AudioEngine::musicState(int id) {
    const Music* m = track(id);
    if (!m) return MusicState::Stopped;
    return m->paused ? MusicState::Paused : MusicState::Playing;
}

void AudioEngine::end() {
    setBackend(nullptr);
}

}  // namespace engine

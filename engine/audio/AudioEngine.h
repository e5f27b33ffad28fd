#pragma once

// Sound effects and music for the game, on whichever backend the host installed.
//
// Effects are fire-and-forget: playEffect() returns an id, but nothing can be done with it later.
// Music is one looping track at a time, addressed by the id playMusic() returned; starting a new
// track ends the previous one, whose id then reports Stopped. Operations on an id that is not
// the current track do nothing, so a game can hold "no track" as kInvalidId and pass it freely.
//
// A file that does not exist, or that the backend cannot decode, plays nothing: the play call
// returns kInvalidId and nothing is logged. Volumes are clamped to 0..1 (NaN counts as 0).
//
// Backends: hosts install one with setBackend() before the first sound (the desktop window the
// SDL2_mixer one); until then, and in headless runs and tests, a RecordingAudioBackend stands in.
// File names are resolved through the path resolver (identity until a host installs one, e.g.
// the file search of FileUtils). Main thread only.

#include <functional>
#include <memory>
#include <string>

#include "engine/audio/AudioBackend.h"

namespace engine {

class AudioEngine {
  public:
    static constexpr int kInvalidId = -1;
    enum class MusicState { Stopped, Playing, Paused };

    // Replaces the backend (stopping what the old one played); null installs a fresh recording
    // backend.
    static void setBackend(std::unique_ptr<AudioBackend> backend);
    static AudioBackend& backend();
    // Turns a file name as the game gives it ("sounds/Jigsaw_Popup.mp3") into a path on disk.
    static void setPathResolver(std::function<std::string(const std::string&)> resolver);

    // Plays `file` once at volume x effectsVolume(). Returns its id, or kInvalidId.
    static int playEffect(const std::string& file, float volume = 1.0f);
    static void stopAllEffects();
    // Scales every effect started from now on.
    static void setEffectsVolume(float volume);
    static float effectsVolume();

    // Starts `file` as the music track (looping unless told otherwise). Returns its id, or
    // kInvalidId (and the previous track keeps playing).
    static int playMusic(const std::string& file, float volume = 1.0f, bool loop = true);
    static void pauseMusic(int id);
    static void resumeMusic(int id);
    static void stopMusic(int id);
    static void setMusicVolume(int id, float volume);
    // The track's volume; 0 for an id that is not the current track.
    static float musicVolume(int id);
    static MusicState musicState(int id);
    // Playing and not paused.
    static bool isMusicPlaying(int id) { return musicState(id) == MusicState::Playing; }

    // Stops everything and releases the backend (closing the device); hosts call it at exit.
    static void end();
};

}  // namespace engine

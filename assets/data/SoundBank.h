#pragma once

// The game's sound effects and its background music, synthesised and written as
// "sounds/<name>.mp3" under the resources root.

#include <string>
#include <vector>

namespace assets::data {

struct SoundFile {
    std::string name;            // file name without directory or extension
    std::vector<float> samples;  // 44.1 kHz mono
    int kbps;
};

// Every effect and the music "game_bg", rendered (deterministic).
std::vector<SoundFile> renderSoundBank();

// Encodes and writes every sound into <outDir>/sounds/, a few in parallel.
void writeSounds(const std::vector<SoundFile>& sounds, const std::string& outDir);

}  // namespace assets::data

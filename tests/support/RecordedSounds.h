#pragma once

// The sound effects that the recording audio backend has played, named as the game names them
// (no directory, no extension), oldest first. With `clear`, the record starts afresh.

#include <string>
#include <vector>

struct PlayedSound {
    std::string name;
    float volume;
};

std::vector<PlayedSound> recordedEffects(bool clear);
std::vector<std::string> recordedEffectNames(bool clear);

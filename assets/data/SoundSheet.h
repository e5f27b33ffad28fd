#pragma once

// A contact sheet of the sounds: one waveform per row, so their shapes and levels can be
// reviewed at a glance.

#include <string>
#include <vector>

#include "assets/data/SoundBank.h"

namespace assets::data {

void writeSoundSheet(const std::vector<SoundFile>& sounds, const std::string& path);

}  // namespace assets::data

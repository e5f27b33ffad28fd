#pragma once

// MP3 encoding of mono tracks with libmp3lame. The files carry a LAME info frame (encoder delay
// and padding), so decoders that honour it, such as mpg123 behind the game's audio engine, play
// exactly the samples given: looping music then has no gap at its loop point.

#include <string>
#include <vector>

namespace assets::data {

// Encodes 44.1 kHz mono samples (-1..1) at a constant bit rate in kbit/s. Throws on failure.
std::string encodeMp3(const std::vector<float>& samples, int kbps);

}  // namespace assets::data

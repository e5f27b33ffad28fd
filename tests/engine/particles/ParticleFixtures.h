#pragma once

// Particle property lists for the tests: a small, valid emitter to vary key by key, and the
// encodings that files embed their textures with.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/io/Value.h"

namespace engine::testing {

std::string gzip(std::string_view bytes);
std::string base64(std::string_view bytes);
// A w x h PNG of one opaque colour (0xAARRGGBB), gzip-compressed and base64-encoded.
std::string embeddedPng(int w, int h, std::uint32_t argb);

// One particle at a time, born at the emitter and staying there for ten seconds: a 6-unit white
// square, moving with the emitter (grouped), its texture embedded.
Value::Dict stillEmitter();
Value withKey(Value::Dict dict, const std::string& key, Value value);

}  // namespace engine::testing

#pragma once

// The engine's shared random engine (a Mersenne twister) and the system's 48-bit generator.
// Both are seeded explicitly so that tests can replay a game.

#include <cstdint>
#include <random>

namespace engine::random {

std::mt19937& sharedEngine();
void seedShared(uint32_t seed);

// Uniform integer in [min, max] (inclusive) from the shared engine, by rejection: raw 32-bit draws
// at or above the largest multiple of the range size are drawn again, so no value is favoured.
int uniformInt(int min, int max);

// Uniform real in [min, max) from the shared engine.
float uniformReal(float min, float max);

// glibc's lrand48 / srand48: non-negative 31-bit values from the 48-bit linear congruence.
long lrand48();
void srand48(long seed);

// Seeds both generators from one value (0 to 2^31 - 1 keeps it printable as a --seed).
void seedAll(long seed);

// A seed that differs from launch to launch: the clock's nanoseconds, mixed so that launches a
// moment apart land far apart. In [0, 2^31 - 1].
long clockSeed();

}  // namespace engine::random

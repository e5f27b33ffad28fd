/*
 * Draws integers and reals from one static Mersenne twister and forwards the 48-bit functions to
 * the C library. seedAll puts both generators in a known state, after which the same sequence of
 * calls gives the same results.
 */
#include "engine/base/Random.h"

#include <chrono>
#include <cstdlib>

namespace engine::random {

std::mt19937& sharedEngine() {
    static std::mt19937 engine(5489u);
    return engine;
}

void seedShared(uint32_t seed) {
    sharedEngine().seed(seed);
}

int uniformInt(int min, int max) {
    if (max <= min) return min;
    // Widened to 64 bits because max - min + 1 can reach 2^32, too large for int.
    const uint64_t range = static_cast<uint64_t>(static_cast<int64_t>(max) - min) + 1;
    const uint64_t span = uint64_t{1} << 32;  // mt19937 yields 32 bits
    // For a range of 6, span % 6 is 4, so limit is 4294967292 and the top four raw values are
    // redrawn.
    const uint64_t limit = span - span % range;
    uint64_t v;
    do {
        v = sharedEngine()();
    } while (v >= limit);
    return static_cast<int>(min + static_cast<int64_t>(v % range));
}

float uniformReal(float min, float max) {
    std::uniform_real_distribution<float> dist(min, max);
    return dist(sharedEngine());
}

long lrand48() {
    return ::lrand48();
}
void srand48(long seed) {
    ::srand48(seed);
}

void seedAll(long seed) {
    srand48(seed);
    seedShared(static_cast<uint32_t>(seed));
}

long clockSeed() {
    // splitmix64's finaliser: neighbouring clock readings give unrelated seeds.
    uint64_t z = static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count() ^
                                       std::chrono::steady_clock::now().time_since_epoch().count());
    z += 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return static_cast<long>(z & 0x7FFFFFFFull);
}

}  // namespace engine::random

/*
 * Wall time comes from the system clock or the override and may jump; monotonicSeconds() ignores
 * the override and never runs backwards.
 */
#include "engine/base/Clock.h"

#include <chrono>
#include <cmath>

namespace engine::clock {

namespace {
std::function<double()>& wallOverride() {
    static std::function<double()> f;
    return f;
}
}  // namespace

double wallSeconds() {
    if (wallOverride()) return wallOverride()();
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

long long wallSecondsWhole() {
    // floor() also rounds down before the epoch: -0.5 becomes -1, where a plain cast would give 0.
    return static_cast<long long>(std::floor(wallSeconds()));
}

double monotonicSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void setWallClockOverride(std::function<double()> now) {
    wallOverride() = std::move(now);
}

}  // namespace engine::clock

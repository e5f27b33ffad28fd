#pragma once

// Wall and monotonic clocks. The wall clock can be overridden, so that tests can move the calendar.

#include <functional>

namespace engine::clock {

// Seconds since the epoch (fractional), or the override's value when one is set.
double wallSeconds();
// Whole seconds since the epoch (truncated).
long long wallSecondsWhole();
// Seconds on a steady clock with an arbitrary origin; for measuring intervals.
double monotonicSeconds();

// Replaces the wall clock until cleared with an empty function.
void setWallClockOverride(std::function<double()> now);

}  // namespace engine::clock

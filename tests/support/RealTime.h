#pragma once

// Waiting in tests for work that runs in real time (image decodes, HTTP transfers, the host's
// downloads) while the game runs on the headless runtime's virtual clock.

#include <chrono>
#include <functional>

#include "engine/platform/HeadlessRuntime.h"

// Steps frames until `done` holds, waiting between frames for the workers' results (never longer
// than a few milliseconds), and calls `each` after every frame. False when `limit` of real time
// passed first.
bool stepUntil(engine::HeadlessRuntime& runtime, const std::function<bool()>& done,
               std::chrono::milliseconds limit = std::chrono::seconds(10),
               const std::function<void()>& each = {});

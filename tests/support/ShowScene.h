#pragma once

// Putting a test's scene on the stage of the headless runtime.

#include "engine/platform/HeadlessRuntime.h"
#include "engine/scene/Scene.h"

// Runs `scene` as the first scene, or in place of the running one (at once, no transition), and
// steps one frame so that it has entered.
void showScene(engine::HeadlessRuntime& runtime, const engine::RefPtr<engine::Scene>& scene);

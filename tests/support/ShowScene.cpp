/*
 * Hands the scene to the runtime's director, then advances one frame.
 */
#include "tests/support/ShowScene.h"

void showScene(engine::HeadlessRuntime& runtime, const engine::RefPtr<engine::Scene>& scene) {
    // With nothing running, there is no scene to replace.
    if (runtime.director().getRunningScene())
        runtime.director().replaceScene(scene);
    else
        runtime.director().runWithScene(scene);
    runtime.step();
}

#pragma once

// Moving between menu scenes. Forward slides the new scene in from the right, back slides in
// from the left; both set MivoGame's transition flags, which the top bars of the two scenes read
// to move against the slide. The store and the settings are pushed over the scene that opens
// them and popped back; every other scene replaces the running one.

#include <optional>

#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

constexpr float kSceneSlideSeconds = 0.25f;
constexpr char kForwardTransitionSound[] = "Jigsaw_Forward_Transition";
constexpr char kBackTransitionSound[] = "Jigsaw_Back_Transition";

enum class SceneChange { Replace, Push };

// An engine scene holding `layer`, tagged when a tag is given (the lobby, store, settings and
// game scenes have one). Null for a null layer.
engine::RefPtr<engine::Scene> wrapInScene(const engine::RefPtr<engine::Node>& layer,
                                          std::optional<int> tag = std::nullopt);

// Forward to `target` (a scene that failed to build is refused: false, nothing happens).
bool goForward(const engine::RefPtr<engine::Scene>& target, SceneChange change);
// Back from a pushed scene to the one beneath it; with nothing beneath, the game ends.
void goBackByPopping();
// Back to a parent scene made anew, replacing the running one.
bool goBackTo(const engine::RefPtr<engine::Scene>& parent);
// Straight into another scene (the game scene), without a transition or touching the flags.
bool replaceSceneAtOnce(const engine::RefPtr<engine::Scene>& target);

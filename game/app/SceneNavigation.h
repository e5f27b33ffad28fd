#pragma once

// Moving between menu scenes. Forward slides the new scene in from the right, back slides in
// from the left; both set MivoGame's transition flags, which the top bars of the two scenes read
// to move against the slide. The store and the settings are pushed over the scene that opens
// them and popped back; every other scene replaces the running one.
//
// A scene leaves once. Every change below marks the scene in front (the running one, or the
// scene a running transition brings in) as leaving and is refused when that scene already is;
// the leaving scene stays on the screen for the slide, so its back button, back key and forward
// paths ask isLeavingScene() first. The mark goes when the scene is shown again (a scene that a
// pushed one returns to).

#include <optional>
#include <string>

#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

constexpr float kSceneSlideSeconds = 0.25f;
constexpr char kForwardTransitionSound[] = "Jigsaw_Forward_Transition";
constexpr char kBackTransitionSound[] = "Jigsaw_Back_Transition";

enum class SceneChange {
    Replace,
    Push,
    // The target becomes the only scene: every scene beneath the running one goes with it.
    Restart,
};
// A caller that has already played its own sound asks for a silent slide.
enum class TransitionSound { Play, Silent };

// An engine scene holding `layer`, tagged when a tag is given (the lobby, store, settings and
// game scenes have one). Null for a null layer.
engine::RefPtr<engine::Scene> wrapInScene(const engine::RefPtr<engine::Node>& layer,
                                          std::optional<int> tag = std::nullopt);

// Forward to `target` (a scene that failed to build is refused: false, nothing happens).
bool goForward(const engine::RefPtr<engine::Scene>& target, SceneChange change,
               TransitionSound sound = TransitionSound::Play);
// Back from a pushed scene to the one beneath it; with nothing beneath, the game ends.
bool goBackByPopping();
// Back to a parent scene made anew, replacing the running one.
bool goBackTo(const engine::RefPtr<engine::Scene>& parent,
              TransitionSound sound = TransitionSound::Play);
// Straight into another scene (the game scene), without a transition or touching the flags.
bool replaceSceneAtOnce(const engine::RefPtr<engine::Scene>& target);
// The same, as the only scene on the stack (the menus restarting in another language).
bool restartAtOnce(const engine::RefPtr<engine::Scene>& target);
// Forward to the download scene of a fetched category (from the routes table), in place of every
// scene on the stack, so that a store pushed over the lobby leaves nothing beneath it. Category
// browsing opens it silently. False when the scene cannot be made.
bool openDownloadScene(const std::string& categoryId, bool fromCategories);

// `node` belongs to a scene that a navigation is taking off the screen.
bool isLeavingScene(const engine::Node& node);
// `node`'s scene is in front again; it may leave once more.
void clearLeavingScene(const engine::Node& node);

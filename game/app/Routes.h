#pragma once

// Where the game's scenes lead: one entry per destination scene, installed once at launch by the
// application object and read by every scene that navigates. Tests install their own table (or
// change one entry) to watch where a scene goes or to stand a light scene in for a heavy one.
//
// An empty entry is a destination that is not available in this build; the caller then keeps its
// own fallback (typically popping itself). An entry may also return null when its scene cannot be
// built; callers treat that like an empty entry.

#include <functional>
#include <string>
#include <utility>

#include "engine/base/Ref.h"
#include "engine/scene/Scene.h"

struct Routes {
    using SceneMaker = std::function<engine::RefPtr<engine::Scene>()>;
    using CategorySceneMaker =
        std::function<engine::RefPtr<engine::Scene>(const std::string& categoryId)>;
    // The game scene for the puzzle in GameHelper, told where it was started from (its origin
    // code, GameScene::Origin).
    using GameSceneMaker = std::function<engine::RefPtr<engine::Scene>(int origin)>;
    // The download scene for a fetched category; `fromCategories` when category browsing opened
    // it (a failed download then slides back to the left).
    using DownloadSceneMaker = std::function<engine::RefPtr<engine::Scene>(
        const std::string& categoryId, bool fromCategories)>;

    SceneMaker lobby;
    SceneMaker store;
    SceneMaker settings;
    SceneMaker categories;            // category browsing
    CategorySceneMaker puzzleSelect;  // the puzzles of one category
    SceneMaker activePuzzles;         // the puzzles in progress
    SceneMaker weeklyPuzzles;
    SceneMaker createYourOwn;
    DownloadSceneMaker download;
    GameSceneMaker game;
};

// The table in force (empty entries until one is installed).
const Routes& routes();
// Replaces the whole table; returns the previous one so a test can put it back.
Routes installRoutes(Routes table);
// The game's own table, every entry pointing at the scene the game has for it. Defined with the
// screens, so that start-up installs it without knowing them.
Routes gameRoutes();

// Calls an entry, or yields null when the entry is empty.
template <typename Maker, typename... Args>
engine::RefPtr<engine::Scene> makeScene(const Maker& maker, Args&&... args) {
    return maker ? maker(std::forward<Args>(args)...) : nullptr;
}

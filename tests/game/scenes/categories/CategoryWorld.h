#pragma once

// Category browsing on the real scene in the headless runtime: a clean game environment whose
// catalogue cache lists a few categories, helpers that put categories into the collection (with
// or without their pictures on the device) and own photos, and a routes table that records
// where the scene leads and stands an empty scene in for each destination.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "engine/platform/HeadlessRuntime.h"
#include "game/scenes/PuzzleCategoryScene.h"
#include "tests/support/GameTestEnvironment.h"

struct CategoryScreen {
    engine::Size frame{640, 1136};
    std::string densityDir = "w640";
    float contentScale = 1.0f;
};

class CategorySceneTest : public ::testing::Test {
  protected:
    static constexpr float kW = 640, kH = 1136;

    explicit CategorySceneTest(const CategoryScreen& screen = {});
    ~CategorySceneTest() override;

    // A catalogue category fetched into the collection, its own thumbnail written; with its
    // picture pack on the device when `withPictures`.
    void fetchCategory(const std::string& id, bool withPictures);
    // The category's picture pack on the device, recorded as downloaded.
    void putPictures(const std::string& id);
    void addOwnPhoto();

    // The scene as the only one on the stage; with `ready`, once its icons are all in.
    PuzzleCategoryScene* open(bool ready = true);
    bool waitFor(const std::function<bool()>& done);
    // World centre of the icon of list entry `index`.
    engine::Vec2 iconCentre(PuzzleCategoryScene* scene, std::size_t index) const;
    // A point of the box, in the box's own coordinates, on the screen.
    static engine::Vec2 onBox(PuzzleCategoryScene* scene, engine::Vec2 inBox);
    // Opens the social pack's dialog and waits for its carousel.
    void openSocialDialog(PuzzleCategoryScene* scene);
    std::vector<std::string> takeSounds();

    // Where the scene led, as "puzzles <id>", "own", "download <id> <fromCategories>", "lobby".
    std::vector<std::string> led;

    std::unique_ptr<GameTestEnvironment> env;
    std::unique_ptr<engine::HeadlessRuntime> runtime;
    engine::RefPtr<engine::Scene> running;
    std::vector<std::string> catalogueIds;
};

#pragma once

// What the selection scene tests stand on: a clean game environment with the game's sheets and
// the shipped sample content, the real selection scenes of the game's routes table with the
// scenes they leave for (category browsing, the lobby) recorded, and helpers that store saved
// games and stars as the game scene does.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/HeadlessRuntime.h"
#include "engine/scene/Scene.h"
#include "game/scenes/PuzzleSelectBase.h"
#include "tests/support/GameTestEnvironment.h"

struct SelectScreen {
    engine::Size frame{640, 1136};
    std::string densityDir = "w640";
    float contentScale = 1.0f;
};

class SelectTest : public ::testing::Test {
  protected:
    explicit SelectTest(const SelectScreen& screen = {});
    ~SelectTest() override;

    // Shows a scene made from the game's table (at once, no transition) and returns its
    // selection layer; null when it cannot be made.
    PuzzleSelectBase* show(const engine::RefPtr<engine::Scene>& scene);
    void SetUp() override;
    PuzzleSelectBase* showCategory(const std::string& categoryId);
    PuzzleSelectBase* showActive();
    PuzzleSelectBase* showWeekly();
    // Steps until every icon of the running selection scene is in.
    bool waitReady(PuzzleSelectBase* scene);

    // A saved game of a puzzle at `percent` placed, counted among the games in progress.
    void saveGame(const std::string& id, int index, int percent);
    void awardStars(const std::string& id, int index, int stars);
    // The weekly schedule with `released` puzzles out, as the next launch reads it.
    void releaseWeekly(int released);

    void tap(engine::Vec2 point);
    // World position of the icon in list slot `slot`.
    engine::Vec2 iconCentre(const PuzzleSelectBase* scene, std::size_t slot) const;
    std::vector<int> indicesOf(const PuzzleSelectBase* scene) const;
    // The names of the scenes left for ("categories", "lobby") in order.
    const std::vector<std::string>& departures() const { return departures_; }
    int adRequests() const;
    std::vector<std::string> takeSounds();

    std::unique_ptr<GameTestEnvironment> env;
    std::unique_ptr<engine::HeadlessRuntime> runtime;

    bool sheetsRegistered() const { return sheetsRegistered_; }

  private:
    std::vector<std::string> departures_;
    bool sheetsRegistered_ = false;
    std::string densityDir_;
};

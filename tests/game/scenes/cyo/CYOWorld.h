#pragma once

// The selection scene of the player's own puzzles in the headless runtime, on the game's routes
// table, with own puzzles made as the host would have left them (a photo and a puzzle picture
// per index) and the host's answers delivered as the bridge delivers them.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/platform/HeadlessRuntime.h"
#include "game/scenes/CYOPuzzleSelectScene.h"
#include "tests/support/GameTestEnvironment.h"

// A phone screen: its frame, the art density chosen for it and that art's content scale.
struct CYOScreen {
    engine::Size frame{640, 1136};
    std::string densityDir = "w640";
    float contentScale = 1.0f;
};

class CYOWorld : public ::testing::Test {
  protected:
    // The design size every screen is stretched from.
    static constexpr float kW = 640, kH = 1136;

    explicit CYOWorld(const CYOScreen& screen = {});
    ~CYOWorld() override;

    // Puzzles 1 to n made, with their files.
    void makePuzzles(int n);
    // The host writes a picture at `path` (a square JPEG of one colour).
    static void writePhoto(const std::string& path, std::uint32_t argb = 0xff3080c0, int side = 64);
    static constexpr int kPuzzlePictureSide = 1024;
    // Runs a new scene in place of the running one and waits until its grid is in.
    void runScene();
    // A touch held `seconds` at `point`.
    void press(engine::Vec2 point, double seconds);
    void tap(engine::Vec2 point) { press(point, 0.05); }
    static engine::Vec2 centreOf(const engine::Node* node);
    // The host's answers.
    void answerImage(int code);
    void answerConfirm(bool yes);
    // Arguments of the host's calls to `method`.
    std::vector<std::string> pathsOf(const std::string& method) const;

    std::unique_ptr<GameTestEnvironment> env;
    std::unique_ptr<engine::HeadlessRuntime> runtime;
    CYOPuzzleSelectScene* scene = nullptr;
};

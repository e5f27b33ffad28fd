#pragma once

// Saves the running puzzle shortly after the player changes it, so that a crash, a kill or a
// power cut loses no more than the last moments of play. The first change not yet saved starts
// the clock; the changes that follow within it make one save with it. A save that comes due
// while the game cannot save (a finger on a piece, a piece still moving) waits and tries again;
// once the puzzle is solved or left, nothing more is saved from here.
//
// The owner's scheduler drives it, so it runs on the main thread with the game and stops with
// the owner's node.

#include <functional>
#include <string>

#include "engine/scene/Node.h"

class Autosave {
  public:
    // From the first unsaved change to its save.
    static constexpr float kDelay = 1.0f;
    // How often a save that came due while the game was busy tries again.
    static constexpr float kRetry = 0.25f;

    // `owner` schedules the saves and must outlive this; `canSave` says whether the game is in
    // a state to save now; `save` saves as leaving would.
    Autosave(engine::Node& owner, std::function<bool()> canSave, std::function<void()> save);
    ~Autosave();
    Autosave(const Autosave&) = delete;
    Autosave& operator=(const Autosave&) = delete;

    // Something the player would mind losing has changed.
    void changed();
    // Nothing more to save (the puzzle is solved, or being left, which saves by itself).
    void stop();
    bool isPending() const { return pending_; }
    int savesMade() const { return saves_; }

  private:
    void due();

    engine::Node& owner_;
    std::function<bool()> canSave_;
    std::function<void()> save_;
    bool pending_ = false;
    bool stopped_ = false;
    int saves_ = 0;
};

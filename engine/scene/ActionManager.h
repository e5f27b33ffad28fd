#pragma once

// Runs the actions of every node. Each frame, update(dt) steps the actions that were already
// running; startNewActions() gives the actions added since their first step (with 0 seconds)
// before the frame is drawn. Adding and stopping actions from inside an action is safe: removed
// actions are skipped at once, added ones wait for their first step.

#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/scene/Action.h"

namespace engine {

class Node;

class ActionManager {
  public:
    ActionManager();
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    // False (nothing added) when either is null or the action already runs somewhere.
    bool addAction(const RefPtr<Action>& action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeActionByTag(int tag, const Node* target);
    void removeAllActionsFromTarget(const Node* target);
    void removeAllActions();
    Action* getActionByTag(int tag, const Node* target) const;
    std::size_t getNumberOfRunningActionsInTarget(const Node* target) const;

    void pauseTarget(const Node* target);
    void resumeTarget(const Node* target);

    void update(float dt);
    void startNewActions();

    // Some unpaused target has an action (so the next frame changes something).
    bool hasActiveActions() const;
    // Actions stepped since the last call; the Director marks the frame dirty when non-zero.
    std::size_t takeStepCount();

  private:
    struct Slot {
        RefPtr<Action> action;
        bool fresh = true;
    };
    struct Entry {
        Node* target = nullptr;
        std::vector<Slot> slots;
        bool paused = false;
        std::size_t live = 0;
    };

    Entry* find(const Node* target) const;
    void stepEntry(Entry& entry, float dt, bool freshOnly);
    void clearSlot(Entry& entry, std::size_t index);
    void compact();

    std::vector<std::unique_ptr<Entry>> entries_;
    std::unordered_map<const Node*, Entry*> index_;
    std::unordered_map<const Action*, Entry*> running_;
    int depth_ = 0;  // nesting of update / startNewActions; compaction waits for 0
    std::size_t steps_ = 0;
};

}  // namespace engine

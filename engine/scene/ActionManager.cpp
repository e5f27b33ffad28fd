/*
 * Keeps one entry per target node, holding that node's actions in slots in the order they were
 * added, with hash maps leading to the entry from the node and from each running action. Removal
 * has two phases: clearSlot empties a slot and stops its action at once, while compact erases
 * empty slots and entries later, when depth_ is 0. The index loops of update and startNewActions
 * therefore stay valid when a step adds or removes actions. A new action is marked fresh, gets its
 * zero-second step from startNewActions and takes frame time from update after that.
 */
#include "engine/scene/ActionManager.h"

#include <algorithm>

#include "engine/scene/Node.h"

namespace engine {

ActionManager::ActionManager() = default;
ActionManager::~ActionManager() = default;

ActionManager::Entry* ActionManager::find(const Node* target) const {
    auto it = index_.find(target);
    return it == index_.end() ? nullptr : it->second;
}

// An action holds a single target, so one found in running_ is refused. The paused argument counts
// only for a target without live actions; a target that has some keeps its current state.
bool ActionManager::addAction(const RefPtr<Action>& action, Node* target, bool paused) {
    if (!action || !target || running_.count(action.get())) return false;
    Entry* entry = find(target);
    if (!entry) {
        entries_.push_back(std::make_unique<Entry>());
        // The entry is a separate heap object, so the pointers in index_ and running_ stay good
        // when entries_ grows or compact shifts its elements.
        entry = entries_.back().get();
        entry->target = target;
        entry->paused = paused;
        index_[target] = entry;
    } else if (entry->live == 0) {
        entry->paused = paused;  // a finished entry waiting for compaction starts afresh
    }
    entry->slots.push_back({action, true});
    ++entry->live;
    running_[action.get()] = entry;
    // Comes after the bookkeeping, so code run from startWithTarget already finds the action
    // registered.
    action->startWithTarget(target);
    return true;
}

// The local reference keeps the action alive through stop() even if the slot held the last one.
// Count and map are updated first, so a lookup from stop() no longer finds it. The slot itself
// stays, so the indexes of loops in progress don't shift.
void ActionManager::clearSlot(Entry& entry, std::size_t index) {
    RefPtr<Action> action = std::move(entry.slots[index].action);
    if (!action) return;
    entry.slots[index].action = nullptr;
    --entry.live;
    running_.erase(action.get());
    action->stop();
}

void ActionManager::removeAction(Action* action) {
    auto it = running_.find(action);
    if (it == running_.end()) return;
    Entry& entry = *it->second;
    for (std::size_t i = 0; i < entry.slots.size(); ++i)
        if (entry.slots[i].action.get() == action) {
            clearSlot(entry, i);
            break;
        }
    compact();
}

void ActionManager::removeActionByTag(int tag, const Node* target) {
    Entry* entry = find(target);
    if (!entry) return;
    // Stops at the first match: with tags 5, 7, 5 in the slots, removing tag 5 clears slot 0 and
    // leaves slot 2 running.
    for (std::size_t i = 0; i < entry->slots.size(); ++i) {
        if (entry->slots[i].action && entry->slots[i].action->getTag() == tag) {
            clearSlot(*entry, i);
            break;
        }
    }
    compact();
}

void ActionManager::removeAllActionsFromTarget(const Node* target) {
    Entry* entry = find(target);
    if (!entry) return;
    for (std::size_t i = 0; i < entry->slots.size(); ++i)
        clearSlot(*entry, i);
    compact();
}

void ActionManager::removeAllActions() {
    // Raised so that a removal made from a stop() call can't compact the vectors these loops walk.
    ++depth_;
    for (std::size_t e = 0; e < entries_.size(); ++e)
        for (std::size_t i = 0; i < entries_[e]->slots.size(); ++i)
            clearSlot(*entries_[e], i);
    --depth_;
    compact();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    if (Entry* entry = find(target))
        for (auto& slot : entry->slots)
            if (slot.action && slot.action->getTag() == tag) return slot.action.get();
    return nullptr;
}

std::size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    Entry* entry = find(target);
    // The slot count would be too high during a frame, as it includes emptied slots awaiting
    // compaction.
    return entry ? entry->live : 0;
}

void ActionManager::pauseTarget(const Node* target) {
    // A node without an entry is left as it is: the pause isn't remembered for actions added
    // later.
    if (Entry* entry = find(target)) entry->paused = true;
}

void ActionManager::resumeTarget(const Node* target) {
    if (Entry* entry = find(target)) entry->paused = false;
}

void ActionManager::stepEntry(Entry& entry, float dt, bool freshOnly) {
    // Keeps the node alive while its actions run: a callback may remove it from its parent.
    RefPtr<Node> hold(entry.target);
    // Size and pause are read anew on each pass: an action that pauses its own target holds back
    // the slots after it in this same frame.
    for (std::size_t i = 0; i < entry.slots.size() && !entry.paused; ++i) {
        Slot& slot = entry.slots[i];
        if (!slot.action || slot.fresh != freshOnly) continue;
        slot.fresh = false;
        // Keeps the action alive if its own step removes it from the slot.
        RefPtr<Action> action = slot.action;
        action->step(dt);
        ++steps_;
        // The slot vector may have grown; look the slot up again by index.
        if (action->isDone() && entry.slots[i].action == action) clearSlot(entry, i);
    }
}

void ActionManager::update(float dt) {
    ++depth_;
    for (std::size_t e = 0; e < entries_.size(); ++e) {
        Entry& entry = *entries_[e];
        if (!entry.paused && entry.live) stepEntry(entry, dt, false);
    }
    --depth_;
    compact();
}

void ActionManager::startNewActions() {
    ++depth_;
    // Actions started by these first steps (a callback at the start of a sequence) get theirs
    // too, up to a bound that stops a callback that keeps starting itself.
    constexpr int kMaxRounds = 16;
    // A step may add an action to an entry this round has already passed; the next round picks it
    // up. If the second entry's action starts one on the first entry, round 0 steps the starter,
    // round 1 the new action, and round 2 finds nothing fresh and ends the loop.
    for (int round = 0; round < kMaxRounds; ++round) {
        bool any = false;
        for (std::size_t e = 0; e < entries_.size(); ++e) {
            Entry& entry = *entries_[e];
            if (entry.paused || !entry.live) continue;
            // Looked up before stepEntry, which clears the fresh flags.
            for (auto& slot : entry.slots)
                any = any || (slot.action && slot.fresh);
            stepEntry(entry, 0, true);
        }
        if (!any) break;
    }
    --depth_;
    compact();
}

void ActionManager::compact() {
    if (depth_ > 0) return;
    std::erase_if(entries_, [this](const std::unique_ptr<Entry>& entry) {
        if (entry->live == 0) {
            // The key must go with its entry, or a later find would return a pointer to freed
            // memory.
            index_.erase(entry->target);
            return true;
        }
        std::erase_if(entry->slots, [](const Slot& s) { return !s.action; });
        return false;
    });
}

bool ActionManager::hasActiveActions() const {
    for (auto& entry : entries_)
        if (!entry->paused && entry->live) return true;
    return false;
}

std::size_t ActionManager::takeStepCount() {
    return std::exchange(steps_, 0);
}

}  // namespace engine

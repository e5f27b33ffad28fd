/*
 * Runs per-frame callbacks and timers from two lists that update() walks by index. New entries
 * wait in newUpdates_ and newTimers_ and killed ones are only marked dead, until compact() sweeps
 * and merges them outside any update(). That keeps the walked lists unchanged while callbacks
 * alter the schedule. Live entries of one target share a TargetState, which carries the pause flag
 * and counts them; it is freed when the count reaches zero.
 */
#include "engine/scene/Scheduler.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Action.h"

namespace engine {

Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

Scheduler::TargetState* Scheduler::stateFor(const void* target) {
    auto& slot = targets_[target];
    if (!slot) slot = std::make_unique<TargetState>();
    return slot.get();
}

// Erasing the slot destroys the TargetState, so the pointer must not be used afterwards; both
// kill() overloads null theirs.
void Scheduler::release(TargetState* state, const void* target) {
    if (--state->entries == 0) targets_.erase(target);
}

void Scheduler::kill(UpdateEntry& entry) {
    // A second kill would lower the target's count twice and free the state under its other
    // entries.
    if (entry.dead) return;
    entry.dead = true;
    entry.fn = nullptr;  // drops what the callback captured at once
    release(entry.state, entry.target);
    entry.state = nullptr;
}

void Scheduler::kill(Timer& timer) {
    if (timer.dead) return;
    timer.dead = true;
    timer.fn = nullptr;
    release(timer.state, timer.target);
    timer.state = nullptr;
}

void Scheduler::scheduleUpdate(const void* target, int priority, Callback fn, bool paused) {
    if (!fn) return;
    // Has to precede stateFor(): killing the target's last entry frees its state, and a pointer
    // fetched earlier would dangle.
    unscheduleUpdate(target);
    TargetState* state = stateFor(target);
    // The flag belongs to the target, so this also pauses or resumes its other callbacks.
    state->paused = paused;
    ++state->entries;
    auto entry = std::make_unique<UpdateEntry>(
        UpdateEntry{target, priority, ++order_, std::move(fn), state});
    newUpdates_.push_back(std::move(entry));
    compact();
}

void Scheduler::unscheduleUpdate(const void* target) {
    for (auto* list : {&updates_, &newUpdates_})
        for (auto& e : *list)
            if (!e->dead && e->target == target) kill(*e);
}

void Scheduler::schedule(Callback fn, const void* target, const std::string& key, float interval,
                         unsigned repeat, float delay, bool paused) {
    if (!fn) return;
    unschedule(key, target);
    // Negative, NaN and infinite times become 0, so they can't poison the phase arithmetic in
    // fire().
    auto clean = [](float v) { return std::isfinite(v) && v > 0 ? double(v) : 0.0; };
    TargetState* state = stateFor(target);
    state->paused = paused;
    ++state->entries;
    auto timer = std::make_unique<Timer>(
        Timer{target, key, std::move(fn), clean(interval), clean(delay), repeat});
    timer->state = state;
    newTimers_.push_back(std::move(timer));
    compact();
}

void Scheduler::unschedule(const std::string& key, const void* target) {
    for (auto* list : {&timers_, &newTimers_})
        for (auto& t : *list)
            if (!t->dead && t->target == target && t->key == key) kill(*t);
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const {
    for (auto* list : {&timers_, &newTimers_})
        for (auto& t : *list)
            if (!t->dead && t->target == target && t->key == key) return true;
    return false;
}

void Scheduler::unscheduleAllForTarget(const void* target) {
    if (!targets_.count(target)) return;
    unscheduleUpdate(target);
    for (auto* list : {&timers_, &newTimers_})
        for (auto& t : *list)
            if (!t->dead && t->target == target) kill(*t);
    targets_.erase(target);
}

void Scheduler::unscheduleAll() {
    for (auto* list : {&updates_, &newUpdates_})
        for (auto& e : *list)
            if (!e->dead && e->priority != kSystemPriority) kill(*e);
    for (auto* list : {&timers_, &newTimers_})
        for (auto& t : *list)
            kill(*t);
    compact();
}

void Scheduler::pauseTarget(const void* target) {
    auto it = targets_.find(target);
    if (it != targets_.end()) it->second->paused = true;
}

void Scheduler::resumeTarget(const void* target) {
    auto it = targets_.find(target);
    if (it != targets_.end()) it->second->paused = false;
}

bool Scheduler::isTargetPaused(const void* target) const {
    auto it = targets_.find(target);
    return it != targets_.end() && it->second->paused;
}

// Adds the frame's time and calls back at most once. With interval 0.1 and dt 0.25 the callback
// gets 0.25, and the overshoot of 0.15 is capped at 0.1, so the next frame fires again but no
// longer backlog builds up.
void Scheduler::fire(Timer& timer, float dt) {
    const double step = std::isfinite(dt) && dt > 0 ? dt : 0;
    timer.phase += step;
    timer.sinceLast += step;
    const bool first = timer.fired == 0;
    // A positive delay replaces the first interval: delay 2 with interval 0.5 is due at 2, 2.5 and
    // 3 seconds, while delay 0 is first due at 0.5.
    const double due =
        first ? timer.delay + (timer.delay > 0 ? 0 : timer.interval) : timer.interval;
    if (timer.phase + kTimeEpsilon < due) return;
    // One firing per frame at most; the overshoot counts towards the next one.
    timer.phase = due > 0 ? std::min(std::max(0.0, timer.phase - due), timer.interval) : 0;
    const float since = static_cast<float>(timer.sinceLast);
    timer.sinceLast = 0;
    ++timer.fired;
    // With repeat 2, fired reaches 3 on the last call, giving three calls in all.
    const bool last = timer.repeat != kRepeatForever && timer.fired > timer.repeat;
    Callback fn = timer.fn;  // the callback may unschedule (and so clear) itself
    // Killed before the call, so the callback can schedule the same key again without losing the
    // new timer.
    if (last) kill(timer);
    fn(since);
}

void Scheduler::update(float dt) {
    ++depth_;
    for (std::size_t i = 0; i < updates_.size(); ++i) {
        UpdateEntry& e = *updates_[i];
        if (e.dead || e.state->paused) continue;
        // Runs a copy, because kill() clears e.fn if the callback unschedules itself.
        Callback fn = e.fn;
        fn(dt);
    }
    for (std::size_t i = 0; i < timers_.size(); ++i) {
        Timer& t = *timers_[i];
        if (!t.dead && !t.state->paused) fire(t, dt);
    }
    --depth_;
    compact();
}

void Scheduler::compact() {
    if (depth_ > 0) return;  // inside update(): the loops still walk the lists
    std::erase_if(updates_, [](const auto& e) { return e->dead; });
    std::erase_if(timers_, [](const auto& t) { return t->dead; });
    for (auto& e : newUpdates_)
        if (!e->dead) updates_.push_back(std::move(e));
    newUpdates_.clear();
    for (auto& t : newTimers_)
        if (!t->dead) timers_.push_back(std::move(t));
    newTimers_.clear();
    // Order numbers grow with each scheduling, so equal priorities keep the sequence in which they
    // were scheduled.
    std::stable_sort(updates_.begin(), updates_.end(), [](const auto& a, const auto& b) {
        return a->priority != b->priority ? a->priority < b->priority : a->order < b->order;
    });
}

// Waiting entries count too, so a callback scheduled during update() is not overlooked. The due
// time follows the same rule as in fire().
std::optional<double> Scheduler::timeUntilNextCallback() const {
    std::optional<double> soonest;
    for (auto* list : {&updates_, &newUpdates_})
        for (auto& e : *list)
            if (!e->dead && !e->state->paused && e->priority != kSystemPriority) return 0.0;
    for (auto* list : {&timers_, &newTimers_}) {
        for (auto& t : *list) {
            if (t->dead || t->state->paused) continue;
            const double due =
                t->fired == 0 ? t->delay + (t->delay > 0 ? 0 : t->interval) : t->interval;
            const double left = std::max(0.0, due - t->phase);
            if (!soonest || left < *soonest) soonest = left;
        }
    }
    return soonest;
}

}  // namespace engine

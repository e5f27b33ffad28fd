/*
 * Runs child actions on one shared target. Sequence and Spawn turn their progress t back into
 * seconds and give each child its own progress from 0 to 1, while RepeatForever passes raw time
 * steps to its inner action. A child's update may stop the whole composite, which shows as a null
 * target_, so that pointer is checked again before work goes on.
 */
#include "engine/action/CompositeActions.h"

#include <algorithm>

namespace engine {

namespace {
// Nulls are removed before the durations are read, so the code below can dereference every entry.
std::vector<RefPtr<FiniteTimeAction>> withoutNulls(std::vector<RefPtr<FiniteTimeAction>> actions) {
    std::erase_if(actions, [](const RefPtr<FiniteTimeAction>& a) { return !a; });
    return actions;
}
}  // namespace

// ---- Sequence

RefPtr<Sequence> Sequence::create(std::vector<RefPtr<FiniteTimeAction>> actions) {
    actions = withoutNulls(std::move(actions));
    // Summed in double, like the start times in the constructor, to limit rounding drift over long
    // lists.
    double total = 0;
    for (auto& a : actions)
        total += a->getDuration();
    return RefPtr<Sequence>(new Sequence(std::move(actions), static_cast<float>(total)));
}

Sequence::Sequence(std::vector<RefPtr<FiniteTimeAction>> actions, float duration)
    : ActionInterval(duration), actions_(std::move(actions)) {
    double t = 0;
    // Durations of 0.5, 1 and 0.25 give start times of 0, 0.5 and 1.5.
    for (auto& a : actions_) {
        starts_.push_back(t);
        t += a->getDuration();
    }
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    current_ = 0;
    currentStarted_ = false;
}

void Sequence::stop() {
    // Only the current child can be running: earlier ones were stopped as they ended and later
    // ones have not started.
    if (current_ < actions_.size() && currentStarted_) actions_[current_]->stop();
    currentStarted_ = false;
    ActionInterval::stop();
}

// With children of 1 and 3 seconds, t = 0.5 is second 2: the first child is finished and stopped,
// then the second starts and gets (2 - 1) / 3, about 0.33.
void Sequence::update(float t) {
    const bool end = t >= 1;
    const double time = static_cast<double>(t) * getDuration();
    // Runs every action whose end the time has reached, then shows the one it is inside. A time
    // that moves backwards (a bouncing ease) only moves the current action back.
    while (target_ && current_ < actions_.size()) {
        RefPtr<FiniteTimeAction> action = actions_[current_];
        if (!currentStarted_) {
            action->startWithTarget(target_);
            currentStarted_ = true;
        }
        const double d = action->getDuration();
        const double local = time - starts_[current_];
        // At the end every remaining child is run to completion, whatever rounding left in its
        // local time. A child of zero length finishes here as soon as its start is reached.
        if (end || local + kTimeEpsilon >= d) {
            action->update(1);
            if (!target_) return;  // stopped by the action itself (a callback, RemoveSelf)
            action->stop();
            currentStarted_ = false;
            ++current_;
            continue;
        }
        // A time before the child's start is held at 0.
        action->update(static_cast<float>(std::max(0.0, local / d)));
        break;
    }
}

// ---- Spawn

RefPtr<Spawn> Spawn::create(std::vector<RefPtr<FiniteTimeAction>> actions) {
    actions = withoutNulls(std::move(actions));
    float longest = 0;
    for (auto& a : actions)
        longest = std::max(longest, a->getDuration());
    return RefPtr<Spawn>(new Spawn(std::move(actions), longest));
}

// Flags are kept per child because the shorter ones end, and are stopped, before the Spawn does.
Spawn::Spawn(std::vector<RefPtr<FiniteTimeAction>> actions, float duration)
    : ActionInterval(duration), actions_(std::move(actions)), finished_(actions_.size(), 0) {}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    std::fill(finished_.begin(), finished_.end(), 0);
    for (auto& a : actions_)
        a->startWithTarget(target);
}

void Spawn::stop() {
    for (std::size_t i = 0; i < actions_.size(); ++i)
        if (!finished_[i]) actions_[i]->stop();
    // Marking all as finished keeps a second stop from reaching the children again.
    std::fill(finished_.begin(), finished_.end(), 1);
    ActionInterval::stop();
}

void Spawn::update(float t) {
    const double time = static_cast<double>(t) * getDuration();
    for (std::size_t i = 0; i < actions_.size() && target_; ++i) {
        if (finished_[i]) continue;
        RefPtr<FiniteTimeAction> action = actions_[i];
        const double d = action->getDuration();
        // In a Spawn of 1 and 4 seconds, t = 0.25 completes the first child while the second gets
        // 0.25. Later updates skip the first.
        const bool reached = t >= 1 || time + kTimeEpsilon >= d;
        action->update(reached ? 1.0f : static_cast<float>(time / d));
        if (reached && target_) {
            action->stop();
            finished_[i] = 1;
        }
    }
}

// ---- RepeatForever

RefPtr<RepeatForever> RepeatForever::create(const RefPtr<ActionInterval>& action) {
    if (!action) return nullptr;
    return RefPtr<RepeatForever>(new RepeatForever(action));
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}

void RepeatForever::stop() {
    if (target_) inner_->stop();
    Action::stop();
}

void RepeatForever::step(float dt) {
    if (!target_) return;
    // Holds a reference to itself, since the inner step may release the last outside one while the
    // loop below still reads members.
    RefPtr<RepeatForever> self(this);
    inner_->step(dt);
    // A frame longer than many rounds of a very short action runs a bounded number of them.
    constexpr int kMaxRoundsPerStep = 100;
    for (int round = 0; round < kMaxRoundsPerStep && target_ && inner_->isDone(); ++round) {
        // Read before the restart, which begins a new round: 0.5 seconds elapsed in a 0.3 second
        // action carries 0.2 over.
        const double overshoot = std::max(0.0, inner_->getElapsed() - inner_->getDuration());
        inner_->stop();
        inner_->startWithTarget(target_);
        if (inner_->getDuration() <= kTimeEpsilon) break;  // an empty round per frame at most
        inner_->step(static_cast<float>(overshoot));
    }
}

}  // namespace engine

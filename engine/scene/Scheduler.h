#pragma once

// Frame callbacks: per-frame updates ordered by priority, and keyed timers per target.
//
// Targets are any object's address (nodes pass themselves). A timer fires at most once per frame,
// with the seconds since it last fired (or was scheduled). Scheduling or unscheduling from inside
// a callback is safe: removals take effect at once, additions run from the next frame.

#include <climits>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class Scheduler {
  public:
    using Callback = std::function<void(float)>;
    static constexpr unsigned kRepeatForever = UINT_MAX;
    // Engine systems (the action manager) update before every other per-frame callback and are
    // kept by unscheduleAll().
    static constexpr int kSystemPriority = INT_MIN;

    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // One update per target; scheduling again replaces it. Lower priorities run first, equal
    // ones in the order they were scheduled.
    void scheduleUpdate(const void* target, int priority, Callback fn, bool paused);
    void unscheduleUpdate(const void* target);

    // Calls fn after `delay`, then every `interval` seconds (0: every frame), 1 + repeat times in
    // all. A key already scheduled for the target is replaced and starts over.
    void schedule(Callback fn, const void* target, const std::string& key, float interval,
                  unsigned repeat, float delay, bool paused);
    void unschedule(const std::string& key, const void* target);
    bool isScheduled(const std::string& key, const void* target) const;
    void unscheduleAllForTarget(const void* target);
    void unscheduleAll();

    void pauseTarget(const void* target);
    void resumeTarget(const void* target);
    bool isTargetPaused(const void* target) const;

    void update(float dt);

    // Seconds until some callback is due: 0 with an active per-frame update (engine systems not
    // counted), nothing when no callback is waiting.
    std::optional<double> timeUntilNextCallback() const;

  private:
    struct TargetState {
        bool paused = false;
        int entries = 0;
    };
    struct UpdateEntry {
        const void* target;
        int priority;
        unsigned long long order;
        Callback fn;
        TargetState* state;
        bool dead = false;
    };
    struct Timer {
        const void* target;
        std::string key;
        Callback fn;
        double interval, delay;
        unsigned repeat;
        unsigned fired = 0;
        double phase = 0;      // seconds towards the next firing
        double sinceLast = 0;  // seconds since the last firing, handed to the callback
        TargetState* state;
        bool dead = false;
    };

    TargetState* stateFor(const void* target);
    void release(TargetState* state, const void* target);
    void kill(UpdateEntry& entry);
    void kill(Timer& timer);
    void fire(Timer& timer, float dt);
    void compact();

    std::vector<std::unique_ptr<UpdateEntry>> updates_, newUpdates_;
    std::vector<std::unique_ptr<Timer>> timers_, newTimers_;
    std::unordered_map<const void*, std::unique_ptr<TargetState>> targets_;
    unsigned long long order_ = 0;
    int depth_ = 0;
};

}  // namespace engine

/*
 * Turns bursts of changes into single delayed saves, all under one timer key: changed() arms the
 * timer, due() saves or re-arms it, and stop() ends both for good.
 */
#include "game/play/Autosave.h"

namespace {

constexpr char kTimerKey[] = "autosave";

}  // namespace

Autosave::Autosave(engine::Node& owner, std::function<bool()> canSave, std::function<void()> save)
    : owner_(owner), canSave_(std::move(canSave)), save_(std::move(save)) {}

Autosave::~Autosave() {
    owner_.unschedule(kTimerKey);
}

void Autosave::changed() {
    // A save already due takes this change along: bursts coalesce into it.
    if (stopped_ || pending_) return;
    pending_ = true;
    owner_.scheduleOnce([this](float) { due(); }, kDelay, kTimerKey);
}

void Autosave::stop() {
    stopped_ = true;
    pending_ = false;
    owner_.unschedule(kTimerKey);
}

void Autosave::due() {
    if (stopped_) return;
    if (canSave_ && !canSave_()) {
        // pending_ stays true through the retries, so changed() starts no second timer meanwhile.
        owner_.scheduleOnce([this](float) { due(); }, kRetry, kTimerKey);
        return;
    }
    // Cleared before save_ runs, so a change reported during the save arms a new one.
    pending_ = false;
    ++saves_;
    if (save_) save_();
}

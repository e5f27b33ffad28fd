/*
 * Owns the one active host; setActiveHost destroys the previous one, so references from activeHost
 * must not outlive it.
 */
#include "game/bridge/Host.h"

#include "game/bridge/JniHost.h"

namespace {
std::unique_ptr<Host>& hostSlot() {
    static std::unique_ptr<Host> host = std::make_unique<JniHost>();
    return host;
}
}  // namespace

Host& activeHost() {
    return *hostSlot();
}

void setActiveHost(std::unique_ptr<Host> host) {
    hostSlot() = host ? std::move(host) : std::make_unique<JniHost>();
}

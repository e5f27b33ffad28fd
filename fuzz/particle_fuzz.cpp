// Feeds arbitrary bytes to the particle loader as an emitter's property list (its texture
// embedded, or named and then missing), then runs the emitter it makes for a second of frames:
// the live count stays within the emitter's own total.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/io/PropertyList.h"
#include "engine/scene/ParticleSystem.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto dictionary =
        engine::PropertyList::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!dictionary) return 0;
    std::string error;
    auto system =
        engine::ParticleSystem::createWithDictionary(*dictionary, fuzz::scratchDirectory(), &error);
    if (!system) {
        if (error.empty()) std::abort();
        return 0;
    }
    for (int frame = 0; frame < 60; ++frame) {
        system->update(1.0f / 60);
        if (system->getParticleCount() < 0 ||
            system->getParticleCount() > system->getTotalParticles())
            std::abort();
    }
    system->stopSystem();
    system->update(1.0f / 60);
    return 0;
}

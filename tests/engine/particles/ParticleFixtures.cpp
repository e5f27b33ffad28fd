/*
 * Builds the valid emitter dictionary that the particle tests start from, with its texture made in
 * memory: pixels become a PNG, then gzip, then base64 text. The tests replace single keys in a
 * copy of it.
 */
#include "ParticleFixtures.h"

#include <stdexcept>
#include <vector>

#include "assets/common/Encoding.h"
#include "engine/render/Image.h"

namespace engine::testing {

std::string gzip(std::string_view bytes) {
    return assets::gzip(bytes);
}
std::string base64(std::string_view bytes) {
    return assets::base64(bytes);
}

std::string embeddedPng(int w, int h, std::uint32_t argb) {
    auto image =
        Image::fromPixels(w, h, std::vector<std::uint32_t>(std::size_t(w) * h, argb), true);
    if (!image) throw std::runtime_error("fromPixels");
    const std::vector<std::uint8_t> png = image->encodePng();
    return base64(gzip(std::string_view(reinterpret_cast<const char*>(png.data()), png.size())));
}

Value::Dict stillEmitter() {
    Value::Dict d;
    d.set("emitterType", 0);
    d.set("maxParticles", 1);
    d.set("duration", -1.0);
    // At 1000 a second the single particle allowed is born almost at once, and maxParticles holds
    // back the rest.
    d.set("emissionRate", 1000.0);
    d.set("particleLifespan", 10.0);
    d.set("startParticleSize", 6.0);
    // -1 keeps the start size for the whole life.
    d.set("finishParticleSize", -1.0);
    d.set("blendFuncSource", 1);
    d.set("blendFuncDestination", 771);
    d.set("positionType", 2);
    d.set("textureImageData", embeddedPng(4, 4, 0xFFFFFFFF));
    return d;
}

Value withKey(Value::Dict dict, const std::string& key, Value value) {
    dict.set(key, std::move(value));
    return Value(std::move(dict));
}

}  // namespace engine::testing

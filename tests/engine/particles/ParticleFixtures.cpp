#include "ParticleFixtures.h"

#include <zlib.h>

#include <stdexcept>
#include <vector>

#include "engine/render/Image.h"

namespace engine::testing {

std::string gzip(std::string_view bytes) {
    z_stream z{};
    if (deflateInit2(&z, 9, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2");
    std::string out(deflateBound(&z, bytes.size()) + 32, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    z.avail_in = static_cast<uInt>(bytes.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    const int rc = deflate(&z, Z_FINISH);
    deflateEnd(&z);
    if (rc != Z_STREAM_END) throw std::runtime_error("deflate");
    out.resize(z.total_out);
    return out;
}

std::string base64(std::string_view bytes) {
    static const char* table = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    unsigned bits = 0;
    int count = 0;
    for (unsigned char c : bytes) {
        bits = (bits << 8) | c;
        count += 8;
        while (count >= 6) {
            count -= 6;
            out += table[(bits >> count) & 63];
        }
    }
    if (count > 0) out += table[(bits << (6 - count)) & 63];
    while (out.size() % 4)
        out += '=';
    return out;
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
    d.set("emissionRate", 1000.0);
    d.set("particleLifespan", 10.0);
    d.set("startParticleSize", 6.0);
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

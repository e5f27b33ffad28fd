// ParticleDefinition: the keys of a particle property list, their bounds, and the checks.

#include "engine/scene/detail/ParticleDefinition.h"

#include <climits>
#include <cmath>

#include "engine/base/Random.h"

namespace engine::detail {

namespace {

using Def = ParticleDefinition;
constexpr float kBig = Def::kMaxMagnitude;

// Returns false so that a check can report and refuse in one statement; with a null error pointer
// the reason is dropped.
bool fail(std::string* error, const std::string& reason) {
    if (error) *error = reason;
    return false;
}

// Reads an optional number; false when it is present but not a finite number in [lo, hi].
bool readNumber(const ValueDict& dict, const char* key, double lo, double hi, double& out,
                std::string* error) {
    // An absent key counts as success and leaves out untouched, so the value the caller put there
    // beforehand serves as the default.
    const Value* v = dict.find(key);
    if (!v) return true;
    if (!v->isNumber()) return fail(error, std::string(key) + ": not a number");
    const double d = v->asDouble();
    // Must come before the bounds test: NaN compares false against both lo and hi and would pass
    // it.
    if (!std::isfinite(d)) return fail(error, std::string(key) + ": not a finite number");
    if (d < lo || d > hi) return fail(error, std::string(key) + ": out of range");
    out = d;
    return true;
}

// Goes through a double seeded with the current value, so an absent key hands the default back.
// The bounds are checked before the cast, which therefore cannot overflow an int. For
// positionType, 3 fails the range and 1.5 passes it but fails the floor test.
bool readWhole(const ValueDict& dict, const char* key, int lo, int hi, int& out,
               std::string* error) {
    double d = out;
    if (!readNumber(dict, key, lo, hi, d, error)) return false;
    if (d != std::floor(d)) return fail(error, std::string(key) + ": not a whole number");
    out = static_cast<int>(d);
    return true;
}

bool readText(const ValueDict& dict, const char* key, std::string& out, std::string* error) {
    const Value* v = dict.find(key);
    if (!v) return true;
    if (!v->isString()) return fail(error, std::string(key) + ": not a string");
    out = *v->string();
    return true;
}

bool isGlBlendFactor(int f) {
    // ZERO, ONE, and SRC_COLOR .. ONE_MINUS_DST_COLOR.
    return f == 0 || f == 1 || (f >= 0x0300 && f <= 0x0308);
}

}  // namespace

// A zero variance draws no random number, so fixed settings do not advance the random sequence.
// The sign of the variance does not change the spread: base 10 with variance 3 or -3 covers 7 to
// 13. The result is not clamped to the bounds of base; base 1 with variance 2 can give -1.
float ParticleRange::sample() const {
    return variance == 0 ? base : base + variance * random::uniformReal(-1.0f, 1.0f);
}

// Checks run in order and stop at the first failure, whose reason is the one left in error; on
// success error is not touched. The definition is built in a local, so a refused file never yields
// a half-filled one. A missing emissionRate is derived only once the table has been read, because
// it needs the lifespan: 200 particles with a lifespan of 4 give 50, while a lifespan of 0 skips
// the division.
std::optional<ParticleDefinition> readParticleDefinition(const Value& root, std::string* error) {
    const ValueDict* dict = root.dict();
    if (!dict) {
        fail(error, "a particle file holds one dictionary");
        return std::nullopt;
    }
    Def d;

    int emitterType = 0;
    // The full int range is allowed here so that an unsupported whole number reaches the message
    // below, which quotes it.
    if (!readWhole(*dict, "emitterType", INT_MIN, INT_MAX, emitterType, error)) return std::nullopt;
    if (emitterType != 0) {
        fail(error, "emitterType " + std::to_string(emitterType) +
                        ": only gravity emitters (0) are supported");
        return std::nullopt;
    }
    // Tested separately because readWhole accepts an absent key, which would leave maxParticles at
    // its default 0, below the minimum of 1.
    if (!dict->contains("maxParticles")) {
        fail(error, "maxParticles: missing");
        return std::nullopt;
    }
    if (!readWhole(*dict, "maxParticles", 1, Def::kMaxParticles, d.maxParticles, error))
        return std::nullopt;

    if (!readWhole(*dict, "positionType", 0, 2, d.positionType, error)) return std::nullopt;

    // Seeded from the default blend, so a file that gives one factor keeps the default for the
    // other. The 0 to 0xFFFF bounds are only a coarse filter; isGlBlendFactor makes the real
    // choice.
    int src = static_cast<int>(d.blend.src), dst = static_cast<int>(d.blend.dst);
    if (!readWhole(*dict, "blendFuncSource", 0, 0xFFFF, src, error) ||
        !readWhole(*dict, "blendFuncDestination", 0, 0xFFFF, dst, error))
        return std::nullopt;
    if (!isGlBlendFactor(src) || !isGlBlendFactor(dst)) {
        fail(error, "blendFuncSource/blendFuncDestination: not a blend factor");
        return std::nullopt;
    }
    // Files weight straight-alpha texels by their alpha; our textures hold premultiplied texels,
    // where a factor of ONE gives the same picture.
    if (src == static_cast<int>(BlendFunc::SRC_ALPHA)) src = static_cast<int>(BlendFunc::ONE);
    d.blend = {static_cast<std::uint32_t>(src), static_cast<std::uint32_t>(dst)};

    // One row per float setting: its key, where it goes in d, and its inclusive bounds. The
    // pointers lead into the local d, so the table must not outlive it.
    struct Field {
        const char* key;
        float* out;
        double lo, hi;
    };
    const double size = Def::kMaxParticleSize;
    // Variances may be negative because sample() spreads them both ways, whereas a base that is a
    // lifespan or start size may not.
    const Field fields[] = {
        {"duration", &d.duration, -1, kBig},
        {"emissionRate", &d.emissionRate, 0, kBig},
        {"particleLifespan", &d.life.base, 0, kBig},
        {"particleLifespanVariance", &d.life.variance, -kBig, kBig},
        {"angle", &d.angle.base, -kBig, kBig},
        {"angleVariance", &d.angle.variance, -kBig, kBig},
        {"speed", &d.speed.base, -kBig, kBig},
        {"speedVariance", &d.speed.variance, -kBig, kBig},
        {"gravityx", &d.gravity.x, -kBig, kBig},
        {"gravityy", &d.gravity.y, -kBig, kBig},
        {"radialAcceleration", &d.radialAccel.base, -kBig, kBig},
        {"radialAccelVariance", &d.radialAccel.variance, -kBig, kBig},
        {"tangentialAcceleration", &d.tangentialAccel.base, -kBig, kBig},
        {"tangentialAccelVariance", &d.tangentialAccel.variance, -kBig, kBig},
        {"sourcePositionx", &d.sourcePosition.x, -kBig, kBig},
        {"sourcePositiony", &d.sourcePosition.y, -kBig, kBig},
        {"sourcePositionVariancex", &d.sourcePositionVariance.x, -kBig, kBig},
        {"sourcePositionVariancey", &d.sourcePositionVariance.y, -kBig, kBig},
        {"startParticleSize", &d.startSize.base, 0, size},
        {"startParticleSizeVariance", &d.startSize.variance, -size, size},
        // -1 is the files' "same as the start size".
        {"finishParticleSize", &d.finishSize.base, -1, size},
        {"finishParticleSizeVariance", &d.finishSize.variance, -size, size},
        {"rotationStart", &d.startSpin.base, -kBig, kBig},
        {"rotationStartVariance", &d.startSpin.variance, -kBig, kBig},
        {"rotationEnd", &d.endSpin.base, -kBig, kBig},
        {"rotationEndVariance", &d.endSpin.variance, -kBig, kBig},
        {"startColorRed", &d.startColor.r, -kBig, kBig},
        {"startColorGreen", &d.startColor.g, -kBig, kBig},
        {"startColorBlue", &d.startColor.b, -kBig, kBig},
        {"startColorAlpha", &d.startColor.a, -kBig, kBig},
        {"startColorVarianceRed", &d.startColorVariance.r, -kBig, kBig},
        {"startColorVarianceGreen", &d.startColorVariance.g, -kBig, kBig},
        {"startColorVarianceBlue", &d.startColorVariance.b, -kBig, kBig},
        {"startColorVarianceAlpha", &d.startColorVariance.a, -kBig, kBig},
        {"finishColorRed", &d.finishColor.r, -kBig, kBig},
        {"finishColorGreen", &d.finishColor.g, -kBig, kBig},
        {"finishColorBlue", &d.finishColor.b, -kBig, kBig},
        {"finishColorAlpha", &d.finishColor.a, -kBig, kBig},
        {"finishColorVarianceRed", &d.finishColorVariance.r, -kBig, kBig},
        {"finishColorVarianceGreen", &d.finishColorVariance.g, -kBig, kBig},
        {"finishColorVarianceBlue", &d.finishColorVariance.b, -kBig, kBig},
        {"finishColorVarianceAlpha", &d.finishColorVariance.a, -kBig, kBig},
    };
    for (const Field& f : fields) {
        // Starting from the current value lets an absent key write its default back unchanged,
        // since float to double and back is exact. The narrowing cannot overflow, as no row allows
        // a magnitude above kMaxMagnitude.
        double v = *f.out;
        if (!readNumber(*dict, f.key, f.lo, f.hi, v, error)) return std::nullopt;
        *f.out = static_cast<float>(v);
    }
    // The row's lower bound of -1 also lets fractions such as -0.5 through; this leaves -1 as the
    // sole negative value, the marker for keeping the start size.
    if (d.finishSize.base < 0 && d.finishSize.base != -1) {
        fail(error, "finishParticleSize: out of range");
        return std::nullopt;
    }
    // Without a rate the emitter keeps itself full.
    if (!dict->contains("emissionRate") && d.life.base > 0)
        d.emissionRate = static_cast<float>(d.maxParticles) / d.life.base;

    // Both keys are optional, so a definition may come back with neither a texture name nor
    // embedded data.
    if (!readText(*dict, "textureFileName", d.textureFileName, error) ||
        !readText(*dict, "textureImageData", d.textureImageData, error))
        return std::nullopt;
    return d;
}

}  // namespace engine::detail

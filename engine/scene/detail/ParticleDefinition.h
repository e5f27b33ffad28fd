#pragma once

// What a particle property list describes, read and checked: the emitter's settings in gravity
// mode. Engine-private; ParticleSystem is the public face.
//
// Every value is checked before it is used: a wrong type, a number that is not finite or lies
// outside its key's bounds, an unknown emitter mode, blend factor or position type fails with a
// reason naming the key. Keys that are absent take the neutral value (0, white, "the same size at
// the end"); only maxParticles is required.

#include <optional>
#include <string>

#include "engine/base/Color.h"
#include "engine/base/Math.h"
#include "engine/io/Value.h"
#include "engine/render/BlendFunc.h"

namespace engine::detail {

// A value and its spread: each particle draws base + variance x uniform(-1, 1).
struct ParticleRange {
    float base = 0;
    float variance = 0;
    float sample() const;
};

struct ParticleDefinition {
    // Hostile files cannot ask for more particles than this, nor for bigger ones.
    static constexpr int kMaxParticles = 2000;
    static constexpr float kMaxParticleSize = 2048;
    // Any other number is bounded by this, which keeps the motion finite.
    static constexpr float kMaxMagnitude = 1e6f;

    int maxParticles = 0;
    float duration = -1;  // negative: forever
    float emissionRate = 0;
    ParticleRange life, angle, speed, radialAccel, tangentialAccel;
    Vec2 gravity, sourcePosition, sourcePositionVariance;
    ParticleRange startSize, finishSize;  // finishSize.base < 0: the start size throughout
    ParticleRange startSpin, endSpin;
    Color4F startColor, startColorVariance{0, 0, 0, 0};
    Color4F finishColor, finishColorVariance{0, 0, 0, 0};
    BlendFunc blend = kBlendAlphaPremultiplied;
    int positionType = 0;  // 0 free, 1 relative to the parent, 2 grouped with the emitter
    std::string textureFileName;
    std::string textureImageData;
};

std::optional<ParticleDefinition> readParticleDefinition(const Value& root,
                                                         std::string* error = nullptr);

}  // namespace engine::detail

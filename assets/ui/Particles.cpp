// The sparkling trail behind each star falling onto the completion card.
//
// Particle property list (XML plist, one <dict>), in the usual particle-designer keys. Values are
// <real> except emitterType, maxParticles, the blend factors and positionType (<integer>);
// lengths are design units, angles degrees counter-clockwise from +x, times seconds, colours 0..1:
//   emitterType                 0 = gravity mode (the only mode written here)
//   maxParticles                particles alive at most
//   duration                    emitter life; -1 = emits until removed
//   emissionRate                particles per second (= maxParticles / particleLifespan)
//   particleLifespan, particleLifespanVariance
//   angle, angleVariance        initial direction
//   speed, speedVariance        initial speed
//   gravityx, gravityy          constant acceleration (y up)
//   radialAcceleration, radialAccelVariance, tangentialAcceleration, tangentialAccelVariance
//   sourcePositionx, sourcePositiony                 emitter offset (0, 0: at the node)
//   sourcePositionVariancex, sourcePositionVariancey spawn area half-size
//   startParticleSize, startParticleSizeVariance, finishParticleSize, finishParticleSizeVariance
//   rotationStart, rotationStartVariance, rotationEnd, rotationEndVariance  spin, degrees
//   startColorRed/Green/Blue/Alpha, startColorVarianceRed/Green/Blue/Alpha
//   finishColorRed/Green/Blue/Alpha, finishColorVarianceRed/Green/Blue/Alpha
//   blendFuncSource, blendFuncDestination   GL factors: 1 = ONE, 771 = ONE_MINUS_SRC_ALPHA
//                                           (premultiplied "over")
//   positionType                0 = free: particles stay where they were born when the emitter
//                               moves, which is what draws the trail
//   textureFileName  <string>   texture file, relative to this file's directory
//   textureImageData <string>   the same PNG, gzip-compressed and base64-encoded; a loader may use
//                               it instead of the file
// The texture is white, so the colours above tint it.

#include "assets/ui/Particles.h"

#include <cstdio>
#include <stdexcept>
#include <utility>
#include <vector>

#include "assets/common/AssetIO.h"
#include "assets/common/Encoding.h"
#include "assets/common/PlistText.h"

namespace assets::ui {

namespace {

std::string number(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.4g", v);
    return buf;
}

}  // namespace

void writeStarTrail(const std::string& resourcesDir, const std::string& texturePng) {
    // Warm sparkles: sun yellow fading to orange and out, drifting up behind the falling star.
    const std::vector<std::pair<const char*, double>> reals = {
        {"duration", -1},
        {"emissionRate", 100},
        {"particleLifespan", 0.7},
        {"particleLifespanVariance", 0.25},
        {"angle", 90},
        {"angleVariance", 35},
        {"speed", 45},
        {"speedVariance", 20},
        {"gravityx", 0},
        {"gravityy", -40},
        {"radialAcceleration", 0},
        {"radialAccelVariance", 0},
        {"tangentialAcceleration", 0},
        {"tangentialAccelVariance", 0},
        {"sourcePositionx", 0},
        {"sourcePositiony", 0},
        {"sourcePositionVariancex", 14},
        {"sourcePositionVariancey", 10},
        {"startParticleSize", 26},
        {"startParticleSizeVariance", 10},
        {"finishParticleSize", 6},
        {"finishParticleSizeVariance", 3},
        {"rotationStart", 0},
        {"rotationStartVariance", 180},
        {"rotationEnd", 90},
        {"rotationEndVariance", 90},
        {"startColorRed", 1.0},
        {"startColorGreen", 0.79},
        {"startColorBlue", 0.24},
        {"startColorAlpha", 1.0},
        {"startColorVarianceRed", 0},
        {"startColorVarianceGreen", 0.1},
        {"startColorVarianceBlue", 0.1},
        {"startColorVarianceAlpha", 0},
        {"finishColorRed", 1.0},
        {"finishColorGreen", 0.48},
        {"finishColorBlue", 0.27},
        {"finishColorAlpha", 0},
        {"finishColorVarianceRed", 0},
        {"finishColorVarianceGreen", 0},
        {"finishColorVarianceBlue", 0},
        {"finishColorVarianceAlpha", 0},
    };
    const std::vector<std::pair<const char*, int>> integers = {
        {"emitterType", 0},     {"maxParticles", 70},
        {"blendFuncSource", 1}, {"blendFuncDestination", 771},
        {"positionType", 0},
    };
    std::string xml = std::string(kPlistPrologue) + "<dict>\n";
    for (const auto& [key, value] : integers)
        xml += "  <key>" + std::string(key) + "</key><integer>" + std::to_string(value) +
               "</integer>\n";
    for (const auto& [key, value] : reals)
        xml += "  <key>" + std::string(key) + "</key><real>" + number(value) + "</real>\n";
    xml += "  <key>textureFileName</key><string>star_particle.png</string>\n";
    xml += "  <key>textureImageData</key><string>" + base64(gzip(texturePng)) + "</string>\n";
    xml += "</dict>\n</plist>\n";
    writeFile(resourcesDir + "/animations/star_trail.plist", xml);
}

}  // namespace assets::ui

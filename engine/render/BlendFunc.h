#pragma once

// How a drawn quad combines with what is below it, written as the GPU's source and destination
// factors: result = source x src + destination x dst. Only the combinations the game uses have
// an exact equivalent; any other pair is drawn as premultiplied "over".

#include <cstdint>

namespace engine {

struct BlendFunc {
    // The GL factor values, so that particle files can name them as numbers.
    static constexpr std::uint32_t ZERO = 0;
    static constexpr std::uint32_t ONE = 1;
    static constexpr std::uint32_t SRC_ALPHA = 0x0302;
    static constexpr std::uint32_t ONE_MINUS_SRC_ALPHA = 0x0303;
    static constexpr std::uint32_t DST_ALPHA = 0x0304;

    std::uint32_t src = ONE;
    std::uint32_t dst = ONE_MINUS_SRC_ALPHA;

    constexpr bool operator==(const BlendFunc&) const = default;
};

// Premultiplied pixels over the destination: the default for textures and labels.
inline constexpr BlendFunc kBlendAlphaPremultiplied{BlendFunc::ONE, BlendFunc::ONE_MINUS_SRC_ALPHA};
// Straight-alpha sources: the colour is weighted by its alpha first.
inline constexpr BlendFunc kBlendAlphaNonPremultiplied{BlendFunc::SRC_ALPHA,
                                                       BlendFunc::ONE_MINUS_SRC_ALPHA};
// Replaces the destination under the quad, alpha included.
inline constexpr BlendFunc kBlendCopy{BlendFunc::ONE, BlendFunc::ZERO};
// Keeps the source only where the destination is opaque (a mask drawn first).
inline constexpr BlendFunc kBlendDestinationAlpha{BlendFunc::DST_ALPHA, BlendFunc::ZERO};
// Adds the source to the destination.
inline constexpr BlendFunc kBlendAdditive{BlendFunc::SRC_ALPHA, BlendFunc::ONE};

}  // namespace engine

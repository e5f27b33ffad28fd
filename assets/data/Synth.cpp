/*
 * Renders tones, noise sweeps and clicks by summing them into one float buffer. Each generator
 * turns seconds into a first sample and a count, computes one value per sample and passes it to
 * mix, which alone decides whether an index wraps, is dropped or is used as it is. Overlapping
 * sounds can add up beyond full scale, so normalize belongs after the last addition.
 */
#include "assets/data/Synth.h"

#include <algorithm>
#include <cmath>

namespace assets::data {

namespace {

constexpr double kTwoPi = 6.283185307179586;

// Smooth 0..1 ramp (half a cosine), used for attacks and releases so nothing clicks.
double smoothRamp(double x) {
    // Clamping lets callers pass times beyond the ramp: the result stays at 0 before it and at 1
    // after it.
    x = std::clamp(x, 0.0, 1.0);
    return 0.5 - 0.5 * std::cos(x * kTwoPi / 2);
}

}  // namespace

// Zero would map to itself for ever, which is why the constructor replaces a zero seed. Dividing
// the 32-bit state by 2^31 gives 0 to 2, and subtracting 1 centres it.
float Noise::next() {
    // xorshift32: tiny, fast and identical everywhere.
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<float>(static_cast<double>(state_) / 2147483648.0 - 1.0);
}

double midiToHz(double note) {
    return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}

Track::Track(double seconds, bool looping)
    : samples_(static_cast<size_t>(std::llround(seconds * kSampleRate)), 0.0f), looping_(looping) {}

void Track::mix(int64_t index, double value) {
    const auto size = static_cast<int64_t>(samples_.size());
    if (looping_) {
        // The remainder keeps the sign of the index: with 100 samples, -1 stays -1 and becomes 99
        // by adding the size.
        index %= size;
        if (index < 0) index += size;
    } else if (index < 0 || index >= size) {
        return;
    }
    samples_[static_cast<size_t>(index)] += static_cast<float>(value);
}

void Track::add(const Note& note, const std::vector<Partial>& partials) {
    const auto first = static_cast<int64_t>(std::llround(note.start * kSampleRate));
    const auto count = static_cast<int64_t>(std::llround(note.length * kSampleRate));
    // The logarithm of the frequency ratio makes the glide even in pitch: from 440 to 880 Hz, the
    // halfway point is about 622 Hz.
    const double glide = note.freqEnd > 0 ? std::log(note.freqEnd / note.freq) : 0.0;
    std::vector<double> phases(partials.size(), 0.0);
    double modPhase = 0;
    for (int64_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        double freq = note.freq * std::exp(glide * t / note.length);
        if (note.vibrato > 0)
            freq *= std::pow(2.0, note.vibrato * std::sin(kTwoPi * 5.0 * t) / 12.0);
        const double attack = note.attack > 0 ? smoothRamp(t / note.attack) : 1.0;
        // Stays 0 during the attack, so the decay starts only at full level.
        const double sinceAttack = std::max(0.0, t - note.attack);
        const double release =
            note.release > 0 ? smoothRamp((note.length - t) / note.release) : 1.0;
        double fm = 0;
        if (note.fmRatio > 0) {
            modPhase += kTwoPi * freq * note.fmRatio / kSampleRate;
            fm = note.fmIndex * std::exp(-sinceAttack / note.decay) * std::sin(modPhase);
        }
        double value = 0;
        for (size_t k = 0; k < partials.size(); ++k) {
            const double f = freq * partials[k].ratio;
            // Skips partials above about 20045 Hz, close to the 22050 Hz limit beyond which they
            // would alias to wrong pitches.
            if (f >= kSampleRate / 2.2) continue;
            // The phase is accumulated because glide and vibrato change the frequency at each
            // sample; computing it from t alone would bend the pitch wrongly.
            phases[k] += kTwoPi * f / kSampleRate;
            const double env = std::exp(-sinceAttack * partials[k].decayScale / note.decay);
            value += partials[k].amp * env * std::sin(phases[k] + fm);
        }
        mix(first + i, note.amp * attack * release * value);
    }
}

void Track::addWhoosh(double start, double length, double freqStart, double freqEnd, double amp,
                      double peakAt, uint32_t seed) {
    Noise noise(seed);
    const auto first = static_cast<int64_t>(std::llround(start * kSampleRate));
    const auto count = static_cast<int64_t>(std::llround(length * kSampleRate));
    // State-variable band-pass; its centre follows an exponential sweep.
    double low = 0, band = 0;
    const double q = 1.6;
    for (int64_t i = 0; i < count; ++i) {
        const double x = static_cast<double>(i) / static_cast<double>(count);
        const double centre = freqStart * std::pow(freqEnd / freqStart, x);
        const double f = 2.0 * std::sin(kTwoPi / 2 * centre / kSampleRate);
        // Order matters: high uses the previous low and band, then band takes the new high and low
        // the new band.
        const double high = noise.next() - low - band / q;
        band += f * high;
        low += f * band;
        // peakAt may be 0 or 1: x stays below 1, so the branch that would divide by zero is not
        // taken.
        const double env =
            x < peakAt ? smoothRamp(x / peakAt) : smoothRamp((1.0 - x) / (1.0 - peakAt));
        mix(first + i, amp * env * band);
    }
}

void Track::addClick(double start, double length, double brightness, double amp, uint32_t seed) {
    Noise noise(seed);
    const auto first = static_cast<int64_t>(std::llround(start * kSampleRate));
    const auto count = static_cast<int64_t>(std::llround(length * kSampleRate));
    const double coeff = std::clamp(brightness, 0.01, 1.0);
    double state = 0;
    for (int64_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / static_cast<double>(count);
        // A one-pole low-pass: a coefficient of 1 passes the noise unchanged, smaller ones dull
        // it.
        state += coeff * (noise.next() - state);
        const double env = smoothRamp(t * 20.0) * std::exp(-t * 6.0) * smoothRamp((1 - t) * 8.0);
        mix(first + i, amp * env * state);
    }
}

void Track::normalize(double peak) {
    float highest = 0;
    for (float s : samples_)
        highest = std::max(highest, std::fabs(s));
    // A silent track has no peak to divide by and stays as it is.
    if (highest <= 0) return;
    const auto gain = static_cast<float>(peak / highest);
    for (float& s : samples_)
        s *= gain;
}

}  // namespace assets::data

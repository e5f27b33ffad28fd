#pragma once

// A tiny additive / FM synthesiser for the game's sound effects and music. Everything renders into
// a mono float buffer at 44.1 kHz; amplitudes are linear (1.0 = full scale).

#include <cstdint>
#include <vector>

namespace assets::data {

inline constexpr int kSampleRate = 44100;

// Deterministic white noise (the same bytes on every machine and run).
class Noise {
  public:
    explicit Noise(uint32_t seed) : state_(seed ? seed : 1u) {}
    float next();  // -1..1

  private:
    uint32_t state_;
};

// One partial of a tone: frequency ratio to the fundamental, relative amplitude, and how much
// faster than the tone's own decay it dies away (1 = same).
struct Partial {
    double ratio;
    double amp;
    double decayScale = 1.0;
};

// A note: attack then exponential decay (time constant `decay` seconds); `release` shapes a soft
// cut at the end of `length` so nothing clicks.
struct Note {
    double start = 0;     // seconds
    double length = 0.5;  // seconds
    double freq = 440;    // Hz at the start
    double freqEnd = 0;   // Hz at the end (0: no glide)
    double amp = 0.5;
    double attack = 0.005;
    double decay = 0.3;
    double release = 0.02;
    double fmRatio = 0;  // modulator frequency ratio (0: no FM)
    double fmIndex = 0;  // modulation index at the start, decaying with the note
    double vibrato = 0;  // depth in semitones
};

class Track {
  public:
    // A track of fixed length; a looping track wraps notes that run past the end to its start,
    // so the waveform is continuous across the loop point.
    Track(double seconds, bool looping);

    void add(const Note& note, const std::vector<Partial>& partials);

    // Band-passed noise sweeping from freqStart to freqEnd (a whoosh), with a smooth
    // rise-and-fall envelope peaking at `peakAt` (0..1 of the length).
    void addWhoosh(double start, double length, double freqStart, double freqEnd, double amp,
                   double peakAt, uint32_t seed);

    // A short filtered noise burst: the contact transient of a tap or click.
    void addClick(double start, double length, double brightness, double amp, uint32_t seed);

    // Scales the whole track so its peak is `peak` (keeps headroom for the encoder).
    void normalize(double peak);

    const std::vector<float>& samples() const { return samples_; }

  private:
    void mix(int64_t index, double value);

    std::vector<float> samples_;
    bool looping_;
};

// Equal-tempered frequency of a MIDI note number (69 = A4 = 440 Hz).
double midiToHz(double note);

}  // namespace assets::data

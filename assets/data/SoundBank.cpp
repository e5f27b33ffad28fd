/*
 * Synthesises the game's sound effects and its music loop, then encodes them to MP3. Each recipe
 * builds its own Track, layers clicks, tones and air noise on it, and returns the levelled samples
 * with a file name and bit rate. renderSoundBank runs the recipes in parallel and writeSounds
 * encodes and stores the results, also in parallel. The recipes share only constant tables, so
 * they can run in any order.
 */
#include "assets/data/SoundBank.h"

#include <functional>

#include "assets/common/AssetIO.h"
#include "assets/data/Mp3Writer.h"
#include "assets/common/ParallelFor.h"
#include "assets/data/Synth.h"

namespace assets::data {

namespace {

// Timbres, as partial tables.
const std::vector<Partial> kBell = {{1, 1}, {2.0, 0.35, 1.8}, {3.01, 0.16, 2.6}, {4.17, 0.08, 3.5}};
const std::vector<Partial> kWood = {{1, 1}, {3.93, 0.22, 3}, {9.2, 0.06, 6}};
const std::vector<Partial> kSoft = {{1, 1}, {2, 0.12, 2}};
const std::vector<Partial> kPad = {{1, 1}, {2, 0.3}, {3, 0.1}, {4, 0.04}};
const std::vector<Partial> kPluck = {{1, 1}, {2, 0.28, 2}, {3, 0.08, 3}, {4.02, 0.03, 4}};
const std::vector<Partial> kVoice = {{1, 1}, {2, 0.18, 1.5}, {3, 0.05, 2}};

constexpr int kEffectKbps = 96;
constexpr int kMusicKbps = 96;

// Has to be the last step of a recipe, since a layer added afterwards would miss the levelling.
// The amplitudes inside a recipe thus set the balance of its layers, while `peak` sets how loud
// the whole effect is.
SoundFile finish(const std::string& name, Track& track, double peak = 0.8) {
    track.normalize(peak);
    return {name, track.samples(), kEffectKbps};
}

// A wooden tap: a short contact click over damped marimba-like partials.
void woodTap(Track& t, double at, double freq, double amp, uint32_t seed) {
    t.addClick(at, 0.02, 0.45, amp * 0.5, seed);
    t.add({.start = at,
           .length = 0.16,
           .freq = freq,
           .freqEnd = freq * 0.97,
           .amp = amp,
           .attack = 0.001,
           .decay = 0.045,
           .release = 0.02},
          kWood);
    // A lower, quieter body under the tap: for 620 Hz it sounds at 186 Hz with 45 % of the
    // amplitude.
    t.add({.start = at,
           .length = 0.1,
           .freq = freq * 0.3,
           .amp = amp * 0.45,
           .attack = 0.001,
           .decay = 0.03,
           .release = 0.02},
          kSoft);
}

// Takes a MIDI note number, where 12 steps make an octave. Callers choose `at` and `length` so
// that the note ends inside their track.
void chime(Track& t, double at, double midi, double amp, double decay, double length) {
    t.add({.start = at,
           .length = length,
           .freq = midiToHz(midi),
           .amp = amp,
           .attack = 0.002,
           .decay = decay,
           .release = 0.05},
          kBell);
}

SoundFile pieceStick() {
    Track t(0.18, false);
    woodTap(t, 0, 620, 0.8, 11);
    return finish("Jigsaw_PieceStick", t);
}

// A tap followed by two notes a fifth apart (88 and 95). The second ends at 0.10 + 0.5 = 0.60 s,
// just inside the track of 0.62 s.
SoundFile piecesJoin() {
    Track t(0.62, false);
    woodTap(t, 0, 560, 0.7, 12);
    chime(t, 0.03, 88, 0.35, 0.22, 0.5);  // E6
    chime(t, 0.10, 95, 0.3, 0.22, 0.5);   // B6
    return finish("Jigsaw_PiecesJoin", t);
}

SoundFile selectPiece() {
    Track t(0.12, false);
    t.addClick(0, 0.012, 0.6, 0.25, 13);
    // Glides up one octave, from 320 to 640 Hz.
    t.add({.length = 0.1,
           .freq = 320,
           .freqEnd = 640,
           .amp = 0.8,
           .attack = 0.003,
           .decay = 0.05,
           .release = 0.02},
          kSoft);
    return finish("Jigsaw_SelectPiece", t, 0.7);
}

SoundFile buttonClick() {
    Track t(0.07, false);
    t.addClick(0, 0.01, 0.9, 0.3, 14);
    t.add({.length = 0.05,
           .freq = 1400,
           .amp = 0.6,
           .attack = 0.001,
           .decay = 0.012,
           .release = 0.01},
          kSoft);
    // An octave below the 1400 Hz tone and slower to decay, so it remains when the upper one has
    // faded.
    t.add(
        {.length = 0.06, .freq = 700, .amp = 0.4, .attack = 0.001, .decay = 0.02, .release = 0.01},
        kSoft);
    return finish("Guess_ButtonClick", t, 0.7);
}

SoundFile popup() {
    Track t(0.45, false);
    t.add({.length = 0.15,
           .freq = 420,
           .freqEnd = 980,
           .amp = 0.6,
           .attack = 0.004,
           .decay = 0.1,
           .release = 0.03},
          kSoft);
    // Enters while the upward glide still sounds and ends at 0.44 s of 0.45.
    chime(t, 0.08, 91, 0.3, 0.18, 0.36);  // G6
    return finish("Jigsaw_Popup", t, 0.75);
}

// Serves both screen transitions: `from` above `to` falls, the reverse rises. The two calls mirror
// each other, 2600 to 500 with the peak at 0.35 and 500 to 2600 with it at 0.65.
SoundFile whoosh(const std::string& name, double from, double to, double peakAt, uint32_t seed) {
    Track t(0.4, false);
    t.addWhoosh(0, 0.4, from, to, 1.0, peakAt, seed);
    // A faint tone under the air gives the swish some body.
    t.add({.length = 0.36,
           .freq = from * 0.25,
           .freqEnd = to * 0.25,
           .amp = 0.05,
           .attack = 0.12,
           .decay = 1.0,
           .release = 0.15},
          kSoft);
    return finish(name, t, 0.6);
}

SoundFile carouselSlide() {
    Track t(0.3, false);
    t.addWhoosh(0, 0.26, 1800, 900, 1.0, 0.4, 17);
    // Starts before the air noise ends at 0.26 s, so the slide runs into its stop without a pause.
    t.addClick(0.22, 0.015, 0.7, 0.35, 18);
    return finish("Jigsaw_CarouselSlide", t, 0.55);
}

SoundFile switchClick() {
    Track t(0.08, false);
    t.addClick(0, 0.012, 0.8, 0.5, 19);
    t.add({.length = 0.02,
           .freq = 2000,
           .amp = 0.4,
           .attack = 0.001,
           .decay = 0.006,
           .release = 0.005},
          kSoft);
    // The second half of the switch, 35 ms after the first, with a lower tone (1200 Hz after 2000)
    // and less force.
    t.addClick(0.035, 0.012, 0.5, 0.35, 20);
    t.add({.start = 0.035,
           .length = 0.03,
           .freq = 1200,
           .amp = 0.3,
           .attack = 0.001,
           .decay = 0.008,
           .release = 0.005},
          kSoft);
    return finish("Jigsaw_Click", t, 0.65);
}

// A rising run, then a held chord, then a light sparkle over it. The chord rings longest, to 0.6 +
// 1.85 = 2.45 s, which sets the track length of 2.5 s.
SoundFile puzzleComplete() {
    Track t(2.5, false);
    const double arpeggio[] = {72, 76, 79, 84, 88, 91};  // C5 E5 G5 C6 E6 G6
    for (int i = 0; i < 6; ++i)
        chime(t, 0.09 * i, arpeggio[i], 0.4, 0.5, 1.2);
    for (double midi : {60.0, 72.0, 76.0, 79.0, 84.0})
        chime(t, 0.6, midi, 0.22, 0.9, 1.85);
    const double sparkle[] = {96, 100, 103, 108, 103};
    for (int i = 0; i < 5; ++i)
        chime(t, 0.72 + 0.11 * i, sparkle[i], 0.08, 0.15, 0.4);
    return finish("Jigsaw_PuzzleComplete", t, 0.8);
}

// Star k (1..5) lands with a soft thud and a chime a step higher than the star before it.
SoundFile starDrop(int k) {
    // Indexed by k - 1, so k must lie within 1 to 5. Star 3 gets 84, and the fainter chime below
    // adds 96, an octave higher.
    const double pitch[] = {79, 81, 84, 86, 88};  // G5 A5 C6 D6 E6: a rising pentatonic line
    Track t(0.75, false);
    t.add({.length = 0.12,
           .freq = 160,
           .freqEnd = 110,
           .amp = 0.35,
           .attack = 0.002,
           .decay = 0.04,
           .release = 0.03},
          kSoft);
    chime(t, 0.01, pitch[k - 1], 0.5, 0.28, 0.7);
    chime(t, 0.05, pitch[k - 1] + 12, 0.12, 0.12, 0.4);
    return finish("Jigsaw_StarDrop_" + std::to_string(k), t, 0.75);
}

// The game's music: a calm C - Am - F - G loop of twelve bars at 90 beats a minute (32 s). The
// track wraps every note's tail around to its start, so the loop point has no seam.
SoundFile music() {
    // A beat lasts 0.667 s and a bar 2.667 s, so twelve bars make 32 s.
    constexpr double kBeat = 60.0 / 90.0;
    constexpr double kBar = 4 * kBeat;
    constexpr int kBars = 12;
    Track t(kBars * kBar, true);

    struct Chord {
        double bass;
        double tones[3];
    };
    const Chord chords[4] = {{48, {60, 64, 67}},   // C
                             {45, {57, 60, 64}},   // Am
                             {41, {53, 57, 60}},   // F
                             {43, {55, 59, 62}}};  // G
    // The chords have only three tones, so the 3 must be caught before it is used as an index; the
    // loop over `e` does that.
    const int arp[8] = {0, 1, 2, 1, 3, 2, 1, 2};   // index 3 = root an octave up

    for (int bar = 0; bar < kBars; ++bar) {
        // The four chords come round three times in the twelve bars.
        const Chord& c = chords[bar % 4];
        const double at = bar * kBar;
        // Each tone lasts 0.8 s beyond its bar, so its release overlaps the next chord. In the
        // last bar that overlap falls on the start of the loop.
        for (double tone : c.tones)
            t.add({.start = at,
                   .length = kBar + 0.8,
                   .freq = midiToHz(tone),
                   .amp = 0.07,
                   .attack = 0.5,
                   .decay = 6.0,
                   .release = 0.8,
                   .vibrato = 0.03},
                  kPad);
        t.add({.start = at,
               .length = 2 * kBeat,
               .freq = midiToHz(c.bass),
               .amp = 0.28,
               .attack = 0.02,
               .decay = 0.9,
               .release = 0.3},
              kSoft);
        // The second half of the bar moves the bass up an octave in even bars and a fifth in odd
        // ones: bar 1, Am, goes from 45 to 52.
        t.add({.start = at + 2 * kBeat,
               .length = 2 * kBeat,
               .freq = midiToHz(c.bass + (bar % 2 ? 7 : 12)),
               .amp = 0.18,
               .attack = 0.02,
               .decay = 0.9,
               .release = 0.3},
              kSoft);
        for (int e = 0; e < 8; ++e) {
            const double tone = arp[e] == 3 ? c.tones[0] + 12 : c.tones[arp[e]] + 12;
            // Notes on the beat are played fully, those between the beats at three quarters.
            const double accent = e % 2 == 0 ? 1.0 : 0.75;
            t.add({.start = at + e * kBeat / 2,
                   .length = 0.9,
                   .freq = midiToHz(tone),
                   .amp = 0.1 * accent,
                   .attack = 0.004,
                   .decay = 0.35,
                   .release = 0.2},
                  kPluck);
        }
    }

    // A simple tune over the last eight bars: bar, beat, note, length in beats.
    struct Tone {
        // Counted from 0, so bar 4 is the fifth bar and beat 0 its first beat.
        int bar;
        double beat;
        double midi;
        double beats;
    };
    // The last note starts at 29.33 s and lasts 3 beats plus 0.6 s, so it ends at 31.93 s, just
    // before the loop point.
    const Tone tune[] = {{4, 0, 76, 2},  {4, 2, 79, 2},  {5, 0, 81, 2},  {5, 2, 76, 2},
                         {6, 0, 77, 1},  {6, 1, 81, 1},  {6, 2, 84, 2},  {7, 0, 83, 2},
                         {7, 2, 79, 1},  {7, 3, 74, 1},  {8, 0, 79, 2},  {8, 2, 76, 1},
                         {8, 3, 72, 1},  {9, 0, 72, 1},  {9, 1, 76, 1},  {9, 2, 81, 2},
                         {10, 0, 81, 1}, {10, 1, 79, 1}, {10, 2, 77, 2}, {11, 0, 74, 3}};
    for (const Tone& n : tune)
        t.add({.start = n.bar * kBar + n.beat * kBeat,
               .length = n.beats * kBeat + 0.6,
               .freq = midiToHz(n.midi),
               .amp = 0.16,
               .attack = 0.03,
               .decay = 0.9,
               .release = 0.4,
               .vibrato = 0.06},
              kVoice);

    // Levels the track itself instead of calling finish, which would give it the bit rate of the
    // effects.
    t.normalize(0.7);
    return {"game_bg", t.samples(), kMusicKbps};
}

}  // namespace

// Returns 16 sounds in the order of the recipes, whichever finishes first, because sound i is
// stored in slot i.
std::vector<SoundFile> renderSoundBank() {
    std::vector<std::function<SoundFile()>> recipes = {
        pieceStick,
        piecesJoin,
        selectPiece,
        buttonClick,
        popup,
        [] { return whoosh("Jigsaw_Back_Transition", 2600, 500, 0.35, 15); },
        [] { return whoosh("Jigsaw_Forward_Transition", 500, 2600, 0.65, 16); },
        carouselSlide,
        switchClick,
        puzzleComplete,
        music,
    };
    // `k` is captured by value: the recipes run after this loop has ended.
    for (int k = 1; k <= 5; ++k)
        recipes.push_back([k] { return starDrop(k); });
    std::vector<SoundFile> sounds(recipes.size());
    parallelFor(recipes.size(), [&](size_t i) { sounds[i] = recipes[i](); });
    return sounds;
}

// The names become file names, so they must differ; two equal ones would have two jobs writing the
// same file.
void writeSounds(const std::vector<SoundFile>& sounds, const std::string& outDir) {
    parallelFor(sounds.size(), [&](size_t i) {
        writeFile(outDir + "/sounds/" + sounds[i].name + ".mp3",
                  encodeMp3(sounds[i].samples, sounds[i].kbps));
    });
}

}  // namespace assets::data

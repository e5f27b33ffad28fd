// The sounds: every name the game plays exists as a valid MP3 of a plausible length, decoded by
// mpg123 as the game's audio engine decodes it; the music loops without a seam.

#include <gtest/gtest.h>
#include <mpg123.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <vector>

#include "DataFiles.h"

namespace {

constexpr double kRate = 44100;

std::string soundPath(const std::string& name) {
    return datatest::resources() + "/sounds/" + name + ".mp3";
}

// Decodes a whole MP3 file to mono samples in -1..1 (empty on failure, with a test failure).
std::vector<float> decode(const std::string& path) {
    std::vector<float> out;
    int error = 0;
    mpg123_handle* mh = mpg123_new(nullptr, &error);
    if (!mh) {
        ADD_FAILURE() << "mpg123_new: " << mpg123_plain_strerror(error);
        return out;
    }
    mpg123_format_none(mh);
    mpg123_format(mh, 44100, MPG123_MONO, MPG123_ENC_SIGNED_16);
    if (mpg123_open(mh, path.c_str()) != MPG123_OK) {
        ADD_FAILURE() << path << ": " << mpg123_strerror(mh);
        mpg123_delete(mh);
        return out;
    }
    std::vector<int16_t> buffer(16384);
    for (;;) {
        size_t done = 0;
        const int rc = mpg123_read(mh, reinterpret_cast<unsigned char*>(buffer.data()),
                                   buffer.size() * sizeof(int16_t), &done);
        for (size_t i = 0; i < done / sizeof(int16_t); ++i)
            out.push_back(buffer[i] / 32768.0f);
        if (rc == MPG123_DONE) break;
        if (rc != MPG123_OK && rc != MPG123_NEW_FORMAT) {
            ADD_FAILURE() << path << ": " << mpg123_strerror(mh);
            break;
        }
    }
    mpg123_close(mh);
    mpg123_delete(mh);
    return out;
}

double seconds(const std::vector<float>& s) {
    return static_cast<double>(s.size()) / kRate;
}

float peak(const std::vector<float>& s) {
    float p = 0;
    for (float v : s)
        p = std::max(p, std::fabs(v));
    return p;
}

double rms(const std::vector<float>& s, size_t from, size_t count) {
    double sum = 0;
    for (size_t i = from; i < from + count && i < s.size(); ++i)
        sum += double(s[i]) * s[i];
    return std::sqrt(sum / static_cast<double>(count));
}

// The strongest frequency between lo and hi Hz in a Hann-windowed stretch of the sound.
double dominantFrequency(const std::vector<float>& s, size_t from, size_t count, double lo,
                         double hi) {
    double best = 0, bestPower = -1;
    for (double f = lo; f <= hi; f += 2) {
        double re = 0, im = 0;
        for (size_t i = 0; i < count && from + i < s.size(); ++i) {
            const double w = 0.5 - 0.5 * std::cos(2 * M_PI * i / (count - 1));
            const double phase = 2 * M_PI * f * i / kRate;
            re += w * s[from + i] * std::cos(phase);
            im += w * s[from + i] * std::sin(phase);
        }
        if (re * re + im * im > bestPower) {
            bestPower = re * re + im * im;
            best = f;
        }
    }
    return best;
}

struct Effect {
    const char* name;
    double minSeconds, maxSeconds;
};

// Every sound the game plays, with the length a player would expect of it.
const Effect kEffects[] = {
    {"Jigsaw_PieceStick", 0.05, 0.5},
    {"Jigsaw_PiecesJoin", 0.2, 1.2},
    {"Jigsaw_SelectPiece", 0.03, 0.4},
    {"Guess_ButtonClick", 0.02, 0.3},
    {"Jigsaw_Popup", 0.1, 0.8},
    {"Jigsaw_Back_Transition", 0.15, 0.8},
    {"Jigsaw_Forward_Transition", 0.15, 0.8},
    {"Jigsaw_CarouselSlide", 0.1, 0.6},
    {"Jigsaw_Click", 0.02, 0.3},
    {"Jigsaw_PuzzleComplete", 1.0, 4.0},
    {"Jigsaw_StarDrop_1", 0.2, 1.5},
    {"Jigsaw_StarDrop_2", 0.2, 1.5},
    {"Jigsaw_StarDrop_3", 0.2, 1.5},
    {"Jigsaw_StarDrop_4", 0.2, 1.5},
    {"Jigsaw_StarDrop_5", 0.2, 1.5},
};

TEST(Sounds, EveryEffectIsAnAudibleMp3OfPlausibleLength) {
    for (const Effect& e : kEffects) {
        SCOPED_TRACE(e.name);
        const std::string path = soundPath(e.name);
        ASSERT_TRUE(datatest::exists(path)) << path;
        std::ifstream in(path, std::ios::binary);
        unsigned char head[2] = {};
        in.read(reinterpret_cast<char*>(head), 2);
        EXPECT_TRUE(head[0] == 0xFF && (head[1] & 0xE0) == 0xE0) << "no MPEG frame sync at start";
        const auto samples = decode(path);
        EXPECT_GE(seconds(samples), e.minSeconds);
        EXPECT_LE(seconds(samples), e.maxSeconds);
        EXPECT_GT(peak(samples), 0.2f) << "too quiet";
        EXPECT_LT(peak(samples), 0.99f) << "clipped";
    }
}

TEST(Sounds, StarDropsRiseInPitch) {
    double previous = 0;
    for (int k = 1; k <= 5; ++k) {
        const auto samples = decode(soundPath("Jigsaw_StarDrop_" + std::to_string(k)));
        ASSERT_GT(samples.size(), 9000u);
        const double f = dominantFrequency(samples, 800, 8192, 300, 3000);
        EXPECT_GT(f, previous * 1.05) << "star " << k << " at " << f << " Hz";
        previous = f;
    }
}

// The music repeats from its start when it ends. A seam would show as a jump between the last
// and the first sample, or as a gap of silence at either end (encoder padding not removed).
TEST(Music, LoopsForAtLeastThirtySecondsWithoutASeam) {
    const auto s = decode(soundPath("game_bg"));
    ASSERT_GE(seconds(s), 30.0);
    EXPECT_LT(seconds(s), 120.0);
    EXPECT_LT(peak(s), 0.99f);

    std::vector<float> steps;
    for (size_t i = 1; i < s.size(); ++i)
        steps.push_back(std::fabs(s[i] - s[i - 1]));
    std::sort(steps.begin(), steps.end());
    const float usualLargeStep = steps[steps.size() * 999 / 1000];
    EXPECT_LE(std::fabs(s.front() - s.back()), usualLargeStep)
        << "the waveform jumps at the loop point";

    const double overall = rms(s, 0, s.size());
    const auto window = static_cast<size_t>(0.02 * kRate);
    EXPECT_GT(rms(s, 0, window), 0.25 * overall) << "silence at the start";
    EXPECT_GT(rms(s, s.size() - window, window), 0.25 * overall) << "silence at the end";
}

}  // namespace

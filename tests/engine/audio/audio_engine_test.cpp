/*
 * Checks AudioEngine through a backend that records its calls instead of making sound. The engine
 * is static and keeps its state between tests, so the fixture installs a new backend, a path
 * resolver and full effects volume before each test and ends the engine afterwards. The tests
 * play, pause and stop through the engine, then read from the recorded calls which operations,
 * files and volumes reached the backend, and in which order. The last test drives the recording
 * backend on its own.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// A recording backend installed for each test, and a sounds/ directory with two dummy files
// (the recording backend never decodes them; only their existence matters).
class AudioEngineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // directory.
        root_ = fs::temp_directory_path() / ("mivo_audio_test_" + std::to_string(::getpid()));
        fs::create_directories(root_ / "sounds");
        for (const char* name : {"Jigsaw_Popup.mp3", "game_bg.mp3"})
            std::ofstream(root_ / "sounds" / name) << "not really an mp3";
        auto backend = std::make_unique<RecordingAudioBackend>();
        // Taken before the move, as the engine owns the backend afterwards. The pointer is good
        // only until the engine gets another backend.
        rec_ = backend.get();
        AudioEngine::setBackend(std::move(backend));
        AudioEngine::setPathResolver([this](const std::string& f) { return (root_ / f).string(); });
        // A volume left over from an earlier test would scale the effects of this one.
        AudioEngine::setEffectsVolume(1);
    }
    void TearDown() override {
        AudioEngine::end();
        // The resolver captures this fixture, so it has to go before the fixture is destroyed.
        AudioEngine::setPathResolver(nullptr);
        fs::remove_all(root_);
    }

    std::string path(const std::string& f) const { return (root_ / f).string(); }

    fs::path root_;
    RecordingAudioBackend* rec_ = nullptr;
};

// Reduces the recorded calls to their kinds, so that a whole run can be compared with one expected
// list.
std::vector<AudioOp> ops(const RecordingAudioBackend& r) {
    std::vector<AudioOp> out;
    for (const auto& c : r.calls())
        out.push_back(c.op);
    return out;
}

TEST_F(AudioEngineTest, EffectsPlayResolvedFilesAtScaledClampedVolume) {
    struct Case {
        float volume;
        float global;
        float expected;
    };
    // The expected value is volume times global, held to 0..1: 0.5 * 0.5 gives 0.25, 3 gives 1 and
    // -2 gives 0. NaN compares false with everything, so a clamp made of plain comparisons could
    // let it through; here it must become 0.
    const Case cases[] = {{0.5f, 1, 0.5f}, {0.5f, 0.5f, 0.25f},
                          {0, 1, 0},       {3, 1, 1},
                          {-2, 1, 0},      {std::numeric_limits<float>::quiet_NaN(), 1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.volume);
        // Leaves only this round's play in the record, so that index 0 below refers to it.
        rec_->clear();
        AudioEngine::setEffectsVolume(c.global);
        // A volume of 0 is no failure: the effect still starts, gets a valid id and reaches the
        // backend.
        EXPECT_NE(AudioEngine::playEffect("sounds/Jigsaw_Popup.mp3", c.volume),
                  AudioEngine::kInvalidId);
        // Stops the test here if nothing was recorded, since the lines below index the first call.
        ASSERT_EQ(rec_->calls().size(), 1u);
        EXPECT_EQ(rec_->calls()[0].op, AudioOp::PlayEffect);
        EXPECT_EQ(rec_->calls()[0].file, path("sounds/Jigsaw_Popup.mp3"));
        EXPECT_FLOAT_EQ(rec_->calls()[0].volume, c.expected);
    }
    // Each play gets its own id.
    EXPECT_NE(AudioEngine::playEffect("sounds/Jigsaw_Popup.mp3"),
              AudioEngine::playEffect("sounds/Jigsaw_Popup.mp3"));
}

TEST_F(AudioEngineTest, MissingFilesPlayNothing) {
    EXPECT_EQ(AudioEngine::playEffect("sounds/nothing.mp3"), AudioEngine::kInvalidId);
    EXPECT_EQ(AudioEngine::playEffect(""), AudioEngine::kInvalidId);
    EXPECT_EQ(AudioEngine::playEffect("sounds"), AudioEngine::kInvalidId);  // a directory
    const int id = AudioEngine::playMusic("sounds/nothing.mp3");
    EXPECT_EQ(id, AudioEngine::kInvalidId);
    // The id of a failed start goes through the music calls to show that a caller need not check
    // it first; none of them may reach the backend.
    AudioEngine::pauseMusic(id);
    AudioEngine::resumeMusic(id);
    AudioEngine::stopMusic(id);
    AudioEngine::setMusicVolume(id, 1);
    EXPECT_TRUE(rec_->calls().empty());
}

TEST_F(AudioEngineTest, MusicLifecycleThroughItsHandle) {
    const int id = AudioEngine::playMusic("sounds/game_bg.mp3", 0.5f);
    ASSERT_NE(id, AudioEngine::kInvalidId);
    EXPECT_TRUE(AudioEngine::isMusicPlaying(id));
    EXPECT_FLOAT_EQ(AudioEngine::musicVolume(id), 0.5f);

    AudioEngine::pauseMusic(id);
    AudioEngine::pauseMusic(id);  // already paused: not passed on
    EXPECT_EQ(AudioEngine::musicState(id), AudioEngine::MusicState::Paused);
    EXPECT_FALSE(AudioEngine::isMusicPlaying(id));

    // What the game does to bring a paused track back: level it, then resume.
    AudioEngine::setMusicVolume(id, 0.75f);
    AudioEngine::resumeMusic(id);
    AudioEngine::resumeMusic(id);  // already playing: not passed on
    EXPECT_EQ(AudioEngine::musicState(id), AudioEngine::MusicState::Playing);
    EXPECT_FLOAT_EQ(AudioEngine::musicVolume(id), 0.75f);

    AudioEngine::stopMusic(id);
    // A handle can still be asked for its state after the stop.
    EXPECT_EQ(AudioEngine::musicState(id), AudioEngine::MusicState::Stopped);
    // A stale handle does nothing.
    AudioEngine::resumeMusic(id);
    AudioEngine::setMusicVolume(id, 1);
    AudioEngine::stopMusic(id);

    // Ten commands were given above and five arrive. The second pause, the second resume and the
    // three calls through the stopped handle are held back by the engine.
    const std::vector<AudioOp> expected = {AudioOp::PlayMusic, AudioOp::PauseMusic,
                                           AudioOp::MusicVolume, AudioOp::ResumeMusic,
                                           AudioOp::StopMusic};
    EXPECT_EQ(ops(*rec_), expected);
    EXPECT_EQ(rec_->calls()[0].file, path("sounds/game_bg.mp3"));
    EXPECT_TRUE(rec_->calls()[0].loop);
    EXPECT_FLOAT_EQ(rec_->calls()[0].volume, 0.5f);
    // Index 2 is the volume change made while the track was paused, so it was passed on at once
    // and not kept until the resume.
    EXPECT_FLOAT_EQ(rec_->calls()[2].volume, 0.75f);
}

TEST_F(AudioEngineTest, ANewTrackRetiresTheOldHandle) {
    const int first = AudioEngine::playMusic("sounds/game_bg.mp3");
    // Paused first, to show that a track which is merely waiting also counts as stopped once
    // another one starts.
    AudioEngine::pauseMusic(first);
    const int second = AudioEngine::playMusic("sounds/game_bg.mp3");
    ASSERT_NE(second, AudioEngine::kInvalidId);
    EXPECT_NE(first, second);
    EXPECT_EQ(AudioEngine::musicState(first), AudioEngine::MusicState::Stopped);
    EXPECT_EQ(AudioEngine::musicState(second), AudioEngine::MusicState::Playing);
    // Drops the calls that started and paused the tracks, so that anything recorded from here on
    // comes from the stale handle.
    rec_->clear();
    AudioEngine::stopMusic(first);  // must not stop the new track
    EXPECT_TRUE(rec_->calls().empty());
    EXPECT_TRUE(AudioEngine::isMusicPlaying(second));
}

TEST_F(AudioEngineTest, ReplacingTheBackendStopsWhatTheOldOnePlayed) {
    const int id = AudioEngine::playMusic("sounds/game_bg.mp3");
    AudioEngine::setBackend(nullptr);  // rec_ dies here; check through the new one
    EXPECT_EQ(AudioEngine::musicState(id), AudioEngine::MusicState::Stopped);
    // Passing null above leaves the engine with a recording backend of its own, which the cast
    // confirms before the test reads its calls.
    auto* fresh = dynamic_cast<RecordingAudioBackend*>(&AudioEngine::backend());
    ASSERT_NE(fresh, nullptr);
    AudioEngine::pauseMusic(id);
    EXPECT_TRUE(fresh->calls().empty());
}

TEST(RecordingAudioBackend, KeepsOnlyTheMostRecentCalls) {
    RecordingAudioBackend r;
    // Ten plays more than the record holds push out the ten oldest, e0 to e9, which leaves e10 at
    // the front.
    for (std::size_t i = 0; i < RecordingAudioBackend::kMaxCalls + 10; ++i)
        r.playEffect("e" + std::to_string(i), 1);
    EXPECT_EQ(r.calls().size(), RecordingAudioBackend::kMaxCalls);
    EXPECT_EQ(r.calls().front().file, "e10");
}

}  // namespace

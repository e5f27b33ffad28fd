/*
 * Checks how MivoGame chooses its language, strings and font, when it writes a volume to the
 * settings store, and how it pauses, resumes and drops a music track. Each test builds a
 * GameTestEnvironment before asking for sharedGame(), so that the host language and the stored
 * settings are there when the game reads them. The music tests also run a tagged scene, because
 * resuming depends on it.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/io/SettingsStore.h"
#include "engine/platform/HeadlessRuntime.h"
#include "game/app/MivoGame.h"
#include "game/app/Platform.h"
#include "tests/support/GameTestEnvironment.h"

namespace {

struct LaunchCase {
    // With nullopt the host names no language, and the game is expected to use English.
    std::optional<std::string> deviceLanguage;
    std::string code;
    std::string font;
    std::string sampleKey;  // a key whose text differs between English and the chosen language
};

class FirstLaunch : public ::testing::TestWithParam<LaunchCase> {};

TEST_P(FirstLaunch, PicksLanguageStringsAndFontWithoutStoringAChoice) {
    const LaunchCase& c = GetParam();
    GameEnvironmentOptions options;
    options.hostLanguage = c.deviceLanguage;
    GameTestEnvironment env(options);
    MivoGame* game = MivoGame::sharedGame();

    EXPECT_EQ(game->getLocalLanguageCode(), c.code);
    EXPECT_EQ(game->getFont(), c.font);
    EXPECT_NE(game->getLocalizedString("yes"), "yes") << "string table not loaded";
    // A stored code wins over the device language, so saving the automatic pick would tie later
    // launches to it.
    EXPECT_FALSE(engine::SettingsStore::shared().hasKey("local_language"));
}

// "ja" ends in English just like a device without a language, while Russian brings its own font as
// well as its own strings.
INSTANTIATE_TEST_SUITE_P(
    Languages, FirstLaunch,
    ::testing::Values(LaunchCase{std::string("ja"), "en", "fonts/Gotham-Rounded-Bold.ttf", "yes"},
                      LaunchCase{std::string("ru"), "ru", "fonts/Days-webfont.ttf", "yes"},
                      LaunchCase{std::nullopt, "en", "fonts/Gotham-Rounded-Bold.ttf", "yes"}));

TEST(MivoGame, RussianTableDiffersFromEnglishAndLanguageSwitchReloads) {
    GameTestEnvironment env;
    MivoGame* game = MivoGame::sharedGame();
    // Kept as a copy, because the switch below replaces the strings.
    const std::string english = game->getLocalizedString("cancel");
    game->setLocalLanguage(5);
    EXPECT_EQ(game->getLocalLanguageCode(), "ru");
    EXPECT_EQ(game->getFont(), "fonts/Days-webfont.ttf");
    EXPECT_NE(game->getLocalizedString("cancel"), english);
    // Unlike the automatic pick on a first launch, an explicit switch is stored.
    EXPECT_EQ(engine::SettingsStore::shared().getStringForKey("local_language"), "ru");
}

TEST(MivoGame, AStoredLanguageOutsideTheTableCountsAsNoChoice) {
    // Only "ru" is honoured; the other values give way to the host language, German.
    const std::pair<std::string, std::string> cases[] = {
        {"ru", "ru"}, {"xx", "de"}, {"../../etc/passwd", "de"}, {"", "de"}};
    for (const auto& [stored, expected] : cases) {
        SCOPED_TRACE(stored);
        GameEnvironmentOptions options;
        options.hostLanguage = std::string("de");
        GameTestEnvironment env(options);
        // Written before this round first asks for the game, so the value is already there when
        // the language is chosen.
        engine::SettingsStore::shared().setStringForKey("local_language", stored);
        MivoGame* game = MivoGame::sharedGame();
        EXPECT_EQ(game->getLocalLanguageCode(), expected);
        EXPECT_EQ(game->getLocalLanguage(), expected == "ru" ? "Russian" : "German");
        EXPECT_NE(game->getLocalizedString("yes"), "yes") << "string table not loaded";
    }
}

TEST(MivoGame, VolumeWritesOnlyOnChange) {
    GameTestEnvironment env;
    MivoGame* game = MivoGame::sharedGame();
    auto& store = engine::SettingsStore::shared();
    EXPECT_FALSE(store.hasKey("sound_volume"));
    // Setting the value already in force must not create the key.
    game->setSoundVolume(0.5f);  // the default: nothing written
    EXPECT_FALSE(store.hasKey("sound_volume"));
    game->setSoundVolume(0.25f);
    // The fallback of -1 is no volume the test sets, so a missing key cannot pass for 0.25.
    EXPECT_FLOAT_EQ(store.getFloatForKey("sound_volume", -1), 0.25f);
    // The services start over and the game is fetched again, so the 0.25 below must come from the
    // store.
    env.relaunchServices();
    EXPECT_FLOAT_EQ(MivoGame::sharedGame()->getSoundVolume(), 0.25f);
}

TEST(MivoGame, MusicHandleRules) {
    GameTestEnvironment env;
    engine::HeadlessRuntime runtime;
    auto gameScene = engine::Scene::create();
    // Resuming is tied to this tag; under the lobby tag the track would stay paused.
    gameScene->setTag(SCENE_TAG_GAME);
    runtime.director().runWithScene(gameScene);
    runtime.step();

    MivoGame* game = MivoGame::sharedGame();
    game->playMusic("game_bg");
    const int handle = game->getMusicHandle();
    ASSERT_NE(handle, -1);
    game->pauseMusic();
    EXPECT_EQ(engine::AudioEngine::musicState(handle), engine::AudioEngine::MusicState::Paused);
    game->playMusic("game_bg");  // resumes the paused track instead of starting a second one
    EXPECT_EQ(game->getMusicHandle(), handle);
    EXPECT_EQ(engine::AudioEngine::musicState(handle), engine::AudioEngine::MusicState::Playing);

    // Music volume 0: pausing and resuming do nothing.
    game->pauseMusic();
    // The track is paused first and the volume set to 0 afterwards, so a state that is still
    // Paused shows that playMusic did not resume it.
    game->setMusicVolume(0);
    game->playMusic("game_bg");
    EXPECT_EQ(engine::AudioEngine::musicState(handle), engine::AudioEngine::MusicState::Paused);

    // Stopping works at volume 0 too, and the handle goes back to -1, the value for no track.
    game->stopMusic();
    EXPECT_EQ(game->getMusicHandle(), -1);
}

TEST(MivoGame, ResumeMusicOnlyInTheGameScene) {
    GameTestEnvironment env;
    engine::HeadlessRuntime runtime;
    auto lobby = engine::Scene::create();
    lobby->setTag(SCENE_TAG_LOBBY);
    runtime.director().runWithScene(lobby);
    runtime.step();

    MivoGame* game = MivoGame::sharedGame();
    game->playMusic("game_bg");
    const int handle = game->getMusicHandle();
    // Pausing works in the lobby; only the resume that follows is refused, and the track keeps its
    // state.
    game->pauseMusic();
    game->resumeMusic();
    EXPECT_EQ(engine::AudioEngine::musicState(handle), engine::AudioEngine::MusicState::Paused);
}

}  // namespace

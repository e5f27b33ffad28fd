// The player is told, once, in their language, when progress cannot be saved.

#include <gtest/gtest.h>

#include "engine/io/SettingsStore.h"
#include "engine/platform/MessageBox.h"
#include "game/app/MivoGame.h"
#include "tests/support/FullDisk.h"
#include "tests/support/GameTestEnvironment.h"

namespace {

bool startsWith(const std::string& text, const std::string& start) {
    return text.compare(0, start.size(), start) == 0;
}

TEST(SettingsReport, AFullDiskIsToldOnceWhileEverySaveIsRetried) {
    FullDisk disk;  // before the store opens, so its files are on this disk
    GameTestEnvironment env;
    MivoGame* game = MivoGame::sharedGame();
    engine::clearRecordedMessageBoxes();

    disk.setFull(true);
    for (float volume : {0.1f, 0.2f, 0.3f})
        game->setSoundVolume(volume);
    const auto& boxes = engine::recordedMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    const std::string lead = game->getLocalizedString("settings_disk_full");
    EXPECT_NE(lead, "settings_disk_full");  // the string table has it
    EXPECT_TRUE(startsWith(boxes[0].message, lead)) << boxes[0].message;
    EXPECT_NE(boxes[0].message.find("settings.sqlite"), std::string::npos) << boxes[0].message;
    EXPECT_EQ(boxes[0].title, game->getLocalizedString("warning"));

    disk.setFull(false);
    game->setMusicVolume(0.7f);
    env.relaunchServices();
    engine::SettingsStore::shared().reopen(env.writablePath());
    EXPECT_FLOAT_EQ(MivoGame::sharedGame()->getSoundVolume(), 0.3f);
    EXPECT_EQ(engine::recordedMessageBoxes().size(), 1u);
}

TEST(SettingsReport, AStoreThatCannotSaveIsToldOnceTheGameStarts) {
    GameEnvironmentOptions options;
    options.hostLanguage = "de";
    GameTestEnvironment env(options);
    // Opened before the game: the report waits for the game's strings.
    engine::SettingsStore::shared().reopen("");
    engine::clearRecordedMessageBoxes();
    MivoGame* game = MivoGame::sharedGame();
    game->setSoundVolume(0.1f);
    game->setSoundVolume(0.2f);
    const auto& boxes = engine::recordedMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(startsWith(boxes[0].message, game->getLocalizedString("settings_read_only")))
        << boxes[0].message;
    EXPECT_EQ(boxes[0].title, "Achtung");
}

}  // namespace

// Pictures of the three dialogs, for a look by eye (written to the build tree).

#include <gtest/gtest.h>

#include <string>

#include "tests/game/ui/difficulty/DialogHost.h"

TEST_F(DifficultyDialogTest, PicturesOfTheThreeDialogs) {
    saveGame(8, true, 64);
    const std::string dir = std::string(MIVO_TESTS_BINARY_DIR) + "/";
    struct Shot {
        DIALOG dialog;
        const char* file;
    };
    for (const Shot& shot : {Shot{DIALOG_DIFFICULTY, "difficulty_dialog.png"},
                             Shot{DIALOG_PROGRESS, "progress_dialog.png"},
                             Shot{DIALOG_WARNING, "warning_dialog.png"}}) {
        open(shot.dialog);
        std::string error;
        EXPECT_TRUE(runtime->screenshot(dir + shot.file, &error)) << error;
    }
}

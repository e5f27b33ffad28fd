#pragma once

// The dialog that a scene's dialog box shows. Every element of the box carries one of these as
// its node tag, or 0 when it belongs to every dialog of that box. The game scene numbers its own
// dialogs above DIALOG_CREATE_YOUR_OWN.
enum DIALOG {
    DIALOG_DIFFICULTY = 1,
    DIALOG_PROGRESS = 2,
    DIALOG_WARNING = 3,
    DIALOG_CREATE_YOUR_OWN = 4,
};

// Tag of the box elements shared by all its dialogs (the close button).
constexpr int kEveryDialogTag = 0;

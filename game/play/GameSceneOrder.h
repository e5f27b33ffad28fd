#pragma once

// The game scene's drawing order, back to front, in one place. Equal values on one parent draw
// in the order they were added (the help pages, the menu and the background chooser share 3);
// touches reach what is drawn on top first.

enum GameSceneZ : int {
    // children of the game layer
    kBoardZ = 1,
    kBarZ = 2,
    kHelpZ = 3,
    kMenuZ = 3,
    kDialogZ = 3,
    kPreviewZ = 4,
    kCompletionZ = 5,
    // children of the board layer
    kBackgroundZ = -1,
    kFrameZ = 0,
    // pieces on the board frame: the dragged group over loose pieces over locked ones, each
    // kind above its own shadows
    kPlacedZ = 0,
    kLooseShadowZ = 1,
    kLooseZ = 2,
    kDraggedShadowZ = 3,
    kDraggedZ = 4,
};

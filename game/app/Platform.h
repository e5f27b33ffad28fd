#pragma once

// The screen profile, chosen at start-up from the frame's aspect ratio. The numbers are what
// later layouts compare against, so they are fixed.
enum PLATFORM {
    PLATFORM_16_10 = 0,
    PLATFORM_3_2 = 1,
    PLATFORM_4_3 = 2,
    PLATFORM_16_9 = 3,
};

// Scene tags, by which the game services know which scene runs.
enum SCENE_TAG {
    SCENE_TAG_LOBBY = 0,
    SCENE_TAG_STORE = 1,
    SCENE_TAG_SETTINGS = 2,
    SCENE_TAG_GAME = 3,
};

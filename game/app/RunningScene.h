#pragma once

// The tag of the scene the Director is showing (SCENE_TAG_...), or -1 when none runs.
int runningSceneTag();

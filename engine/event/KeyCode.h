#pragma once

// Keys that reach keyboard listeners. Back is the phone's back key; desktop backends map Escape,
// Backspace and the mouse's back button to it.

namespace engine {

enum class KeyCode {
    None,
    Back,
    Menu,
    Enter,
    Space,
    Escape,
    Backspace,
    Left,
    Right,
    Up,
    Down,
    Other,
};

}  // namespace engine

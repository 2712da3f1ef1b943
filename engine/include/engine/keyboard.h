#pragma once
// Key codes delivered to keyboard listeners. The window maps desktop keys onto them
// (Escape and Backspace onto Back; the arrows, Enter and Space onto the keys the keyboard
// focus moves and chooses with, keyboard_focus.h).

namespace engine {

enum class KeyCode : int {
    None = 0,
    Back = 6,
    Left = 26,
    Right = 27,
    Up = 28,
    Down = 29,
    Enter = 35,
    Space = 59,
};

}  // namespace engine

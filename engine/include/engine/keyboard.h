#pragma once
// Key codes delivered to keyboard listeners. The window maps desktop keys onto them
// (Escape and Backspace onto Back).

namespace engine {

enum class KeyCode : int {
    None = 0,
    Back = 6,
};

}  // namespace engine

// The window system the program's window runs on: the X server on Linux, user32 on Windows.
#pragma once

#include <string>

namespace lw {

// Installs the platform's window system for the calling thread, which then runs the window.
// False, with `error` saying why in a few words, when it cannot.
bool OpenWindowSystem(std::string* error);

// What the window system stands on, for messages: "the X display", "the desktop".
const char* WindowSystemPlace();

}  // namespace lw

// The window system the program's window runs on: the X server on Linux, user32 on Windows.
#pragma once

#include <string>

struct _XDisplay;  // Xlib's Display

namespace lw {

// Installs the platform's window system for the calling thread, which then runs the window: on
// Linux on the X display the program connected to (`display`), on Windows on the desktop
// (`display` null). False, with `error` saying why in a few words, when it cannot.
bool OpenWindowSystem(_XDisplay* display, std::string* error);

// What the window system stands on, for messages: "the X display", "the desktop".
const char* WindowSystemPlace();

}  // namespace lw

// Whether the program can reach an X display before it tries to open its window.
#pragma once

#include <string>

struct _XDisplay;  // Xlib's Display

namespace lw {

// A connection to the X display the environment names (DISPLAY), for the window to use
// (ws::UseX11WindowSystem takes it over). Null when DISPLAY is unset or names a server that
// cannot be reached or refuses the connection; `why` then says which, in one line, with what
// Xlib had to say.
_XDisplay* OpenXDisplay(std::string* why = nullptr);

}  // namespace lw

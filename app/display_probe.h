// Whether the program can reach an X display before it tries to open its window.
#pragma once

#include <string>

namespace lw {

// Whether the X display the environment names (DISPLAY) answers: a connection to it is opened
// and closed again. False when DISPLAY is unset or names a server that cannot be reached or
// refuses the connection; `why` then says which, in one line, with what Xlib had to say.
bool XDisplayAvailable(std::string* why = nullptr);

}  // namespace lw

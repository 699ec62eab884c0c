// The window system on Windows (user32): every window of the toolkit is shown as a layered
// native window, whose frames are put on the screen with UpdateLayeredWindow and whose native
// messages become the window system's input. Windows are made, shown and served on the thread
// that installs the backend.
#pragma once

#include <string>

namespace lw::ws {

// Installs the Win32 backend for the calling thread. The toolkit lays out in logical pixels;
// each window is drawn at the scale of the monitor it is on (frames come at that scale, the
// pointer's positions go back to logical pixels), and places on the screen map at the system's
// scale. A frame drawn at 1 (a window of a test's own) is stretched to the window. False, with
// `error` set, when the native window class cannot be had or a backend is installed already.
bool UseWin32WindowSystem(std::string* error = nullptr);

// The system's scale the installed Win32 backend maps places at (1 when none is installed).
double Win32DisplayScale();

// The native window (an HWND) that shows `hwnd`, 0 when none: for tests.
uintptr_t Win32NativeWindow(uintptr_t hwnd);

}  // namespace lw::ws

// What the Win32 backend asks of the system besides its windows, behind a plain C++ interface
// (the implementation includes <windows.h>): the work area, the interface fonts, the
// double-click time, the display's scale, the clipboard, and whether Wine runs the program.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "ui/core/gfx/geometry.h"

namespace lw::ws::win32 {

// The desktop less the taskbar, in native pixels of the screen.
RectI NativeWorkArea();
// The face name (UTF-8) of the system's font for 1 menus, 2 captions, 3 messages
// (SPI_GETNONCLIENTMETRICS); "" when it cannot tell.
std::string NonClientFontName(int which);
uint32_t SystemDoubleClickTime();
// The system's dots per inch over 96 (1.5 at 150 %, 2 at 200 %). Declares the process aware of
// each monitor's scale first (per monitor, version 2, where the system has it; else of the
// system's scale), so that the system stretches none of its windows itself.
double SystemDisplayScale();
// The work area of the monitor nearest the point (native pixels of the screen).
RectI NativeWorkAreaNear(int x, int y);
// Wine, which shows layered windows' partly transparent pixels opaque.
bool RunningUnderWine();

// The clipboard's text, UTF-8 with LF line ends on this side and CF_UNICODETEXT with CR LF on
// the clipboard.
bool SetClipboardUtf8(const std::string& utf8);
std::optional<std::string> ClipboardUtf8();

}  // namespace lw::ws::win32

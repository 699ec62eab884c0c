// What the toolkit reads of the system it runs on, one file for each (toolkit_linux.cpp,
// toolkit_win.cpp). Kept apart from toolkit.h, so the system's own headers and the toolkit's
// names never meet.
#pragma once

#include <string>

namespace lw {

// The desktop's interface font family (UTF-8) as its settings name it, or "" when they do
// not. Reads the GTK settings files on Linux, the message font of the non-client metrics on
// Windows.
std::string DesktopInterfaceFont();

namespace detail {
// The system's major version, as OsMajorVersion() answers it.
int SystemMajorVersion();
}  // namespace detail

}  // namespace lw

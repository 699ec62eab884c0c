/*
 * Installs user32 as the window system for the Windows build; the display argument is ignored.
 */
#include "app/front/window_system_choice.h"
#include "ui/core/window/win32_backend.h"

namespace lw {

bool OpenWindowSystem(_XDisplay*, std::string* error) {
  return ws::UseWin32WindowSystem(error);
}

const char* WindowSystemPlace() {
  return "the desktop";
}

}  // namespace lw

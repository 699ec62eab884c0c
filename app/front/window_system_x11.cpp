/*
 * Installs the window system on the program's X display connection, handed unchanged to the X11
 * backend.
 */
#include "app/front/window_system_choice.h"
#include "ui/core/window/x11_backend.h"

namespace lw {

bool OpenWindowSystem(_XDisplay* display, std::string* error) {
  return ws::UseX11WindowSystem(display, error);
}

const char* WindowSystemPlace() {
  return "the X display";
}

}  // namespace lw

/*
 * Hands the window system over to the X11 backend, and names it in messages.
 */
#include "app/window_system_choice.h"
#include "ui/core/window/x11_backend.h"

namespace lw {

bool OpenWindowSystem(std::string* error) {
  return ws::UseX11WindowSystem(error);
}

const char* WindowSystemPlace() {
  return "the X display";
}

}  // namespace lw

#include "app/front/display_probe.h"

#include <X11/Xlib.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace lw {
namespace {

// Runs `open` with standard error caught: Xlib writes a server's refusal there by itself, and
// the program reports it as part of its own one line instead. Answers what was written, with
// every run of blanks and line ends made one space.
template <typename Open>
std::string WithErrorsCaught(Open open) {
  std::fflush(stderr);
  const int saved = dup(STDERR_FILENO);
  const int caught = memfd_create("display-probe", MFD_CLOEXEC);
  const bool catching = saved >= 0 && caught >= 0 && dup2(caught, STDERR_FILENO) >= 0;
  open();
  std::string text;
  if (catching) {
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    char buffer[512];
    const ssize_t n = pread(caught, buffer, sizeof buffer, 0);
    for (ssize_t i = 0; i < n; ++i) {
      const bool blank =
          buffer[i] == '\n' || buffer[i] == '\r' || buffer[i] == '\t' || buffer[i] == ' ';
      if (!blank) {
        text += buffer[i];
      } else if (!text.empty() && text.back() != ' ') {
        text += ' ';
      }
    }
    while (!text.empty() && text.back() == ' ')
      text.pop_back();
  }
  if (saved >= 0) close(saved);
  if (caught >= 0) close(caught);
  return text;
}

}  // namespace

Display* OpenXDisplay(std::string* why) {
  const char* name = std::getenv("DISPLAY");
  if (!name || !*name) {
    if (why) *why = "DISPLAY is not set";
    return nullptr;
  }
  Display* display = nullptr;
  const std::string said = WithErrorsCaught([&] { display = XOpenDisplay(nullptr); });
  if (display) return display;
  if (why) *why = "DISPLAY=" + std::string(name) + (said.empty() ? "" : ": " + said);
  return nullptr;
}

}  // namespace lw

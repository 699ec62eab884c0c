// control_gallery: the control gallery on the X server named by DISPLAY. It prints a line for
// each named control with its place in the window, then "shown"; then a line for every click
// on a button and every position a scroll bar reports, and "closing" when its close button is
// used, after which it ends (exit status 0).
//
//   control_gallery [--at X,Y] [--seconds N] [--menu]
//
//   control NAME LEFT TOP WIDTH HEIGHT   (window pixels; the window's own place after "window")
//   window LEFT TOP WIDTH HEIGHT
//   shown
//   click NAME
//   scroll NAME POSITION
//   menu ENTRY                           (an entry of the popup menu was chosen)
//   closing
//
// --seconds N closes the window after N seconds. --menu opens the popup menu and its submenu
// a moment after the window is shown, as for a screenshot.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tools/control_gallery/control_gallery.h"
#include "ui/assembly/start_toolkit.h"
#include "ui/core/window/x11_backend.h"

using namespace lw;

namespace {

void Say(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  int seconds = 0, left = 40, top = 40;
  bool open_menu = false;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--seconds") && i + 1 < argc) {
      seconds = std::atoi(argv[++i]);
    } else if (!std::strcmp(argv[i], "--menu")) {
      open_menu = true;
    } else if (!std::strcmp(argv[i], "--at") && i + 1 < argc) {
      if (std::sscanf(argv[++i], "%d,%d", &left, &top) != 2) {
        std::fprintf(stderr, "control_gallery: --at takes X,Y\n");
        return 2;
      }
    } else {
      std::fprintf(stderr, "usage: control_gallery [--at X,Y] [--seconds N] [--menu]\n");
      return 2;
    }
  }
  std::string error;
  if (!ws::UseX11WindowSystem(&error)) {
    std::fprintf(stderr, "control_gallery: %s\n", error.c_str());
    return 1;
  }
  StartToolkit();
  gallery::GalleryHooks hooks;
  hooks.clicked = [](std::string_view name) { Say("click " + std::string(name)); };
  hooks.scrolled = [](std::string_view name, int position) {
    Say("scroll " + std::string(name) + " " + std::to_string(position));
  };
  hooks.chosen = [](std::string_view entry) { Say("menu " + std::string(entry)); };
  hooks.closing = [] {
    Say("closing");
    ws::PostQuitMessage(0);
  };
  std::unique_ptr<gallery::ControlGallery> g = gallery::BuildGallery(left, top, hooks);
  if (!g) {
    std::fprintf(stderr, "control_gallery: the window cannot be made\n");
    return 1;
  }
  for (const std::string& name : g->Names()) {
    const RectF r = g->Find(name)->Rect();
    Say("control " + name + " " + std::to_string(int(r.left)) + " " + std::to_string(int(r.top)) +
        " " + std::to_string(int(r.width)) + " " + std::to_string(int(r.height)));
  }
  const RectI w = ws::GetWindowRect(g->Window());
  Say("window " + std::to_string(w.left) + " " + std::to_string(w.top) + " " +
      std::to_string(w.width()) + " " + std::to_string(w.height()));
  Say("shown");
  if (seconds > 0) {
    ws::SetTimer(g->Window(), 1, static_cast<uint32_t>(seconds) * 1000,
                 [](ws::Hwnd h, ws::Message, uintptr_t, uint32_t) {
                   ws::PostMessage(h, ws::WM_CLOSE, 0, 0);
                 });
  }
  if (open_menu) {
    static gallery::ControlGallery* shown = g.get();
    ws::SetTimer(g->Window(), 2, 1500, [](ws::Hwnd h, ws::Message, uintptr_t, uint32_t) {
      ws::KillTimer(h, 2);
      shown->OpenMenu(true);
    });
  }
  ws::Msg msg;
  while (ws::GetMessage(msg)) {
    ws::TranslateMessage(msg);
    ws::DispatchMessage(msg);
  }
  return 0;
}

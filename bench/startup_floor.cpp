// The floor of a window's start-up on an X server: the least a program must do to show a
// frame. It opens the display, maps a window at the given place, waits until the window is
// mapped, puts one image of a plain colour into it, and then waits to be ended.
//
//   startup_floor LEFT TOP WIDTH HEIGHT
//
// startup_bench starts it beside the harvester and times both the same way.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: startup_floor LEFT TOP WIDTH HEIGHT\n");
    return 2;
  }
  const int left = std::atoi(argv[1]), top = std::atoi(argv[2]);
  const int width = std::atoi(argv[3]), height = std::atoi(argv[4]);
  Display* d = XOpenDisplay(nullptr);
  if (!d) return 1;
  const int screen = DefaultScreen(d);
  XSetWindowAttributes attributes{};
  attributes.event_mask = StructureNotifyMask;
  const Window w = XCreateWindow(d, RootWindow(d, screen), left, top, static_cast<unsigned>(width),
                                 static_cast<unsigned>(height), 0, CopyFromParent, InputOutput,
                                 CopyFromParent, CWEventMask, &attributes);
  XMapWindow(d, w);
  for (XEvent e; XNextEvent(d, &e) == 0 && e.type != MapNotify;) {
  }
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height),
                               0xFF6A8CAF);
  XImage* image =
      XCreateImage(d, DefaultVisual(d, screen), static_cast<unsigned>(DefaultDepth(d, screen)),
                   ZPixmap, 0, reinterpret_cast<char*>(pixels.data()), static_cast<unsigned>(width),
                   static_cast<unsigned>(height), 32, width * 4);
  const GC gc = XCreateGC(d, w, 0, nullptr);
  XPutImage(d, w, gc, image, 0, 0, 0, 0, static_cast<unsigned>(width),
            static_cast<unsigned>(height));
  XFlush(d);
  image->data = nullptr;  // the pixels are the vector's
  XDestroyImage(image);
  pause();  // until the benchmark ends it
  return 0;
}

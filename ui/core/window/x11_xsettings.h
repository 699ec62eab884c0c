// The desktop's settings as its XSETTINGS manager publishes them, followed while the program
// runs: the manager may start, stop or change a value at any time.
#pragma once

#include <X11/Xlib.h>

#include <atomic>
#include <cstdint>

namespace lw::ws {

class X11XSettings {
 public:
  // Selects what it needs on the root window and reads the current values.
  X11XSettings(Display* display, int screen);

  // Follows the manager: true when `e` was about it (a new manager, its values changed, it
  // went away), after the values are read again.
  bool Handle(const XEvent& e);

  // Milliseconds between the two presses of a double click: the manager's
  // "Net/DoubleClickTime" when it gives a sane one, else 500. Any thread may ask.
  uint32_t DoubleClickTime() const { return double_click_ms_.load(std::memory_order_relaxed); }

  static constexpr uint32_t kDefaultDoubleClickMs = 500;

  // The manager's "Xft/DPI" (in 1024ths of a dot per inch) as dots per inch, when it gives
  // one; 0 when it does not. Any thread may ask.
  double XftDpi() const { return xft_dpi_.load(std::memory_order_relaxed); }

 private:
  void Refresh();

  Display* display_;
  Window root_;
  Atom selection_, settings_, manager_;
  Window owner_ = 0;
  std::atomic<uint32_t> double_click_ms_{kDefaultDoubleClickMs};
  std::atomic<double> xft_dpi_{0};
};

}  // namespace lw::ws

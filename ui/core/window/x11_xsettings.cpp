#include "ui/core/window/x11_xsettings.h"

#include <string>

#include "ui/core/window/xsettings.h"

namespace lw::ws {
namespace {

// Values outside this range are taken for a broken manager, not for the user's wish.
constexpr int32_t kShortestDoubleClickMs = 50, kLongestDoubleClickMs = 5000;

}  // namespace

X11XSettings::X11XSettings(Display* display, int screen)
    : display_(display), root_(RootWindow(display, screen)) {
  std::string name = "_XSETTINGS_S" + std::to_string(screen);
  selection_ = XInternAtom(display, name.c_str(), False);
  settings_ = XInternAtom(display, "_XSETTINGS_SETTINGS", False);
  manager_ = XInternAtom(display, "MANAGER", False);
  // A manager that starts later says so to the root window.
  XWindowAttributes a;
  long mask = StructureNotifyMask;
  if (XGetWindowAttributes(display, root_, &a)) mask |= a.your_event_mask;
  XSelectInput(display, root_, mask);
  Refresh();
}

bool X11XSettings::Handle(const XEvent& e) {
  if (e.type == ClientMessage && e.xclient.window == root_ && e.xclient.message_type == manager_ &&
      static_cast<Atom>(e.xclient.data.l[1]) == selection_) {
    Refresh();
    return true;
  }
  if (!owner_ || e.xany.window != owner_) return false;
  if (e.type == PropertyNotify && e.xproperty.atom == settings_) {
    Refresh();
    return true;
  }
  if (e.type == DestroyNotify) {
    owner_ = 0;
    Refresh();  // maybe another manager took over already
    return true;
  }
  return false;
}

void X11XSettings::Refresh() {
  // Finding the owner and asking for its events happen in one step, so it cannot go away
  // in between unseen.
  XGrabServer(display_);
  owner_ = XGetSelectionOwner(display_, selection_);
  if (owner_) XSelectInput(display_, owner_, PropertyChangeMask | StructureNotifyMask);
  XUngrabServer(display_);
  uint32_t ms = kDefaultDoubleClickMs;
  double dpi = 0;
  if (owner_) {
    Atom type;
    int format;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // At most 256 KiB: a settings list is a few kilobytes.
    if (XGetWindowProperty(display_, owner_, settings_, 0, 65536, False, settings_, &type, &format,
                           &count, &after, &data) == Success &&
        data && format == 8) {
      auto parsed = ParseXSettings(std::string_view(reinterpret_cast<char*>(data), count));
      if (parsed) {
        auto v = XSettingsInteger(*parsed, "Net/DoubleClickTime");
        if (v && *v >= kShortestDoubleClickMs && *v <= kLongestDoubleClickMs)
          ms = static_cast<uint32_t>(*v);
        // -1 says "the default".
        if (auto d = XSettingsInteger(*parsed, "Xft/DPI"); d && *d > 0) dpi = *d / 1024.0;
      }
    }
    if (data) XFree(data);
  }
  double_click_ms_.store(ms, std::memory_order_relaxed);
  xft_dpi_.store(dpi, std::memory_order_relaxed);
}

}  // namespace lw::ws

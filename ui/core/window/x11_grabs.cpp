#include "ui/core/window/x11_grabs.h"

#include <algorithm>

namespace lw::ws {

const X11Grabs::Info* X11Grabs::Get(Hwnd h) const {
  auto it = windows_.find(h);
  return it == windows_.end() ? nullptr : &it->second;
}

void X11Grabs::Add(Hwnd h, Window xid, Hwnd owner, bool menu_style) {
  windows_[h] = Info{xid, owner, menu_style, false};
}

void X11Grabs::Remove(Hwnd h) {
  const Info* info = Get(h);
  if (!info) return;
  // The server drops a grab whose window goes.
  if (pointer_ == info->xid) pointer_ = 0;
  if (keyboard_ == info->xid) keyboard_ = 0;
  Hidden(h);
  if (capture_ == h) capture_ = 0;
  if (drag_ == h) drag_ = 0;
  windows_.erase(h);
}

void X11Grabs::SetMenuStyle(Hwnd h, bool menu_style) {
  auto it = windows_.find(h);
  if (it == windows_.end()) return;
  it->second.menu_style = menu_style;
  if (!menu_style) Hidden(h);
}

void X11Grabs::SetViewable(Hwnd h, bool viewable) {
  auto it = windows_.find(h);
  if (it == windows_.end()) return;
  it->second.viewable = viewable;
  if (!viewable) {
    if (pointer_ == it->second.xid) pointer_ = 0;
    if (keyboard_ == it->second.xid) keyboard_ = 0;
  }
}

void X11Grabs::Activated(Hwnd h) {
  const Info* info = Get(h);
  if (!info || !info->menu_style) {
    chain_.clear();
    return;
  }
  auto at = std::find(chain_.begin(), chain_.end(), h);
  if (at != chain_.end()) {
    chain_.erase(at + 1, chain_.end());  // a parent menu active again: its submenus let go
    return;
  }
  // Only the menus that own this one (its parent menus) stay in the chain with it.
  std::vector<Hwnd> owners;
  for (const Info* i = info; i && i->owner; i = Get(i->owner))
    owners.push_back(i->owner);
  std::erase_if(chain_,
                [&](Hwnd c) { return std::find(owners.begin(), owners.end(), c) == owners.end(); });
  chain_.push_back(h);
}

void X11Grabs::Hidden(Hwnd h) {
  std::erase(chain_, h);
}

bool X11Grabs::InChain(Hwnd h) const {
  return h && std::find(chain_.begin(), chain_.end(), h) != chain_.end();
}

void X11Grabs::SetCapture(Hwnd h) {
  capture_ = h;
  yielded_ = false;
}

void X11Grabs::ReleaseCapture() {
  capture_ = 0;
  yielded_ = false;
}

void X11Grabs::BeginDrag(Hwnd h) {
  drag_ = h;
}

void X11Grabs::EndDrag() {
  drag_ = 0;
}

void X11Grabs::YieldPointer() {
  yielded_ = true;
}

bool X11Grabs::Apply(uint64_t now_ms) {
  // The newest menu of the chain that is on the screen: a submenu the window manager has not
  // shown yet leaves the grabs with its parent meanwhile, so that no press goes unseen.
  const Info* top = nullptr;
  for (auto it = chain_.rbegin(); it != chain_.rend() && !top; ++it) {
    const Info* menu = Get(*it);
    if (menu && menu->viewable) top = menu;
  }
  Window want_keyboard = top ? top->xid : 0;
  Window want_pointer = 0;
  bool for_drag = false;
  if (const Info* d = Get(drag_)) {
    want_pointer = d->xid;
    for_drag = true;
  } else if (const Info* c = Get(capture_); c && !yielded_) {
    want_pointer = c->xid;
  } else {
    want_pointer = want_keyboard;
  }
  bool ok = true;
  if (want_pointer != pointer_ || for_drag != pointer_for_drag_) {
    if (!want_pointer) {
      XUngrabPointer(display_, CurrentTime);
      pointer_ = 0;
    } else {
      // The program's own windows keep getting their events; a drag only follows the pointer.
      unsigned int mask = for_drag ? PointerMotionMask | ButtonReleaseMask
                                   : PointerMotionMask | ButtonPressMask | ButtonReleaseMask |
                                         EnterWindowMask | LeaveWindowMask;
      int status = XGrabPointer(display_, want_pointer, for_drag ? False : True, mask,
                                GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
      if (status == GrabSuccess) {
        pointer_ = want_pointer;
        pointer_for_drag_ = for_drag;
      } else {
        ok = false;
      }
    }
  }
  if (want_keyboard != keyboard_) {
    if (!want_keyboard) {
      XUngrabKeyboard(display_, CurrentTime);
      keyboard_ = 0;
    } else if (XGrabKeyboard(display_, want_keyboard, False, GrabModeAsync, GrabModeAsync,
                             CurrentTime) == GrabSuccess) {
      keyboard_ = want_keyboard;
    } else {
      ok = false;
    }
  }
  XFlush(display_);
  if (ok) {
    failing_since_ = 0;
  } else if (!failing_since_ || failing_pointer_ != want_pointer ||
             failing_keyboard_ != want_keyboard) {
    failing_since_ = now_ms;  // retries are counted from the first failure of this wish
    failing_pointer_ = want_pointer;
    failing_keyboard_ = want_keyboard;
  }
  return ok;
}

}  // namespace lw::ws

// The X11 backend's side of the event loop: waiting on the display and turning each native
// event into the window system's input.
#include <X11/Xatom.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>

#include "ui/core/window/window_system.h"
#include "ui/core/window/x11_backend.h"
#include "ui/core/window/x11_backend_internal.h"

namespace lw::ws::x11 {

bool X11Backend::WaitOnThisThread(uint64_t deadline) {
  if (!OnDisplayThread()) return false;
  while (!deferred_.empty()) {
    XEvent e = deferred_.front();
    deferred_.pop_front();
    ProcessEvent(e);
  }
  if (XPending(display_) == 0) {
    XFlush(display_);
    pollfd fds[2] = {{ConnectionNumber(display_), POLLIN, 0}, {wake_fd_, POLLIN, 0}};
    int timeout = -1;
    if (deadline != kForever) {
      uint64_t now = Now();
      timeout = deadline > now ? static_cast<int>(std::min<uint64_t>(deadline - now, 60'000)) : 0;
    }
    // A grab that could not be had yet is tried again soon.
    bool retry = grabs_.RetryDue(Now());
    if (retry && (timeout < 0 || timeout > 10)) timeout = 10;
    poll(fds, 2, timeout);
    if (retry) ApplyGrabs();
    uint64_t drained;
    while (read(wake_fd_, &drained, sizeof drained) > 0) {
    }
  }
  while (XPending(display_) > 0) {
    XEvent e;
    XNextEvent(display_, &e);
    ProcessEvent(e);
  }
  XFlush(display_);  // what the events asked for goes out before anything else happens
  return true;
}

void X11Backend::ReadWmState(Hwnd h, Native& n) {
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  bool vert = false, horz = false, hidden = false;
  if (XGetWindowProperty(display_, n.xid, A("_NET_WM_STATE"), 0, 64, False, XA_ATOM, &type, &format,
                         &count, &after, &data) == Success &&
      data) {
    auto* atoms = reinterpret_cast<Atom*>(data);
    for (unsigned long i = 0; i < count; ++i) {
      if (atoms[i] == A("_NET_WM_STATE_MAXIMIZED_VERT")) vert = true;
      if (atoms[i] == A("_NET_WM_STATE_MAXIMIZED_HORZ")) horz = true;
      if (atoms[i] == A("_NET_WM_STATE_HIDDEN")) hidden = true;
    }
  }
  if (data) XFree(data);
  if (HasWindowManager()) input::StateChanged(h, vert && horz, hidden);
}

void X11Backend::SyncKeys(unsigned int state, bool left_changed, bool left_down) {
  bool left = left_changed ? left_down : (state & Button1Mask);
  input::SyncKeyState(state & ShiftMask, state & ControlMask, state & Mod1Mask, left,
                      state & Button3Mask);
}

void X11Backend::OnKey(XKeyEvent& e, Hwnd h) {
  Native* n = Find(h);
  KeySym sym = XLookupKeysym(&e, 0);
  int vk = VirtualKeyFromKeysym(sym);
  bool down = e.type == KeyPress;
  if (vk) input::Key(vk, down);
  if (!down) return;
  std::string text;
  KeySym ignored;
  if (XIC xic = n ? ime_.Context(n->xid) : nullptr) {
    // What the input method commits can be long.
    std::vector<char> buffer(256);
    Status status = 0;
    int length = Xutf8LookupString(xic, &e, buffer.data(), static_cast<int>(buffer.size()),
                                   &ignored, &status);
    if (status == XBufferOverflow) {
      buffer.resize(static_cast<size_t>(length) + 1);
      length = Xutf8LookupString(xic, &e, buffer.data(), static_cast<int>(buffer.size()), &ignored,
                                 &status);
    }
    if ((status == XLookupChars || status == XLookupBoth) && length > 0)
      text.assign(buffer.data(), static_cast<size_t>(length));
  } else {
    char buffer[64];
    int length = XLookupString(&e, buffer, sizeof buffer, &ignored, nullptr);
    for (int i = 0; i < length; ++i) {
      auto c = static_cast<unsigned char>(buffer[i]);
      if (c < 0x80) text += static_cast<char>(c);  // the ASCII part of Latin-1
    }
  }
  if (!text.empty()) input::Text(text);
}

Hwnd X11Backend::OursAt(int x_root, int y_root) {
  // Down the tree from the root (through a window manager's frames) to the deepest window
  // under the point.
  Window from = root_, child = 0;
  int x, y;
  for (int depth = 0; depth < 8; ++depth) {
    if (!XTranslateCoordinates(display_, root_, from, x_root, y_root, &x, &y, &child) || !child)
      return 0;
    if (Hwnd h = HwndOf(child)) return h;
    from = child;
  }
  return 0;
}

void X11Backend::OnButton(XButtonEvent& e, Hwnd h) {
  bool down = e.type == ButtonPress;
  last_input_time_ = e.time;
  if (MoveResizeButton(e)) return;
  // A press belongs to the window it landed on, even under a grab of ours.
  Hwnd over = OursAt(e.x_root, e.y_root);
  bool wheel = e.button == Button4 || e.button == Button5;
  if (down && !wheel && grabs_.ChainOpen() && !grabs_.InChain(over)) {
    // A press outside the open menus ends them: the menu loses the activation to the window
    // pressed (0 for another program or the desktop), and the grabs go.
    grabs_.EndChain();
    ApplyGrabs();
    input::Activate(over);
    // Another program's press was taken by the grab and cannot be handed on; ours goes on to
    // the window as usual, which comes to the front.
    if (!over) return;
    Activate(over);
  }
  if (!over) over = h;
  const PointI at = LogicalPoint(over, e.x_root, e.y_root);
  if (wheel) {
    if (down) input::PointerWheel(over, e.button == Button4 ? 120 : -120, at.x, at.y);
  } else if (e.button == Button1 || e.button == Button3) {
    input::PointerButton(over, e.button == Button1 ? 1 : 3, down, at.x, at.y);
  }
}

void X11Backend::Placed(Hwnd h, Native* n, RectI r) {
  if (r.width() != n->rect.width() || r.height() != n->rect.height()) {
    ResizeStore(*n, r.width(), r.height());
  }
  n->rect = r;
  input::Configure(h, LogicalRect(r));
}

void X11Backend::PlacedNow(Hwnd h, Native* n) {
  // A manager that took the window into a frame may move the frame without telling the
  // window (it need not when the place is the one asked for): where it is now is the truth.
  int x = 0, y = 0;
  Window child;
  if (XTranslateCoordinates(display_, n->xid, root_, 0, 0, &x, &y, &child) &&
      (x != n->rect.left || y != n->rect.top))
    Placed(h, n, {x, y, x + n->rect.width(), y + n->rect.height()});
}

void X11Backend::ProcessEvent(XEvent& e) {
  if (e.type == KeyPress || e.type == KeyRelease) {
    XIC xic = ime_.Context(e.xany.window);
    if (xic && XFilterEvent(&e, None)) return;
  } else if (XFilterEvent(&e, None)) {
    return;
  }
  if (clipboard_.Handle(e)) return;
  if (xsettings_.Handle(e)) {
    FollowScale();
    return;
  }
  if (e.type == MappingNotify) {
    XRefreshKeyboardMapping(&e.xmapping);
    return;
  }
  Hwnd h = HwndOf(e.xany.window);
  Native* n = Find(h);
  if (!n) return;
  switch (e.type) {
    case Expose:
      if (e.xexpose.count == 0) PlacedNow(h, n);
      if (DisplayScale() == 1) {
        input::Exposed(h, {e.xexpose.x, e.xexpose.y, e.xexpose.x + e.xexpose.width,
                           e.xexpose.y + e.xexpose.height});
      } else {
        // The logical pixels that cover the exposed device pixels.
        const gfx::DeviceGrid grid = gfx::DeviceGrid::OfScale(DisplayScale());
        input::Exposed(h, {grid.LogicalX(e.xexpose.x), grid.LogicalY(e.xexpose.y),
                           grid.LogicalX(e.xexpose.x + e.xexpose.width - 1) + 1,
                           grid.LogicalY(e.xexpose.y + e.xexpose.height - 1) + 1});
      }
      break;
    case MapNotify:
      PlacedNow(h, n);
      grabs_.SetViewable(h, true);
      ApplyGrabs();
      if (n->focus_when_mapped) {
        n->focus_when_mapped = false;
        if (!HasWindowManager() && !grabs_.InChain(h))
          XSetInputFocus(display_, n->xid, RevertToParent, CurrentTime);
      }
      break;
    case UnmapNotify:
      grabs_.SetViewable(h, false);
      break;
    case ConfigureNotify: {
      int x = e.xconfigure.x, y = e.xconfigure.y;
      // A window manager's own ConfigureNotify gives the place on the screen (it may come
      // before the manager's frame has got there). The server's is relative to the parent,
      // which may be such a frame: ask where the window is now.
      if (!e.xconfigure.send_event) {
        Window child;
        XTranslateCoordinates(display_, n->xid, root_, 0, 0, &x, &y, &child);
      }
      Placed(h, n, {x, y, x + e.xconfigure.width, y + e.xconfigure.height});
      break;
    }
    case MotionNotify: {
      SyncKeys(e.xmotion.state, false, false);
      if (MoveResizeMotion(e.xmotion)) break;
      // Under a grab of ours the pointer may be over no window of ours at all.
      bool inside = e.xmotion.x >= 0 && e.xmotion.y >= 0 && e.xmotion.x < n->rect.width() &&
                    e.xmotion.y < n->rect.height();
      const PointI at = LogicalPoint(h, e.xmotion.x_root, e.xmotion.y_root);
      input::PointerMotion(inside ? h : 0, at.x, at.y);
      break;
    }
    case ButtonPress:
    case ButtonRelease:
      OnButton(e.xbutton, h);
      break;
    case EnterNotify: {
      const PointI at = LogicalPoint(h, e.xcrossing.x_root, e.xcrossing.y_root);
      input::PointerMotion(h, at.x, at.y);
      break;
    }
    case LeaveNotify:
      MoveResizeCrossing(e.xcrossing);
      if (e.xcrossing.mode == NotifyNormal) input::PointerLeft(h);
      break;
    case KeyPress:
    case KeyRelease:
      last_input_time_ = e.xkey.time;
      OnKey(e.xkey, h);
      break;
    case FocusIn:
      if (e.xfocus.mode == NotifyGrab || e.xfocus.mode == NotifyUngrab) break;
      ime_.SetFocus(n->xid, true);
      // While menus are open they hold the keyboard: the focus says nothing about activation
      // then (and a late focus event must not close them).
      if (!grabs_.ChainOpen()) input::Activate(h);
      break;
    case FocusOut: {
      if (e.xfocus.mode == NotifyGrab || e.xfocus.mode == NotifyUngrab) break;
      ime_.SetFocus(n->xid, false);
      if (grabs_.ChainOpen()) break;
      // Focus that moves to another window of ours arrives as its FocusIn; otherwise the
      // program is no longer active.
      XEvent next;
      if (XCheckTypedEvent(display_, FocusIn, &next)) {
        ProcessEvent(next);
      } else {
        input::Activate(0);
      }
      break;
    }
    case ClientMessage:
      if (static_cast<Atom>(e.xclient.data.l[0]) == A("WM_DELETE_WINDOW")) input::CloseRequest(h);
      break;
    case PropertyNotify:
      if (e.xproperty.atom == A("_NET_WM_STATE")) ReadWmState(h, *n);
      break;
    default:
      break;
  }
}

}  // namespace lw::ws::x11

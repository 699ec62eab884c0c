// Moving and resizing a window with the pointer: the toolkit asks for it when the left button
// goes down on a caption or a border (WM_NCLBUTTONDOWN, SC_MOVE, SC_SIZE).
//
// Under a window manager the manager does it (_NET_WM_MOVERESIZE), but only once the press has
// become a drag: the pointer moved past the drag threshold with the button still down. The
// manager needs the pointer to itself, so the press's own grab is let go first; and a press that
// comes up where it went down stays a click, which the manager never sees (handed over at once,
// the manager would start a move the release has already ended, and wait for the next press to
// end it, swallowing that press).
//
// Without a window manager the window follows the pointer here until the button comes up.
#include <cstdlib>
#include <optional>

#include "ui/core/window/window_system.h"
#include "ui/core/window/x11_backend_internal.h"

namespace lw::ws::x11 {
namespace {

// _NET_WM_MOVERESIZE directions.
constexpr long kMove = 8;
constexpr long kCancel = 11;

// How far the pointer moves, in either direction, before a press becomes a drag (the
// system's drag rectangle of the design: SM_CXDRAG, SM_CYDRAG).
constexpr int kDragThreshold = 4;

long NetDirection(int edge) {
  switch (edge) {
    case WMSZ_TOPLEFT:
      return 0;
    case WMSZ_TOP:
      return 1;
    case WMSZ_TOPRIGHT:
      return 2;
    case WMSZ_RIGHT:
      return 3;
    case WMSZ_BOTTOMRIGHT:
      return 4;
    case WMSZ_BOTTOM:
      return 5;
    case WMSZ_BOTTOMLEFT:
      return 6;
    case WMSZ_LEFT:
      return 7;
    default:
      return kMove;
  }
}

bool PastThreshold(PointI from, PointI to) {
  return std::abs(to.x - from.x) > kDragThreshold || std::abs(to.y - from.y) > kDragThreshold;
}

// The window's rectangle `r` after the pointer moved by (dx, dy) holding `edge` (0: moving).
RectI Dragged(RectI r, int edge, int dx, int dy) {
  if (edge == 0) return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
  if (edge == WMSZ_LEFT || edge == WMSZ_TOPLEFT || edge == WMSZ_BOTTOMLEFT) r.left += dx;
  if (edge == WMSZ_RIGHT || edge == WMSZ_TOPRIGHT || edge == WMSZ_BOTTOMRIGHT) r.right += dx;
  if (edge == WMSZ_TOP || edge == WMSZ_TOPLEFT || edge == WMSZ_TOPRIGHT) r.top += dy;
  if (edge == WMSZ_BOTTOM || edge == WMSZ_BOTTOMLEFT || edge == WMSZ_BOTTOMRIGHT) r.bottom += dy;
  return r;
}

}  // namespace

void X11Backend::MoveByDrag(Hwnd h, RectI r, int edge, PointI from, PointI to) {
  // In the display's pixels; the window system is told the logical place.
  r = Dragged(r, edge, to.x - from.x, to.y - from.y);
  if (r.width() > ToNative(20) && r.height() > ToNative(20)) MoveWindow(h, LogicalRect(r));
}

void X11Backend::BeginMoveResize(Hwnd h, int edge) {
  Native* n = Find(h);
  if (!n) return;
  // The message comes after its press has been taken from the queue, maybe after its release
  // too: only a press the server still holds down moves anything.
  Window root, child;
  int x = 0, y = 0, wx, wy;
  unsigned int mask = 0;
  if (!XQueryPointer(display_, root_, &root, &child, &x, &y, &wx, &wy, &mask)) return;
  if (!(mask & Button1Mask)) {
    // The press has come up already: a click moves nothing, a drag as quick as that moves the
    // window all the same, by the distance to where it came up.
    std::optional<PointI> released = QueuedRelease();
    if (released && PastThreshold(press_at_, *released))
      MoveByDrag(h, n->rect, edge, press_at_, *released);
    return;
  }
  if (HasWindowManager()) {
    wm_move_ = {h, edge, press_at_, n->rect, false};
    // The pointer may have gone far already while the press waited in the queue.
    if (PastThreshold(press_at_, {x, y})) HandOverMoveResize();
    return;
  }
  drag_ = {h, edge, press_at_, n->rect};
  grabs_.BeginDrag(h);
  ApplyGrabs();
}

std::optional<PointI> X11Backend::QueuedRelease() {
  if (release_seen_) return release_at_;
  // Not taken in yet, but here: the server sent it before it answered that the button is up.
  std::optional<PointI> found;
  for (const XEvent& e : deferred_) {
    if (!found && e.type == ButtonRelease && e.xbutton.button == Button1)
      found = PointI{e.xbutton.x_root, e.xbutton.y_root};
  }
  // The predicate sees every queued event in order and takes none of them.
  auto look = [](Display*, XEvent* e, XPointer arg) -> Bool {
    auto* out = reinterpret_cast<std::optional<PointI>*>(arg);
    if (!*out && e->type == ButtonRelease && e->xbutton.button == Button1)
      *out = PointI{e->xbutton.x_root, e->xbutton.y_root};
    return False;
  };
  XEvent unused;
  if (!found) XCheckIfEvent(display_, &unused, look, reinterpret_cast<XPointer>(&found));
  return found;
}

void X11Backend::SendMoveResize(Window xid, PointI at, long direction) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = xid;
  e.xclient.message_type = A("_NET_WM_MOVERESIZE");
  e.xclient.format = 32;
  e.xclient.data.l[0] = at.x;
  e.xclient.data.l[1] = at.y;
  e.xclient.data.l[2] = direction;
  e.xclient.data.l[3] = Button1;
  e.xclient.data.l[4] = 1;  // a normal program
  XSendEvent(display_, root_, False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
  XFlush(display_);
}

void X11Backend::HandOverMoveResize() {
  Native* n = Find(wm_move_.hwnd);
  if (!n) {
    wm_move_ = {};
    return;
  }
  wm_move_.handed = true;
  // The manager grabs the pointer itself: no grab of ours may stand in its way, not even the
  // one the server made for the press.
  grabs_.YieldPointer();
  ApplyGrabs();
  XUngrabPointer(display_, CurrentTime);
  // From where the press was, so that the window keeps its place under the pointer.
  SendMoveResize(n->xid, wm_move_.start, NetDirection(wm_move_.edge));
}

bool X11Backend::MoveResizeMotion(const XMotionEvent& e) {
  if (wm_move_.hwnd && !wm_move_.handed && (e.state & Button1Mask) &&
      PastThreshold(wm_move_.start, {e.x_root, e.y_root})) {
    HandOverMoveResize();
  }
  if (!drag_.hwnd) return false;
  MoveByDrag(drag_.hwnd, drag_.rect, drag_.edge, drag_.start, {e.x_root, e.y_root});
  return true;
}

void X11Backend::MoveResizeCrossing(const XCrossingEvent& e) {
  // The pointer left for a grab: the manager has taken it, and the release goes to the
  // manager, which ends the move. A release that still comes here is no part of it.
  if (e.type == LeaveNotify && e.mode == NotifyGrab && wm_move_.handed) wm_move_ = {};
}

bool X11Backend::MoveResizeButton(const XButtonEvent& e) {
  if (e.button != Button1) return drag_.hwnd != 0;
  if (e.type == ButtonPress) {
    press_at_ = {e.x_root, e.y_root};
    release_seen_ = false;
    // A move the manager did has ended by now.
    wm_move_ = {};
  } else {
    release_at_ = {e.x_root, e.y_root};
    release_seen_ = true;
    if (wm_move_.hwnd && wm_move_.handed) {
      // The button came up before the manager took the pointer: it would wait for a release
      // that has gone, moving the window until the next press. It stops, and the window goes
      // where the drag ended.
      if (Native* n = Find(wm_move_.hwnd)) {
        SendMoveResize(n->xid, release_at_, kCancel);
        MoveByDrag(wm_move_.hwnd, wm_move_.rect, wm_move_.edge, wm_move_.start, release_at_);
      }
    }
    // Otherwise the press came up before it became a drag: a click.
    wm_move_ = {};
  }
  if (!drag_.hwnd) return false;
  if (e.type == ButtonRelease) {
    drag_.hwnd = 0;
    grabs_.EndDrag();
    ApplyGrabs();
    SyncKeys(e.state, true, false);
  }
  return true;
}

}  // namespace lw::ws::x11

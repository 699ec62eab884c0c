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

bool PastThreshold(PointI from, int x, int y) {
  return std::abs(x - from.x) > kDragThreshold || std::abs(y - from.y) > kDragThreshold;
}

}  // namespace

void X11Backend::BeginMoveResize(Hwnd h, int edge) {
  Native* n = Find(h);
  if (!n) return;
  // The message comes after its press has been taken from the queue, maybe after its release
  // too: only a press the server still holds down moves anything.
  Window root, child;
  int x = 0, y = 0, wx, wy;
  unsigned int mask = 0;
  if (!XQueryPointer(display_, root_, &root, &child, &x, &y, &wx, &wy, &mask) ||
      !(mask & Button1Mask)) {
    return;
  }
  if (HasWindowManager()) {
    wm_move_ = {h, edge, press_at_, false};
    // The pointer may have gone far already while the press waited in the queue.
    if (PastThreshold(press_at_, x, y)) HandOverMoveResize();
    return;
  }
  drag_ = {h, edge, press_at_, n->rect};
  grabs_.BeginDrag(h);
  ApplyGrabs();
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
      PastThreshold(wm_move_.start, e.x_root, e.y_root)) {
    HandOverMoveResize();
  }
  if (!drag_.hwnd) return false;
  const int dx = e.x_root - drag_.start.x, dy = e.y_root - drag_.start.y;
  RectI r = drag_.rect;
  const int edge = drag_.edge;
  if (edge == 0) {
    r = {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
  } else {
    if (edge == WMSZ_LEFT || edge == WMSZ_TOPLEFT || edge == WMSZ_BOTTOMLEFT) r.left += dx;
    if (edge == WMSZ_RIGHT || edge == WMSZ_TOPRIGHT || edge == WMSZ_BOTTOMRIGHT) r.right += dx;
    if (edge == WMSZ_TOP || edge == WMSZ_TOPLEFT || edge == WMSZ_TOPRIGHT) r.top += dy;
    if (edge == WMSZ_BOTTOM || edge == WMSZ_BOTTOMLEFT || edge == WMSZ_BOTTOMRIGHT) r.bottom += dy;
  }
  if (r.width() > 20 && r.height() > 20) MoveWindow(drag_.hwnd, r);
  return true;
}

bool X11Backend::MoveResizeButton(const XButtonEvent& e) {
  if (e.button != Button1) return drag_.hwnd != 0;
  if (e.type == ButtonPress) {
    press_at_ = {e.x_root, e.y_root};
    // A move the manager did has ended by now.
    wm_move_ = {};
  } else if (wm_move_.hwnd) {
    // Still ours: the press came up before it became a drag, a click; or it came up before
    // the manager took the pointer, which then waits for a release that has gone.
    if (wm_move_.handed) {
      if (Native* n = Find(wm_move_.hwnd)) SendMoveResize(n->xid, {e.x_root, e.y_root}, kCancel);
    }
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

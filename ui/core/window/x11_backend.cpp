/*
 * Runs the window-system backend on an X server through Xlib. Each core window (Hwnd) gets an X
 * window, which is tracked in windows_ and by_xid_, and whose type, hints, state and icons are
 * written as window-manager properties. The core works in logical pixels, so NativeRect,
 * LogicalRect and LogicalPoint convert through scale_; the scale is read once at construction and
 * followed later by FollowScale. Keyboard and pointer grabs are kept in grabs_, and most calls
 * that change what a window may receive end with ApplyGrabs. When a window manager runs, state
 * changes are asked of it with client messages; without one, the backend maps, unmaps, raises and
 * focuses windows itself.
 */
#include "ui/core/window/x11_backend.h"

#include <X11/Xatom.h>
#include <X11/cursorfont.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <cstring>

#include "ui/core/window/display_scale.h"
#include "ui/core/window/window_system.h"
#include "ui/core/window/x11_backend_internal.h"

namespace lw::ws {
namespace x11 {
namespace {

// Any id not listed falls back to the plain arrow, so SetCursor always has a shape to create.
unsigned int FontCursorFor(int id) {
  switch (id) {
    case 32513:
      return XC_xterm;
    case 32642:
      return XC_bottom_right_corner;  // north-west to south-east
    case 32643:
      return XC_bottom_left_corner;  // north-east to south-west
    case 32644:
      return XC_sb_h_double_arrow;
    case 32645:
      return XC_sb_v_double_arrow;
    case 32649:
      return XC_hand2;
    default:
      return XC_left_ptr;
  }
}

// Another program's request that fails (a window that went away meanwhile, a focus change on
// a window not yet viewable) is nothing to end the program for.
int IgnoreXError(Display*, XErrorEvent*) {
  return 0;
}

}  // namespace

// connection_ is declared first, so it is built first and destroyed last, after every member that
// still uses the display. The eventfd is nonblocking, so Wake's write never stalls the caller.
X11Backend::X11Backend(Display* d)
    : connection_{d, eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)},
      display_(d),
      screen_(DefaultScreen(d)),
      root_(RootWindow(d, screen_)),
      thread_(std::this_thread::get_id()),
      wake_fd_(connection_.wake_fd),
      ime_(d),
      clipboard_(d, root_),
      grabs_(d),
      xsettings_(d, screen_) {
  // Per-pixel alpha needs a 32-bit visual and a compositing manager to show it.
  std::string cm = "_NET_WM_CM_S" + std::to_string(screen_);
  // Compositing counts as present when this screen's _NET_WM_CM_S selection has an owner. Only
  // then is a 32-bit TrueColor visual looked for; otherwise argb_visual_ stays null and windows
  // take their parent's visual.
  composited_ = XGetSelectionOwner(d, A(cm.c_str())) != None;
  XVisualInfo vi;
  if (composited_ && XMatchVisualInfo(d, screen_, 32, TrueColor, &vi)) {
    argb_visual_ = vi.visual;
    argb_colormap_ = XCreateColormap(d, root_, vi.visual, AllocNone);
  }
  // Runs after xsettings_ is built, since ReadScale reads Xft/DPI from it.
  scale_ = ReadScale();
}

double X11Backend::ReadScale() {
  // A value that ScaleFromText rejects is ignored and the DPI sources are tried. Only a value it
  // accepts sets scale_overridden_, which makes FollowScale ignore every later DPI change.
  if (const char* text = std::getenv(kScaleVariable)) {
    if (std::optional<double> scale = ScaleFromText(text)) {
      scale_overridden_ = true;
      return *scale;
    }
  }
  if (const double dpi = xsettings_.XftDpi(); dpi > 0) {
    if (std::optional<double> scale = ScaleFromDpi(dpi)) return *scale;
  }
  // What xrdb loaded: at most 1 MiB of resource lines.
  Atom type;
  int format;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::optional<double> scale;
  // Only 8-bit string data is parsed. A missing property, another format, or text with no Xft.dpi
  // leaves scale empty, and 1 is returned.
  if (XGetWindowProperty(display_, root_, XA_RESOURCE_MANAGER, 0, 1 << 18, False, XA_STRING, &type,
                         &format, &count, &after, &data) == Success &&
      data && format == 8) {
    if (auto dpi = XftDpiFromResources(std::string_view(reinterpret_cast<char*>(data), count)))
      scale = ScaleFromDpi(*dpi);
  }
  if (data) XFree(data);
  return scale.value_or(1);
}

void X11Backend::FollowScale() {
  const double dpi = xsettings_.XftDpi();
  // Nothing happens when the new DPI gives the scale already in use, so repeated settings
  // notifications move no windows.
  if (scale_overridden_ || dpi <= 0) return;
  const std::optional<double> scale = ScaleFromDpi(dpi);
  if (!scale || *scale == DisplayScale()) return;
  // Logical rects must be taken before scale_ changes, because LogicalRect divides by the current
  // scale. A window 200 native pixels wide at scale 2 is 100 logical; at a new scale of 1.5,
  // MoveNative then makes it 150 native.
  std::vector<std::pair<Hwnd, RectI>> logical;
  for (const auto& [h, n] : windows_)
    logical.emplace_back(h, LogicalRect(n.rect));
  scale_.store(*scale, std::memory_order_relaxed);
  for (const auto& [h, rect] : logical)
    MoveNative(h, rect);
  // Input is told only after every window has been moved, so each handler sees all windows at the
  // new scale.
  for (const auto& [h, rect] : logical)
    input::ScaleChanged(h);
}

RectI X11Backend::NativeRect(const RectI& r) const {
  // The width and height are scaled on their own and added to the scaled left and top, so two
  // rects of the same logical size get the same native size wherever they sit.
  const int left = ToNative(r.left), top = ToNative(r.top);
  return {left, top, left + ToNative(r.width()), top + ToNative(r.height())};
}

RectI X11Backend::LogicalRect(const RectI& r) const {
  const int left = ToLogical(r.left), top = ToLogical(r.top);
  return {left, top, left + ToLogical(r.width()), top + ToLogical(r.height())};
}

PointI X11Backend::LogicalPoint(Hwnd over, int x_root, int y_root) {
  const double scale = DisplayScale();
  // At scale 1, root coordinates pass through unchanged.
  if (scale == 1) return {x_root, y_root};
  const gfx::DeviceGrid grid = gfx::DeviceGrid::OfScale(scale);
  // Over a known window, the offset inside it goes through the device grid and is added to the
  // window's logical origin. With no such window (over 0, as CursorPos passes), the whole root
  // coordinate goes through the grid.
  if (Native* n = Find(over)) {
    return {ToLogical(n->rect.left) + grid.LogicalX(x_root - n->rect.left),
            ToLogical(n->rect.top) + grid.LogicalY(y_root - n->rect.top)};
  }
  return {grid.LogicalX(x_root), grid.LogicalY(y_root)};
}

X11Backend::~X11Backend() {
  // Each window is taken from the input method before its X window is destroyed. XSync then waits
  // until the server has handled all of this, before connection_ closes the display after this
  // body.
  for (auto& [h, n] : windows_) {
    ime_.Remove(n.xid);
    XDestroyWindow(display_, n.xid);
    FreeStore(n);
  }
  for (auto& [id, c] : cursors_)
    XFreeCursor(display_, c);
  XUngrabPointer(display_, CurrentTime);
  XUngrabKeyboard(display_, CurrentTime);
  XSync(display_, False);
}

// Asked each time rather than cached, so a manager that starts or stops later is seen.
bool X11Backend::HasWindowManager() {
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  bool found = false;
  if (XGetWindowProperty(display_, root_, A("_NET_SUPPORTING_WM_CHECK"), 0, 1, False, XA_WINDOW,
                         &type, &format, &count, &after, &data) == Success &&
      data && count == 1) {
    found = *reinterpret_cast<Window*>(data) != 0;
  }
  if (data) XFree(data);
  return found;
}

bool X11Backend::IsManaged(Native& n) {
  // A window manager marks the windows it has taken in with WM_STATE.
  int count = 0;
  Atom* props = XListProperties(display_, n.xid, &count);
  bool managed = false;
  for (int i = 0; i < count; ++i)
    managed |= props[i] == A("WM_STATE");
  if (props) XFree(props);
  // Both must hold: the window carries WM_STATE, and a manager is running now.
  return managed && HasWindowManager();
}

void X11Backend::Wake(std::thread::id thread) {
  // Only a wake for the display's thread is acted on; other thread ids are ignored. The write adds
  // 1 to the eventfd counter. Its result can be dropped because it fails only when the counter is
  // already nonzero, which leaves the descriptor readable anyway.
  if (thread != thread_) return;
  uint64_t one = 1;
  ssize_t ignored = write(wake_fd_, &one, sizeof one);
  (void)ignored;
}

void X11Backend::CreateNative(Hwnd h, const NativeWindowInfo& info) {
  // A call from another thread leaves no Native for h, so every later call that looks h up does
  // nothing.
  if (!OnDisplayThread()) return;  // windows live on the display's thread
  Native n;
  n.argb = argb_visual_ != nullptr;
  n.layered = info.ex_style & WS_EX_LAYERED;
  n.rect = NativeRect(info.rect);
  n.style = info.style;
  n.ex_style = info.ex_style;
  n.owner = info.owner;
  n.tooltip = info.class_name == "tooltips_class32";
  XSetWindowAttributes a{};
  unsigned long mask = CWEventMask | CWBorderPixel | CWBackPixel;
  a.event_mask = kEventMask;
  a.border_pixel = 0;
  a.background_pixel = 0;
  int depth = CopyFromParent;
  Visual* visual = CopyFromParent;
  // A visual unlike the root's needs its own colormap and an explicit border pixel; without them X
  // refuses to create the window. This is why CWBorderPixel is always in the mask.
  if (n.argb) {
    a.colormap = argb_colormap_;
    mask |= CWColormap;
    depth = 32;
    visual = argb_visual_;
  }
  // X rejects windows of zero size, so each side is at least 1.
  int w = std::max(1, n.rect.width()), ht = std::max(1, n.rect.height());
  n.xid = XCreateWindow(display_, root_, n.rect.left, n.rect.top, w, ht, 0, depth, InputOutput,
                        visual, mask, &a);
  // What the window manager needs to know.
  XClassHint cls{const_cast<char*>("harvester"), const_cast<char*>(info.class_name.c_str())};
  XSetClassHint(display_, n.xid, &cls);
  Atom protocols[] = {A("WM_DELETE_WINDOW")};
  // With WM_DELETE_WINDOW listed, the manager asks the window to close with a client message
  // instead of ending the connection.
  XSetWMProtocols(display_, n.xid, protocols, 1);
  // Menus and tooltips never take the focus from the manager: a menu takes the keyboard by
  // itself when it is activated, a tooltip never.
  XWMHints* wm_hints = XAllocWMHints();
  wm_hints->flags = InputHint;
  // An input hint of False tells the manager not to give the window focus when it is clicked.
  wm_hints->input = (info.ex_style & WS_EX_TOOLWINDOW) || n.tooltip ? False : True;
  XSetWMHints(display_, n.xid, wm_hints);
  XFree(wm_hints);
  long pid = getpid();
  XChangeProperty(display_, n.xid, A("_NET_WM_PID"), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(&pid), 1);
  XSizeHints* hints = XAllocSizeHints();
  hints->flags = USPosition | USSize | PPosition | PSize;
  hints->x = n.rect.left;
  hints->y = n.rect.top;
  hints->width = w;
  hints->height = ht;
  XSetWMNormalHints(display_, n.xid, hints);
  XFree(hints);
  if (info.owner) {
    if (Native* o = Find(info.owner)) XSetTransientForHint(display_, n.xid, o->xid);
  }
  // Tool windows are menus (and tooltips): the manager stacks, decorates and lists them so.
  Atom type = n.tooltip                            ? A("_NET_WM_WINDOW_TYPE_TOOLTIP")
              : (info.ex_style & WS_EX_TOOLWINDOW) ? A("_NET_WM_WINDOW_TYPE_POPUP_MENU")
                                                   : A("_NET_WM_WINDOW_TYPE_NORMAL");
  XChangeProperty(display_, n.xid, A("_NET_WM_WINDOW_TYPE"), XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(&type), 1);
  WriteNetWmState(n);
  // Typed text goes through the input method; menus and tooltips take none.
  if (!(info.ex_style & WS_EX_TOOLWINDOW) && !n.tooltip) ime_.Add(n.xid, kEventMask);
  // A tooltip never counts as a menu for grabs, even when its style would make it one.
  grabs_.Add(h, n.xid, n.owner,
             !n.tooltip && X11Grabs::IsMenuStyle(info.style, info.ex_style, n.owner != 0));
  ResizeStore(n, w, ht);
  // Both maps are filled only once the X window and its store exist, and by_xid_ lets events find
  // their Hwnd. SetStyles, SetTitle and SetIcons come after the insert because they look h up and
  // would otherwise do nothing.
  by_xid_[n.xid] = h;
  windows_[h] = std::move(n);
  SetStyles(h, info.style, info.ex_style);
  SetTitle(h, info.title_utf8);
  if (!info.icons.empty()) SetIcons(h, info.icons);
}

void X11Backend::DestroyNative(Hwnd h) {
  // The window leaves the input method and grabs first, then the X window and store go. A drag or
  // manager move still naming h is cleared so later pointer events do not act on a dead window.
  // The record is erased last, since n points into it.
  Native* n = Find(h);
  if (!n) return;
  ime_.Remove(n->xid);
  grabs_.Remove(h);
  by_xid_.erase(n->xid);
  XDestroyWindow(display_, n->xid);
  FreeStore(*n);
  if (drag_.hwnd == h) drag_.hwnd = 0;
  if (wm_move_.hwnd == h) wm_move_ = {};
  windows_.erase(h);
  ApplyGrabs();  // a parent menu takes the keyboard back, or nothing stays grabbed
}

void X11Backend::ShowNative(Hwnd h, bool visible, bool activate) {
  Native* n = Find(h);
  if (!n) return;
  // The window is mapped or withdrawn only on a real change of visibility.
  if (visible && !n->mapped) {
    n->focus_when_mapped = activate;
    // A manager drops the state of a window it lets go: say it again.
    WriteNetWmState(*n);
    XMapRaised(display_, n->xid);
    n->mapped = true;
  } else if (!visible && n->mapped) {
    // Withdrawing rather than only unmapping makes the manager let the window go. iconic_unmapped
    // is cleared because the window is now hidden rather than minimized by this backend.
    XWithdrawWindow(display_, n->xid, screen_);
    n->mapped = false;
    n->iconic_unmapped = false;
    grabs_.SetViewable(h, false);
    grabs_.Hidden(h);
  }
  // Runs even when visibility did not change, so showing a visible window with activate still
  // makes it the active one for grabs.
  if (visible && activate) grabs_.Activated(h);
  ApplyGrabs();
}

void X11Backend::MoveNative(Hwnd h, const RectI& logical) {
  Native* n = Find(h);
  if (!n) return;
  const RectI rect = NativeRect(logical);
  int w = std::max(1, rect.width()), ht = std::max(1, rect.height());
  // The store is resized only when the native size changes, so a pure move keeps its pixels.
  if (rect.width() != n->rect.width() || rect.height() != n->rect.height()) {
    ResizeStore(*n, w, ht);
  }
  n->rect = rect;
  XMoveResizeWindow(display_, n->xid, rect.left, rect.top, w, ht);
  // Flushed at once, since no reply is waited for that would send the request.
  XFlush(display_);
}

void X11Backend::SetTitle(Hwnd h, const std::string& utf8) {
  Native* n = Find(h);
  if (!n) return;
  Atom utf8_string = A("UTF8_STRING");
  auto* bytes = reinterpret_cast<const unsigned char*>(utf8.c_str());
  int length = static_cast<int>(utf8.size());
  // The same UTF-8 bytes go into both properties, so managers that read only WM_NAME also see the
  // title.
  XChangeProperty(display_, n->xid, A("_NET_WM_NAME"), utf8_string, 8, PropModeReplace, bytes,
                  length);
  XChangeProperty(display_, n->xid, XA_WM_NAME, utf8_string, 8, PropModeReplace, bytes, length);
}

void X11Backend::SetIcons(Hwnd h, const std::vector<gfx::Bitmap>& icons) {
  Native* n = Find(h);
  if (!n) return;
  // CARDINAL data is a long per value: width, height, then straight ARGB pixels.
  std::vector<long> data;
  // Two icons of 16×16 and 32×32 give 2 + 256 + 2 + 1024 = 1284 values. Xlib takes format-32 data
  // as an array of long, whatever size long has. An icon of 0×0 still adds its two size values, so
  // data is empty only for an empty list.
  for (const gfx::Bitmap& icon : icons) {
    data.push_back(icon.Width());
    data.push_back(icon.Height());
    for (int y = 0; y < icon.Height(); ++y) {
      for (int x = 0; x < icon.Width(); ++x)
        data.push_back(static_cast<long>(icon.GetPixel(x, y)));
    }
  }
  if (data.empty()) return;
  XChangeProperty(display_, n->xid, A("_NET_WM_ICON"), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(data.data()), static_cast<int>(data.size()));
}

void X11Backend::SendNetWmState(Native& n, bool add, Atom a, Atom b) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = n.xid;
  e.xclient.message_type = A("_NET_WM_STATE");
  e.xclient.format = 32;
  // 1 adds the states and 0 removes them. l[3] = 1 marks a normal application as the source. b = 0
  // names no second state.
  e.xclient.data.l[0] = add ? 1 : 0;
  e.xclient.data.l[1] = static_cast<long>(a);
  e.xclient.data.l[2] = static_cast<long>(b);
  e.xclient.data.l[3] = 1;
  // Sent to the root with the substructure masks, where the manager listens for such requests.
  XSendEvent(display_, root_, False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
}

void X11Backend::WriteNetWmState(Native& n) {
  // The whole property is rebuilt from the style flags with PropModeReplace, so any state a
  // manager added before is not kept. A normal window that is not topmost gets an empty list.
  std::vector<Atom> states;
  if ((n.ex_style & WS_EX_TOOLWINDOW) || n.tooltip) {
    states.push_back(A("_NET_WM_STATE_SKIP_TASKBAR"));
    states.push_back(A("_NET_WM_STATE_SKIP_PAGER"));
  }
  if (n.ex_style & WS_EX_TOPMOST) states.push_back(A("_NET_WM_STATE_ABOVE"));
  XChangeProperty(display_, n.xid, A("_NET_WM_STATE"), XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(states.data()), static_cast<int>(states.size()));
}

void X11Backend::SetTopmost(Hwnd h, bool topmost) {
  Native* n = Find(h);
  if (!n) return;
  // ex_style is updated first, so both this call and a later ShowNative write the new flag.
  n->ex_style = topmost ? n->ex_style | WS_EX_TOPMOST : n->ex_style & ~WS_EX_TOPMOST;
  if (n->mapped && IsManaged(*n)) {
    // A managed window's state belongs to the manager: ask it.
    SendNetWmState(*n, topmost, A("_NET_WM_STATE_ABOVE"));
  } else {
    // Not managed (yet): the property itself says it, for a manager to read when it takes
    // the window in, and without one the window goes up at once.
    WriteNetWmState(*n);
    if (topmost) XRaiseWindow(display_, n->xid);
  }
  XFlush(display_);
}

void X11Backend::SetState(Hwnd h, bool zoomed, bool iconic) {
  Native* n = Find(h);
  // Does nothing for unmapped windows. Iconic takes precedence over zoomed. Restoring a window
  // this backend unmapped only maps it again, and zoomed is not applied in that call. Maximizing
  // is only asked of a manager, so without one zoomed changes nothing here.
  if (!n || !n->mapped) return;
  if (iconic) {
    if (HasWindowManager()) {
      XIconifyWindow(display_, n->xid, screen_);
    } else if (!n->iconic_unmapped) {
      // Nobody to ask: an iconic window is one that is not on the screen.
      XUnmapWindow(display_, n->xid);
      n->iconic_unmapped = true;
    }
  } else if (n->iconic_unmapped) {
    XMapRaised(display_, n->xid);
    n->iconic_unmapped = false;
  } else if (IsManaged(*n)) {
    SendNetWmState(*n, zoomed, A("_NET_WM_STATE_MAXIMIZED_VERT"),
                   A("_NET_WM_STATE_MAXIMIZED_HORZ"));
  }
  XFlush(display_);
}

void X11Backend::SetStyles(Hwnd h, uint32_t style, uint32_t ex_style) {
  Native* n = Find(h);
  if (!n) return;
  n->style = style;
  n->ex_style = ex_style;
  n->layered = ex_style & WS_EX_LAYERED;
  grabs_.SetMenuStyle(h, !n->tooltip && X11Grabs::IsMenuStyle(style, ex_style, n->owner != 0));
  // The toolkit draws its own frame: a popup window gets no decorations from the manager.
  struct {
    unsigned long flags, functions, decorations;
    long input_mode;
    unsigned long status;
  } motif{2, 0, (style & WS_POPUP) ? 0ul : 1ul, 0, 0};
  XChangeProperty(display_, n->xid, A("_MOTIF_WM_HINTS"), A("_MOTIF_WM_HINTS"), 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(&motif), 5);
}

void X11Backend::SetMinSize(Hwnd h, int width, int height) {
  Native* n = Find(h);
  // A width or height of zero or less is ignored. The hints are rewritten with PMinSize and
  // without the PPosition and PSize set at creation. The minimum is given in native pixels.
  if (!n || width <= 0 || height <= 0) return;
  XSizeHints* hints = XAllocSizeHints();
  hints->flags = USPosition | USSize | PMinSize;
  hints->x = n->rect.left;
  hints->y = n->rect.top;
  hints->width = n->rect.width();
  hints->height = n->rect.height();
  hints->min_width = ToNative(width);
  hints->min_height = ToNative(height);
  XSetWMNormalHints(display_, n->xid, hints);
  XFree(hints);
}

void X11Backend::Activate(Hwnd h) {
  Native* n = Find(h);
  if (!n) return;
  // Grab state is updated before the raise and the focus change, so the window's grabs are in
  // place when focus arrives.
  grabs_.Activated(h);
  ApplyGrabs();
  XRaiseWindow(display_, n->xid);
  if (grabs_.InChain(h)) {
    // A menu window works through its grabs: the keyboard focus stays where it is, and
    // goes back there unchanged when the menu closes.
  } else if (HasWindowManager()) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = n->xid;
    e.xclient.message_type = A("_NET_ACTIVE_WINDOW");
    e.xclient.format = 32;
    e.xclient.data.l[0] = 2;  // as a pager would: the user asked for it
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(display_, root_, False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
  } else if (n->mapped) {
    XSetInputFocus(display_, n->xid, RevertToParent, CurrentTime);
  } else {
    n->focus_when_mapped = true;
  }
  XFlush(display_);
}

void X11Backend::SetCursor(Hwnd over, int id) {
  Native* n = Find(over);
  if (!n) return;
  auto it = cursors_.find(id);
  // One X cursor is created per id and kept in cursors_ until the destructor frees it. Different
  // ids with the same shape each get their own cursor.
  if (it == cursors_.end())
    it = cursors_.emplace(id, XCreateFontCursor(display_, FontCursorFor(id))).first;
  XDefineCursor(display_, n->xid, it->second);
  XFlush(display_);
}

void X11Backend::SetCapture(Hwnd h) {
  // Unknown windows are ignored, so capture never names a window this backend does not hold.
  if (!Find(h)) return;
  grabs_.SetCapture(h);
  ApplyGrabs();
}

void X11Backend::ReleaseCapture() {
  grabs_.ReleaseCapture();
  ApplyGrabs();  // an open menu keeps the pointer
}

std::optional<PointI> X11Backend::CursorPos() {
  if (!OnDisplayThread()) return std::nullopt;
  Window r, child;
  int rx, ry, wx, wy;
  unsigned int mask;
  // XQueryPointer returns False when the pointer is on another screen, and then no position is
  // reported.
  if (!XQueryPointer(display_, root_, &r, &child, &rx, &ry, &wx, &wy, &mask)) return std::nullopt;
  return LogicalPoint(0, rx, ry);
}

void X11Backend::SetCaretPos(Hwnd h, PointI at) {
  // The input method places its windows relative to ours.
  // The input method places its windows relative to ours, in the display's pixels.
  if (Native* n = Find(h)) {
    const gfx::DeviceGrid grid = gfx::DeviceGrid::OfScale(DisplayScale());
    // The caret's logical position becomes an offset from the window's logical origin, put on the
    // device grid.
    ime_.SetSpot(n->xid, grid.EdgeX(at.x - ToLogical(n->rect.left)),
                 grid.EdgeY(at.y - ToLogical(n->rect.top)));
  }
}

void X11Backend::SetImeEnabled(Hwnd h, bool on) {
  if (Native* n = Find(h)) ime_.SetEnabled(n->xid, on);
}

bool X11Backend::SetClipboardText(const std::string& utf8) {
  if (!OnDisplayThread()) return false;
  // The ownership time is the time of the last input, and CurrentTime before any input has been
  // seen.
  return clipboard_.Set(utf8, last_input_time_);
}

std::optional<std::string> X11Backend::GetClipboardText() {
  if (!OnDisplayThread()) return std::nullopt;
  // What comes meanwhile is served after the read, in order.
  return clipboard_.Get([this](XEvent& e) { deferred_.push_back(e); });
}

RectI X11Backend::WorkArea() {
  // The whole screen is the fallback. Off the display thread it is returned without asking the
  // server.
  RectI area{0, 0, DisplayWidth(display_, screen_), DisplayHeight(display_, screen_)};
  if (!OnDisplayThread()) return area;
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display_, root_, A("_NET_WORKAREA"), 0, 4, False, XA_CARDINAL, &type,
                         &format, &count, &after, &data) == Success &&
      data && count >= 4) {
    // Only the first four values are used: x, y, width and height of the first desktop. For
    // example 0, 30, 1920, 1050 gives {0, 30, 1920, 1080}.
    auto* v = reinterpret_cast<long*>(data);
    area = {static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[0] + v[2]),
            static_cast<int>(v[1] + v[3])};
  }
  if (data) XFree(data);
  return LogicalRect(area);
}

}  // namespace x11

bool UseX11WindowSystem(std::string* error) {
  return UseX11WindowSystem(nullptr, error);
}

bool UseX11WindowSystem(Display* opened, std::string* error) {
  if (HasBackend()) {
    // The caller's display now belongs to the backend, so it is closed even on refusal.
    if (opened) XCloseDisplay(opened);
    if (error) *error = "a window system is installed already";
    return false;
  }
  // Committed text is read as UTF-8 whatever the environment's locale.
  const char* locale = std::setlocale(LC_CTYPE, "");
  // Falls back to C.UTF-8 when the environment's locale cannot be set or Xlib does not support it.
  if (!locale || !XSupportsLocale()) std::setlocale(LC_CTYPE, "C.UTF-8");
  XSetLocaleModifiers("");  // the input method named by $XMODIFIERS
  // Installed for the whole process before the display opens, so errors from the first requests
  // are already ignored.
  XSetErrorHandler(&x11::IgnoreXError);
  Display* d = opened ? opened : XOpenDisplay(nullptr);
  if (!d) {
    if (error) {
      const char* name = std::getenv("DISPLAY");
      *error = std::string("cannot open the X display ") + (name ? name : "(DISPLAY is not set)");
    }
    return false;
  }
  return InstallBackend(std::make_unique<x11::X11Backend>(d));
}

}  // namespace lw::ws

// Window classes, windows and their properties: creating and destroying, styles, showing,
// placing, texts, icons, regions, painting requests and the z-order.
#include <algorithm>
#include <cstdlib>
#include <mutex>

#include "base/codepage.h"
#include "ui/core/window/backend.h"
#include "ui/core/window/window_core_internal.h"
#include "ui/core/window/window_system.h"

namespace lw::ws {
using namespace detail;

// --- Classes and windows --------------------------------------------------------------------

bool RegisterClass(const WindowClassInfo& info) {
  // An empty name or one already registered is refused, so the first registration of a name wins;
  // a later one with the same name returns false and leaves the stored info unchanged.
  Core& c = C();
  std::lock_guard<std::mutex> lock(c.mutex);
  if (info.name.empty() || c.classes.count(info.name)) return false;
  c.classes[info.name] = info;
  return true;
}

bool IsClassRegistered(std::string_view name) {
  std::lock_guard<std::mutex> lock(C().mutex);
  return C().classes.find(name) != C().classes.end();
}

Hwnd CreateWindow(const CreateParams& p) {
  Core& c = C();
  Hwnd h;
  NativeWindowInfo info;
  Backend* backend;
  {
    std::lock_guard<std::mutex> lock(c.mutex);
    auto cls = c.classes.find(p.class_name);
    // With no installed backend or an unknown class, this returns handle 0 before anything is
    // recorded.
    if (!c.backend || cls == c.classes.end()) return 0;
    auto w = std::make_unique<WindowRec>();
    // Handles grow by 4 from next_id. With the starting value 0x1000, the first window gets 0x1004
    // and the next gets 0x1008.
    h = w->id = c.next_id += 4;
    w->class_name = p.class_name;
    w->proc = cls->second.proc;
    w->class_style = cls->second.style;
    w->class_cursor = cls->second.cursor;
    w->icons = cls->second.icons;
    // WS_VISIBLE is kept out of the stored style because the visible flag holds that state and
    // GetStyle adds the bit back; the requested visibility is acted on by ShowWindow after
    // WM_CREATE.
    w->style = p.style & ~WS_VISIBLE;
    w->ex_style = p.ex_style;
    w->rect = w->restore_rect = p.rect;
    w->text = p.title;
    // An owner that is not a live window is dropped to 0, so the owner field only links to a
    // recorded window.
    w->owner = Find(c, p.owner) ? p.owner : 0;
    // The creating thread becomes the window's thread: its queue receives the window's posted
    // messages, and only that thread destroys or shows the window.
    w->thread = std::this_thread::get_id();
    // The native info carries the title passed through GbkToUtf8Text, while the record keeps the
    // text as given.
    info = {w->class_name,          w->style, w->ex_style, w->rect,
            GbkToUtf8Text(p.title), w->owner, w->icons};
    c.windows[h] = std::move(w);
    c.zorder.push_back(h);
    // Makes sure the creating thread has a queue, because PostLocked fails for a window whose
    // thread has none.
    QueueLocked(c);
    backend = c.backend.get();
  }
  // The backend and WM_CREATE are called with the lock released, so handlers can call functions
  // that take the same lock.
  backend->CreateNative(h, info);
  CallProc(h, WM_CREATE, 0, 0);
  if (p.style & WS_VISIBLE) ShowWindow(h, SW_SHOW);
  return h;
}

bool DestroyWindow(Hwnd h) {
  Core& c = C();
  if (!IsWindow(h)) return false;
  // Only its own thread destroys a window: another thread asks it to.
  if (GetWindowThread(h) != std::this_thread::get_id())
    return SendMessage(h, kDestroyRequest, 0, 0) != 0;
  // Owned windows are collected under the lock, then destroyed one by one with it released. The
  // destroying flag stops ActivateOwnerOf from making this window active again while its owned
  // windows go.
  std::vector<Hwnd> owned;
  {
    std::lock_guard<std::mutex> lock(c.mutex);
    if (WindowRec* w = Find(c, h)) w->destroying = true;
    for (auto& [id, w] : c.windows) {
      if (w->owner == h) owned.push_back(id);
    }
  }
  for (Hwnd o : owned)
    DestroyWindow(o);
  bool was_active;
  Hwnd owner;
  {
    std::lock_guard<std::mutex> lock(c.mutex);
    WindowRec* w = Find(c, h);
    // If the record vanished while the owned windows were being destroyed, nothing more is done
    // and false is returned.
    if (!w) return false;
    owner = w->owner;
    // Capture, focus, activation, hover tracking and the caret are cleared, so later input is not
    // routed to this handle.
    w->visible = false;
    if (c.capture == h) c.capture = 0;
    if (c.focus == h) c.focus = 0;
    was_active = c.active == h;
    if (was_active) c.active = 0;
    if (c.leave_tracked == h) c.leave_tracked = 0;
    if (c.pointer_over == h) c.pointer_over = 0;
    if (c.caret_hwnd == h) c.caret_hwnd = 0;
  }
  // Activation passes to the owner before WM_DESTROY is sent, and only when this window was the
  // active one.
  if (was_active) ActivateOwnerOf(h, owner);
  CallProc(h, WM_DESTROY, 0, 0);
  Backend* backend;
  {
    std::lock_guard<std::mutex> lock(c.mutex);
    WindowRec* w = Find(c, h);
    // WM_DESTROY may already have removed the record; the destroy still counts as done.
    if (!w) return true;
    // The window's timers live in its thread's queue and are removed here, so NextMessage yields
    // no WM_TIMER for the dead handle.
    auto q = c.queues.find(w->thread);
    if (q != c.queues.end()) {
      auto& timers = q->second->timers;
      timers.erase(
          std::remove_if(timers.begin(), timers.end(), [h](const Timer& t) { return t.hwnd == h; }),
          timers.end());
    }
    c.windows.erase(h);
    c.zorder.erase(std::remove(c.zorder.begin(), c.zorder.end(), h), c.zorder.end());
    backend = c.backend.get();
  }
  // Native teardown comes last and runs outside the lock.
  if (backend) backend->DestroyNative(h);
  return true;
}

std::thread::id GetWindowThread(Hwnd h) {
  std::lock_guard<std::mutex> lock(C().mutex);
  WindowRec* w = Find(C(), h);
  // A default-constructed id, which represents no thread, is returned when the window is gone.
  return w ? w->thread : std::thread::id();
}

bool IsWindow(Hwnd h) {
  std::lock_guard<std::mutex> lock(C().mutex);
  return Find(C(), h) != nullptr;
}

Hwnd GetOwner(Hwnd h) {
  std::lock_guard<std::mutex> lock(C().mutex);
  WindowRec* w = Find(C(), h);
  return w ? w->owner : 0;
}

WindowProc GetWindowProc(Hwnd h) {
  std::lock_guard<std::mutex> lock(C().mutex);
  WindowRec* w = Find(C(), h);
  return w ? w->proc : WindowProc();
}

// Returns the previous procedure so a caller can chain to it through CallWindowProc; an empty
// result can also mean there is no such window.
WindowProc SetWindowProc(Hwnd h, WindowProc proc) {
  std::lock_guard<std::mutex> lock(C().mutex);
  WindowRec* w = Find(C(), h);
  if (!w) return {};
  WindowProc old = std::move(w->proc);
  w->proc = std::move(proc);
  return old;
}

LResult CallWindowProc(const WindowProc& proc, Hwnd h, Message m, WParam w, LParam l) {
  // An empty procedure falls back to DefWindowProc.
  return proc ? proc(h, m, w, l) : DefWindowProc(h, m, w, l);
}

LResult DefWindowProc(Hwnd h, Message m, WParam w, LParam l) {
  switch (m) {
    case WM_CLOSE:
      // By default WM_CLOSE destroys the window; a procedure that wants to keep the window handles
      // WM_CLOSE itself.
      DestroyWindow(h);
      return 0;
    case WM_SETTEXT: {
      std::lock_guard<std::mutex> lock(C().mutex);
      WindowRec* rec = Find(C(), h);
      if (!rec) return 0;
      // lParam is a NUL-terminated char string, and 0 means empty text. The text is copied into
      // the record, so the caller's buffer only has to last for the call.
      rec->text = l ? reinterpret_cast<const char*>(l) : "";
      if (C().backend) C().backend->SetTitle(h, GbkToUtf8Text(rec->text));
      return 1;
    }
    case WM_PAINT:
      // Clears the invalid area without drawing, so a window with no WM_PAINT handler stops
      // getting WM_PAINT from NextMessage.
      BeginPaint(h);
      EndPaint(h);
      return 0;
    case WM_SETCURSOR: {
      int cursor;
      {
        std::lock_guard<std::mutex> lock(C().mutex);
        WindowRec* rec = Find(C(), h);
        if (!rec) return 0;
        // The cursor comes from the class; it is read under the lock, and SetCursor is called
        // after the lock is released.
        cursor = rec->class_cursor;
      }
      SetCursor(cursor);
      return 1;
    }
    case WM_SYSCOMMAND:
      // The low four bits are masked off for matching. SC_SIZE passes those bits to
      // BeginMoveResize, while SC_MOVE passes 0.
      switch (w & 0xFFF0) {
        case SC_MINIMIZE:
          ShowWindow(h, SW_MINIMIZE);
          return 0;
        case SC_MAXIMIZE:
          ShowWindow(h, SW_MAXIMIZE);
          return 0;
        case SC_RESTORE:
          ShowWindow(h, SW_RESTORE);
          return 0;
        case SC_CLOSE:
          // SC_CLOSE posts WM_CLOSE instead of calling it, so the close runs from the window's
          // queue after the current message.
          PostMessage(h, WM_CLOSE, 0, 0);
          return 0;
        case SC_MOVE:
          if (auto* b = CurrentBackend()) b->BeginMoveResize(h, 0);
          return 0;
        case SC_SIZE:
          if (auto* b = CurrentBackend()) b->BeginMoveResize(h, static_cast<int>(w & 0xF));
          return 0;
      }
      return 0;
    case WM_NCLBUTTONDOWN:
      // A press on the caption starts a native move, unless the window is maximised.
      if (w == HTCAPTION && !IsZoomed(h)) {
        if (auto* b = CurrentBackend()) b->BeginMoveResize(h, 0);
      }
      return 0;
    case WM_NCACTIVATE:
      return 1;
    default:
      return 0;
  }
}

uint32_t GetStyle(Hwnd h) {
  std::lock_guard<std::mutex> lock(C().mutex);
  WindowRec* w = Find(C(), h);
  // The stored style never carries the visible, maximise or minimise bits, so they are rebuilt
  // from the flags. For example, a visible maximised window with stored style S reads as S |
  // WS_VISIBLE | WS_MAXIMIZE.
  return w ? w->style | (w->visible ? WS_VISIBLE : 0) | (w->zoomed ? WS_MAXIMIZE : 0) |
                 (w->iconic ? WS_MINIMIZE : 0)
           : 0;
}

uint32_t GetExStyle(Hwnd h) {
  std::lock_guard<std::mutex> lock(C().mutex);
  WindowRec* w = Find(C(), h);
  return w ? w->ex_style : 0;
}

void SetStyle(Hwnd h, uint32_t style) {
  // The backend shows a window only on the window's own thread.
  if (!OnOwnThread(h)) return OnWindowThread(h, [&] { SetStyle(h, style); });
  Backend* b;
  uint32_t ex;
  {
    std::lock_guard<std::mutex> lock(C().mutex);
    WindowRec* w = Find(C(), h);
    if (!w) return;
    // The stored copy drops the visible, maximise and minimise bits because the flags own that
    // state; the backend still gets the style exactly as passed.
    w->style = style & ~(WS_VISIBLE | WS_MAXIMIZE | WS_MINIMIZE);
    ex = w->ex_style;
    b = C().backend.get();
  }
  if (b) b->SetStyles(h, style, ex);
  Deliver(h, WM_STYLECHANGED, static_cast<WParam>(-16), 0);
}

void SetExStyle(Hwnd h, uint32_t ex_style) {
  // The backend shows a window only on the window's own thread.
  if (!OnOwnThread(h)) return OnWindowThread(h, [&] { SetExStyle(h, ex_style); });
  Backend* b;
  uint32_t style;
  bool topmost_changed;
  {
    std::lock_guard<std::mutex> lock(C().mutex);
    WindowRec* w = Find(C(), h);
    if (!w) return;
    // The XOR isolates the changed bits: only a flip of WS_EX_TOPMOST calls SetTopmost, and other
    // changes go through SetStyles alone.
    topmost_changed = (w->ex_style ^ ex_style) & WS_EX_TOPMOST;
    w->ex_style = ex_style;
    style = w->style;
    b = C().backend.get();
  }
  if (b) {
    b->SetStyles(h, style, ex_style);
    if (topmost_changed) b->SetTopmost(h, ex_style & WS_EX_TOPMOST);
  }
  Deliver(h, WM_STYLECHANGED, static_cast<WParam>(-20), 0);
}

bool ShowWindow(Hwnd h, int command) {
  // The backend shows a window only on the window's own thread.
  if (!OnOwnThread(h)) return OnWindowThread(h, [&] { return ShowWindow(h, command); });
  Core& c = C();
  bool was_visible, zoomed, iconic, activate = false, deactivated = false;
  Hwnd owner = 0;
  RectI rect;
  Backend* b;
  bool size_changed = false;
  PointI centre;
  {
    std::lock_guard<std::mutex> lock(c.mutex);
    WindowRec* w = Find(c, h);
    if (!w || !c.backend) return false;
    b = c.backend.get();
    was_visible = w->visible;
    // The centre of the current rectangle picks the work area. For example, rect {100,100,500,400}
    // gives centre (300,250).
    centre = {(w->rect.left + w->rect.right) / 2, (w->rect.top + w->rect.bottom) / 2};
  }
  // The window's size limits, asked before it is shown or maximised: on its monitor.
  MinMaxInfo mm;
  RectI work = GetWorkArea(centre);
  mm.max_size = {work.width(), work.height()};
  mm.max_position = {work.left, work.top};
  mm.max_track_size = {work.width(), work.height()};
  // The procedure may change mm. min_track_size goes to the backend, and max_position and max_size
  // set the maximised rectangle. Hiding skips this query.
  if (command != SW_HIDE) CallProc(h, WM_GETMINMAXINFO, 0, reinterpret_cast<LParam>(&mm));
  {
    std::lock_guard<std::mutex> lock(c.mutex);
    WindowRec* w = Find(c, h);
    // The window may have been destroyed while the procedure ran with the lock released.
    if (!w) return false;
    RectI before = w->rect;
    switch (command) {
      case SW_HIDE:
        w->visible = false;
        deactivated = c.active == h;
        if (deactivated) c.active = 0;
        owner = w->owner;
        break;
      case SW_MAXIMIZE:
        // Only the first maximise saves the restore rectangle, so maximising twice does not
        // overwrite it with the maximised one.
        if (!w->zoomed) w->restore_rect = w->rect;
        w->zoomed = true;
        w->iconic = false;
        w->visible = true;
        // With max_position (0,0) and max_size (1920,1040), the rectangle becomes {0,0,1920,1040}.
        w->rect = {mm.max_position.x, mm.max_position.y, mm.max_position.x + mm.max_size.x,
                   mm.max_position.y + mm.max_size.y};
        activate = true;
        break;
      case SW_MINIMIZE:
      case SW_SHOWMINIMIZED:
        // Minimising keeps the rectangle and the zoomed flag, so a later restore returns to the
        // maximised or normal state the window had.
        w->iconic = true;
        w->visible = true;
        break;
      case SW_RESTORE:
      case SW_SHOWNORMAL:
        // A restore first undoes minimising; only a window that is not minimised leaves the
        // maximised state and takes back restore_rect.
        if (w->iconic) {
          w->iconic = false;
        } else if (w->zoomed) {
          w->zoomed = false;
          w->rect = w->restore_rect;
        }
        w->visible = true;
        activate = true;
        break;
      case SW_SHOWNOACTIVATE:
        w->visible = true;
        break;
      // Any command not named above shows and activates the window.
      default:  // SW_SHOW
        w->visible = true;
        activate = true;
    }
    // Every command that leaves the window visible raises it to the top of the z-order, including
    // SW_SHOWNOACTIVATE and minimising.
    if (w->visible) Raise(c, h);
    zoomed = w->zoomed;
    iconic = w->iconic;
    rect = w->rect;
    // A size message is due when the size changed, on minimising, or on restoring a window that
    // was already visible; SendSizeMessage then reports the resulting state.
    size_changed = before.width() != rect.width() || before.height() != rect.height() ||
                   command == SW_MINIMIZE || command == SW_SHOWMINIMIZED ||
                   ((command == SW_RESTORE || command == SW_SHOWNORMAL) && was_visible);
    // A showing command marks the whole area invalid unless an area is already pending, so
    // NextMessage yields WM_PAINT once the window is visible.
    if (command != SW_HIDE && !w->invalid) w->invalid = RectI{0, 0, rect.width(), rect.height()};
  }
  if (command != SW_HIDE) b->SetMinSize(h, mm.min_track_size.x, mm.min_track_size.y);
  b->SetState(h, zoomed, iconic);
  b->MoveNative(h, rect);
  bool visible = command != SW_HIDE;
  // WM_SHOWWINDOW is sent only when visibility actually flips.
  if (visible != was_visible) Deliver(h, WM_SHOWWINDOW, visible ? 1 : 0, 0);
  // The native window is activated only when the command activates and the window is not
  // minimised.
  b->ShowNative(h, visible, activate && !iconic);
  if (size_changed) SendSizeMessage(h);
  if (activate && !iconic) ActivateImpl(h);
  if (deactivated) ActivateOwnerOf(h, owner);
  // A minimised window is not left active, even if it was active before this call.
  if (iconic) {
    std::lock_guard<std::mutex> lock(c.mutex);
    if (c.active == h) c.active = 0;
  }
  // Returns whether the window was visible before the call, not whether the call succeeded.
  return was_visible;
}

bool IsWindowVisible(Hwnd h) {
  std::lock_guard<std::mutex> lock(C().mutex);
  WindowRec* w = Find(C(), h);
  return w && w->visible;
}

bool IsZoomed(Hwnd h) {
  std::lock_guard<std::mutex> lock(C().mutex);
  WindowRec* w = Find(C(), h);
  return w && w->zoomed;
}

bool IsIconic(Hwnd h) {
  std::lock_guard<std::mutex> lock(C().mutex);
  WindowRec* w = Find(C(), h);
  return w && w->iconic;
}

RectI GetWindowRect(Hwnd h) {
  std::lock_guard<std::mutex> lock(C().mutex);
  WindowRec* w = Find(C(), h);
  return w ? w->rect : RectI{};
}

bool MoveWindow(Hwnd h, const RectI& rect) {
  // The backend shows a window only on the window's own thread.
  if (!OnOwnThread(h)) return OnWindowThread(h, [&] { return MoveWindow(h, rect); });
  Backend* b;
  RectI before;
  {
    std::lock_guard<std::mutex> lock(C().mutex);
    WindowRec* w = Find(C(), h);
    if (!w || !C().backend) return false;
    before = w->rect;
    w->rect = rect;
    // While the window is maximised, the restore rectangle is kept, so a later restore returns to
    // the place it had before maximising.
    if (!w->zoomed) w->restore_rect = rect;
    // Only a size change invalidates the area and sends WM_SIZE. For example, moving {0,0,100,100}
    // to {10,20,110,120} keeps 100x100 and sends only WM_MOVE with (10,20).
    if (before.width() != rect.width() || before.height() != rect.height()) {
      w->invalid = RectI{0, 0, rect.width(), rect.height()};
    }
    b = C().backend.get();
  }
  b->MoveNative(h, rect);
  if (before.width() != rect.width() || before.height() != rect.height()) SendSizeMessage(h);
  if (before.left != rect.left || before.top != rect.top) {
    Deliver(h, WM_MOVE, 0, MakeLParam(rect.left, rect.top));
  }
  return true;
}

void SetTopmost(Hwnd h, bool topmost) {
  // This goes through SetExStyle, so the thread hop, the backend's topmost state and
  // WM_STYLECHANGED all follow.
  uint32_t ex = GetExStyle(h);
  ex = topmost ? ex | WS_EX_TOPMOST : ex & ~WS_EX_TOPMOST;
  SetExStyle(h, ex);
}

bool IsTopmost(Hwnd h) {
  return GetExStyle(h) & WS_EX_TOPMOST;
}

bool SetWindowText(Hwnd h, std::string_view text) {
  // The copy gives a NUL-terminated buffer, which a string_view need not provide, and it lives
  // until SendMessage returns.
  std::string copy(text);
  // The text reaches the record only through WM_SETTEXT, so a procedure that handles WM_SETTEXT
  // without calling DefWindowProc keeps the old text.
  return SendMessage(h, WM_SETTEXT, 0, reinterpret_cast<LParam>(copy.c_str())) != 0;
}

std::string GetWindowText(Hwnd h) {
  std::lock_guard<std::mutex> lock(C().mutex);
  WindowRec* w = Find(C(), h);
  return w ? w->text : std::string();
}

void SetWindowIcons(Hwnd h, const std::vector<gfx::Bitmap>& icons) {
  // The backend shows a window only on the window's own thread.
  if (!OnOwnThread(h)) return OnWindowThread(h, [&] { SetWindowIcons(h, icons); });
  Backend* b;
  {
    std::lock_guard<std::mutex> lock(C().mutex);
    WindowRec* w = Find(C(), h);
    if (!w) return;
    w->icons = icons;
    b = C().backend.get();
  }
  if (b) b->SetIcons(h, icons);
}

std::vector<gfx::Bitmap> GetWindowIcons(Hwnd h) {
  std::lock_guard<std::mutex> lock(C().mutex);
  WindowRec* w = Find(C(), h);
  return w ? w->icons : std::vector<gfx::Bitmap>();
}

void SetWindowRegion(Hwnd h, std::optional<gfx::Region> region) {
  // The backend shows a window only on the window's own thread.
  if (!OnOwnThread(h)) return OnWindowThread(h, [&] { SetWindowRegion(h, region); });
  Backend* b;
  {
    std::lock_guard<std::mutex> lock(C().mutex);
    WindowRec* w = Find(C(), h);
    if (!w) return;
    // nullopt removes the shape, and WindowFromPoint then hit-tests the full rectangle.
    w->region = region;
    b = C().backend.get();
  }
  if (b) b->SetRegion(h, region);
}

std::optional<gfx::Region> GetWindowRegion(Hwnd h) {
  std::lock_guard<std::mutex> lock(C().mutex);
  WindowRec* w = Find(C(), h);
  return w ? w->region : std::nullopt;
}

void InvalidateRect(Hwnd h, std::optional<RectI> rect) {
  Core& c = C();
  std::lock_guard<std::mutex> lock(c.mutex);
  WindowRec* w = Find(c, h);
  if (!w) return;
  // Coordinates are relative to the window, so no rect means {0,0,width,height}.
  RectI r = rect.value_or(RectI{0, 0, w->rect.width(), w->rect.height()});
  // A pending area widens to the bounding box of both. For example, {0,0,10,10} and {5,5,20,30}
  // become {0,0,20,30}.
  if (w->invalid) {
    r = {std::min(r.left, w->invalid->left), std::min(r.top, w->invalid->top),
         std::max(r.right, w->invalid->right), std::max(r.bottom, w->invalid->bottom)};
  }
  w->invalid = r;
  // Wakes the owning thread so a waiting NextMessage rescans and yields WM_PAINT if the window is
  // visible.
  WakeLocked(c, w->thread);
}

RectI BeginPaint(Hwnd h) {
  std::lock_guard<std::mutex> lock(C().mutex);
  WindowRec* w = Find(C(), h);
  if (!w) return {};
  // Returns the pending area and clears it, or an empty RectI when none was pending; EndPaint does
  // nothing, so the area is cleared here.
  RectI r = w->invalid.value_or(RectI{});
  w->invalid.reset();
  return r;
}

void EndPaint(Hwnd) {}

bool SetForegroundWindow(Hwnd h) {
  // The backend shows a window only on the window's own thread.
  if (!OnOwnThread(h)) return OnWindowThread(h, [&] { return SetForegroundWindow(h); });
  if (!IsWindow(h)) return false;
  // Core activation runs first, so the activation messages are delivered, and then the native
  // window is brought forward.
  ActivateImpl(h);
  if (Backend* b = CurrentBackend()) b->Activate(h);
  return true;
}

Hwnd GetForegroundWindow() {
  std::lock_guard<std::mutex> lock(C().mutex);
  return C().active;
}

Hwnd WindowFromPoint(int x, int y) {
  Core& c = C();
  std::lock_guard<std::mutex> lock(c.mutex);
  // Top-most windows first, then the others; later ones lie above earlier ones.
  for (int pass = 0; pass < 2; ++pass) {
    for (auto it = c.zorder.rbegin(); it != c.zorder.rend(); ++it) {
      WindowRec* w = Find(c, *it);
      // Hidden and minimised windows are skipped on both passes.
      if (!w || !w->visible || w->iconic) continue;
      if (bool(w->ex_style & WS_EX_TOPMOST) != (pass == 0)) continue;
      const RectI& r = w->rect;
      // Right and bottom edges are exclusive. In {0,0,100,50}, point (99,49) hits and (100,49)
      // does not.
      if (x < r.left || x >= r.right || y < r.top || y >= r.bottom) continue;
      // The region is tested in window coordinates at the pixel's centre. For example, screen
      // (110,205) in a window at (100,200) tests (10.5,5.5).
      if (w->region && !w->region->Contains(float(x - r.left) + 0.5f, float(y - r.top) + 0.5f))
        continue;
      return *it;
    }
  }
  return 0;
}

// --- Properties -----------------------------------------------------------------------------

bool SetProp(Hwnd h, std::string_view name, uintptr_t value) {
  std::lock_guard<std::mutex> lock(C().mutex);
  WindowRec* w = Find(C(), h);
  if (!w) return false;
  // Setting a name that already exists overwrites its value.
  w->props[std::string(name)] = value;
  return true;
}

uintptr_t GetProp(Hwnd h, std::string_view name) {
  std::lock_guard<std::mutex> lock(C().mutex);
  WindowRec* w = Find(C(), h);
  // 0 stands for both a missing window and a missing name, so a stored 0 cannot be told apart from
  // either.
  if (!w) return 0;
  auto it = w->props.find(name);
  return it == w->props.end() ? 0 : it->second;
}

uintptr_t RemoveProp(Hwnd h, std::string_view name) {
  std::lock_guard<std::mutex> lock(C().mutex);
  WindowRec* w = Find(C(), h);
  if (!w) return 0;
  auto it = w->props.find(name);
  if (it == w->props.end()) return 0;
  uintptr_t v = it->second;
  w->props.erase(it);
  return v;
}

}  // namespace lw::ws

// The X11 backend's own parts, shared by its files: the record of each native window and the
// backend class. Only the backend's files include this.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ui/core/window/backend.h"
#include "ui/core/window/x11_clipboard.h"
#include "ui/core/window/x11_grabs.h"
#include "ui/core/window/x11_input_method.h"
#include "ui/core/window/x11_xsettings.h"

namespace lw::ws::x11 {

inline constexpr long kEventMask = ExposureMask | StructureNotifyMask | ButtonPressMask |
                                   ButtonReleaseMask | PointerMotionMask | EnterWindowMask |
                                   LeaveWindowMask | KeyPressMask | KeyReleaseMask |
                                   FocusChangeMask | PropertyChangeMask;

struct Native {
  Window xid = 0;
  bool argb = false;
  bool layered = false;
  bool mapped = false;
  // Iconic with no window manager to do it: unmapped here, mapped again on a restore.
  bool iconic_unmapped = false;
  bool focus_when_mapped = false;
  bool tooltip = false;
  Hwnd owner = 0;
  RectI rect;
  uint32_t style = 0;
  uint32_t ex_style = 0;
  std::vector<uint32_t> pixels;  // what is put on the window, in the window's visual
  // The same pixels on the server, as the window's background: the server itself puts them on
  // the screen whenever the window is mapped or uncovered, so that a frame presented before
  // the window is mapped is what appears at once, and no part of it is ever black meanwhile.
  Pixmap store = 0;
  GC gc = 0;  // for drawing into the store
};

class X11Backend : public Backend {
 public:
  explicit X11Backend(Display* d);
  ~X11Backend() override;

  const char* Name() const override { return "x11"; }
  uint64_t Now() override {
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
  }
  bool WaitOnThisThread(uint64_t deadline) override;
  void Wake(std::thread::id thread) override;

  void CreateNative(Hwnd hwnd, const NativeWindowInfo& info) override;
  void DestroyNative(Hwnd hwnd) override;
  void ShowNative(Hwnd hwnd, bool visible, bool activate) override;
  void MoveNative(Hwnd hwnd, const RectI& rect) override;
  void SetTitle(Hwnd hwnd, const std::string& utf8) override;
  void SetIcons(Hwnd hwnd, const std::vector<gfx::Bitmap>& icons) override;
  void SetTopmost(Hwnd hwnd, bool topmost) override;
  void SetState(Hwnd hwnd, bool zoomed, bool iconic) override;
  void SetStyles(Hwnd hwnd, uint32_t style, uint32_t ex_style) override;
  void SetMinSize(Hwnd hwnd, int width, int height) override;
  void SetRegion(Hwnd hwnd, const std::optional<gfx::Region>& region) override;
  // A display shows about 60 frames a second.
  uint32_t RefreshInterval() override { return 16; }
  void Present(Hwnd hwnd, const gfx::Bitmap& frame, const RectI& rect, bool layered,
               uint8_t alpha) override;
  void BeginMoveResize(Hwnd hwnd, int edge) override;
  void Activate(Hwnd hwnd) override;
  void SetCursor(Hwnd over, int cursor_id) override;
  void SetCapture(Hwnd hwnd) override;
  void ReleaseCapture() override;
  std::optional<PointI> CursorPos() override;
  void SetCaretPos(Hwnd hwnd, PointI at) override;
  void SetImeEnabled(Hwnd hwnd, bool on) override;
  bool SetClipboardText(const std::string& utf8) override;
  std::optional<std::string> GetClipboardText() override;
  RectI WorkArea() override;
  uint32_t DoubleClickTime() override { return xsettings_.DoubleClickTime(); }
  // One scale for the display: read as the backend starts, and followed when the settings
  // manager's Xft/DPI changes (set on the display's thread, read by any thread).
  double Scale(Hwnd) override { return DisplayScale(); }

 private:
  bool OnDisplayThread() const { return std::this_thread::get_id() == thread_; }
  // The display's scale: the override, else Xft.dpi from the settings manager, else from the
  // X resources, else 1.
  double ReadScale();
  // The settings manager's Xft/DPI changed: each window keeps its logical place and size, is
  // shown at the new scale and told so. Not under the override.
  void FollowScale();
  // Between the core's logical pixels and the display's. A window's native rectangle is where
  // its logical one falls, its size the frame's; a point over a window is mapped on that
  // window's own grid, so that it lands in the control whose device pixels it is on.
  double DisplayScale() const { return scale_.load(std::memory_order_relaxed); }
  int ToNative(int v) const { return gfx::DeviceGrid::Round(v * DisplayScale()); }
  int ToLogical(int v) const { return gfx::DeviceGrid::Round(v / DisplayScale()); }
  RectI NativeRect(const RectI& r) const;
  RectI LogicalRect(const RectI& r) const;
  PointI LogicalPoint(Hwnd over, int x_root, int y_root);
  Native* Find(Hwnd h) {
    auto it = windows_.find(h);
    return it == windows_.end() ? nullptr : &it->second;
  }
  Hwnd HwndOf(Window xid) {
    auto it = by_xid_.find(xid);
    return it == by_xid_.end() ? 0 : it->second;
  }
  Atom A(const char* name) { return XInternAtom(display_, name, False); }
  bool HasWindowManager();
  bool IsManaged(Native& n);
  void SendNetWmState(Native& n, bool add, Atom a, Atom b = 0);
  void WriteNetWmState(Native& n);
  void ProcessEvent(XEvent& e);
  void OnButton(XButtonEvent& e, Hwnd h);
  // Takes in the window's place on the screen and its size.
  void Placed(Hwnd h, Native* n, RectI r);
  // Asks the server where the window is and takes that in when it has moved.
  void PlacedNow(Hwnd h, Native* n);
  void OnKey(XKeyEvent& e, Hwnd h);
  // The window's store at a new size, keeping what fits of the old content.
  void ResizeStore(Native& n, int width, int height);
  void FreeStore(Native& n);
  void ReadWmState(Hwnd h, Native& n);
  // Our window under a point of the screen (0: none of ours).
  Hwnd OursAt(int x_root, int y_root);
  void ApplyGrabs() { grabs_.Apply(Now()); }
  void ApplyAlphaShape(Native& n);
  // Puts a part of n.pixels into the store and onto the window.
  void PutPixels(Native& n, const RectI& area);
  // Moving and resizing with the pointer (x11_move_resize.cpp). A pointer event for a move or
  // resize under way: true when it belongs to the move done here and goes no further.
  bool MoveResizeMotion(const XMotionEvent& e);
  bool MoveResizeButton(const XButtonEvent& e);
  void MoveResizeCrossing(const XCrossingEvent& e);
  void HandOverMoveResize();
  // Where the last press came up, when its release has come (maybe still in the queue).
  std::optional<PointI> QueuedRelease();
  void SendMoveResize(Window xid, PointI at, long direction);
  // Where a drag from `from` to `to` (on the screen) holding `edge` puts the window `r`, unless
  // that leaves it too small to hold.
  void MoveByDrag(Hwnd h, RectI r, int edge, PointI from, PointI to);
  void SyncKeys(unsigned int state, bool left_changed, bool left_down);

  // Closes the display and the wake-up descriptor after everything that uses them is gone.
  struct Connection {
    Display* display;
    int wake_fd;
    ~Connection() {
      XCloseDisplay(display);
      close(wake_fd);
    }
  } connection_;
  Display* display_;
  int screen_;
  Window root_;
  std::thread::id thread_;
  int wake_fd_;
  Visual* argb_visual_ = nullptr;
  Colormap argb_colormap_ = 0;
  bool composited_ = false;
  X11InputMethod ime_;
  X11Clipboard clipboard_;
  X11Grabs grabs_;
  X11XSettings xsettings_;
  std::atomic<double> scale_{1};
  bool scale_overridden_ = false;
  // Events that came while the clipboard waited for another program, served next.
  std::deque<XEvent> deferred_;
  Time last_input_time_ = CurrentTime;
  std::map<Hwnd, Native> windows_;
  std::map<Window, Hwnd> by_xid_;
  std::map<int, Cursor> cursors_;
  // Where the left button last went down and came up, on the screen, and whether the release
  // of the last press has been taken in.
  PointI press_at_, release_at_;
  bool release_seen_ = true;
  // A move or resize done here when no window manager does it.
  struct Drag {
    Hwnd hwnd = 0;
    int edge = 0;
    PointI start;
    RectI rect;
  } drag_;
  // A move or resize for the window manager to do: waiting for the press to become a drag
  // (`handed` false), or asked for (true) until the button comes up.
  struct WmMoveResize {
    Hwnd hwnd = 0;
    int edge = 0;
    PointI start;
    RectI rect;  // the window's when the press came
    bool handed = false;
  } wm_move_;
};

}  // namespace lw::ws::x11

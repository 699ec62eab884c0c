// The native side of the window system on Windows (user32, imm32), behind a plain C++
// interface: nothing here includes <windows.h>, whose macros clash with the window system's own
// names. Every window of the toolkit gets one native window of the same place and size; the
// native windows only show frames and report what the user does, in native (physical) pixels
// of the screen. The Win32 backend turns those reports into the window system's input.
//
// Everything runs on the thread that made the NativeWindows object (the UI thread), except
// Wake, which any thread may call.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/core/gfx/geometry.h"

namespace lw::ws::win32 {

// The toolkit's identity of a window (the window system's handle); 0: none of ours.
using WindowId = uintptr_t;

// What the native windows report, on the UI thread, from within Wait (or from within a
// native modal loop). Coordinates are native pixels of the screen.
class NativeEvents {
 public:
  virtual ~NativeEvents() = default;
  // The pointer moved; `over` is our window under it (0: none of ours).
  virtual void PointerMotion(WindowId over, int x, int y) = 0;
  // Button 1 left, 3 right.
  virtual void PointerButton(WindowId over, int button, bool down, int x, int y) = 0;
  virtual void PointerWheel(WindowId over, int delta, int x, int y) = 0;
  // The pointer left `id` for a window that is none of ours.
  virtual void PointerLeft(WindowId id) = 0;
  virtual void Key(int vk, bool down) = 0;
  // Typed or committed text (UTF-8).
  virtual void Text(const std::string& utf8) = 0;
  // The system activated `id` (0: a window that is none of ours).
  virtual void Activated(WindowId id) = 0;
  virtual void SyncKeys(bool shift, bool control, bool alt, bool left, bool right) = 0;
  // The window is now at `rect` on the screen.
  virtual void Placed(WindowId id, const RectI& rect) = 0;
  virtual void CloseRequest(WindowId id) = 0;
  virtual void StateChanged(WindowId id, bool zoomed, bool iconic) = 0;
  // The window is on a monitor of another scale (dots per inch / 96) now; `suggested` is the
  // rectangle the system proposes for it there.
  virtual void ScaleChanged(WindowId id, double scale, const RectI& suggested) = 0;
  // A modal loop of the system runs (a move or a resize): the toolkit's own messages are due.
  virtual void ModalTick() = 0;
};

// How a native window looks and behaves.
struct NativeLook {
  bool tool_window = false;  // no taskbar button (menus, tooltips)
  bool tooltip = false;      // never activated, the pointer goes through it
  bool topmost = false;
  bool sizing = false;  // the system may resize it (a sizing frame of the toolkit's own)
  bool minimize_box = false;
  bool maximize_box = false;
  bool system_menu = false;
};

// An icon as straight-alpha 0xAARRGGBB pixels, row after row.
struct NativeIcon {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
};

class NativeWindows {
 public:
  // Registers the native window class. `error` says why it failed.
  static std::unique_ptr<NativeWindows> Open(NativeEvents* events, std::string* error);
  virtual ~NativeWindows() = default;

  // Waits until a native message or a Wake comes, or `timeout_ms` passes (negative: no limit),
  // then serves every native message that is there.
  virtual void Wait(int64_t timeout_ms) = 0;
  // Ends a Wait of the UI thread, from any thread.
  virtual void Wake() = 0;

  virtual bool Create(WindowId id, const RectI& rect, const NativeLook& look, WindowId owner,
                      const std::string& title_utf8) = 0;
  virtual void Destroy(WindowId id) = 0;
  virtual void Show(WindowId id, bool visible, bool activate) = 0;
  virtual void Move(WindowId id, const RectI& rect) = 0;
  virtual void SetTitle(WindowId id, const std::string& utf8) = 0;
  virtual void SetIcons(WindowId id, const std::vector<NativeIcon>& icons) = 0;
  virtual void SetLook(WindowId id, const NativeLook& look) = 0;
  virtual void SetState(WindowId id, bool zoomed, bool iconic) = 0;
  // The window's shape in window pixels (nullopt: its whole rectangle).
  virtual void SetShape(WindowId id, const std::optional<std::vector<RectI>>& rects) = 0;

  // The window's pixels: premultiplied ARGB, `width` × `height`, top-down, 4 bytes a pixel,
  // stride width × 4. Made (cleared) when the size differs from the last one asked for.
  // nullptr when the window is unknown or the pixels cannot be had.
  virtual uint32_t* Pixels(WindowId id, int width, int height) = 0;
  // Shows the pixels: `dirty` is the part that changed; `alpha` the window's own opacity.
  virtual void Update(WindowId id, const RectI& dirty, uint8_t alpha) = 0;

  // The system's own move (edge 0) or resize (a WMSZ_* edge) loop with the pointer; returns
  // when the button is up.
  virtual void MoveResizeLoop(WindowId id, int edge) = 0;
  virtual void Activate(WindowId id) = 0;
  virtual void SetCursor(WindowId id, int cursor_id) = 0;
  virtual void SetCapture(WindowId id) = 0;
  virtual void ReleaseCapture() = 0;
  virtual std::optional<std::pair<int, int>> CursorPos() = 0;

  // The input method: where its composition window opens (screen pixels), and whether typed
  // text of the window goes through it at all.
  virtual void SetImePosition(WindowId id, int x, int y) = 0;
  virtual void SetImeEnabled(WindowId id, bool on) = 0;

  // The scale (dots per inch / 96) of the monitor that shows most of `rect` (native pixels of
  // the screen): the monitor's own where the system tells each monitor's (Windows 8.1 on), the
  // system's otherwise.
  virtual double ScaleAt(const RectI& rect) = 0;

  // The native window of `id` (an HWND), 0 when none: for tests that look at it.
  virtual uintptr_t NativeHandle(WindowId id) = 0;
};

}  // namespace lw::ws::win32

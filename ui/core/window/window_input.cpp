// Mouse and keyboard: capture, cursor, leave tracking, key state and focus, and the input entry
// that the backends feed native events into.
#include <algorithm>
#include <cstdlib>
#include <mutex>

#include "base/codepage.h"
#include "ui/core/window/backend.h"
#include "ui/core/window/window_core_internal.h"
#include "ui/core/window/window_system.h"

namespace lw::ws {
using namespace detail;

// --- Mouse and keyboard ---------------------------------------------------------------------

Hwnd SetCapture(Hwnd h) {
  // A call from a thread other than the window's is carried out on the window's own thread, and
  // its answer is passed back to the caller.
  if (!OnOwnThread(h)) return OnWindowThread(h, [&] { return SetCapture(h); });
  Backend* b;
  Hwnd old;
  {
    std::lock_guard<std::mutex> lock(C().mutex);
    // An unknown window answers 0 and leaves the current capture in place.
    if (!Find(C(), h)) return 0;
    old = C().capture;
    C().capture = h;
    b = C().backend.get();
  }
  // The backend is called only after the lock is released.
  if (b) b->SetCapture(h);
  return old;
}

bool ReleaseCapture() {
  // The release runs on the thread that owns the capturing window; with no capture, or when
  // already on that thread, it runs here.
  if (Hwnd held = GetCapture(); held && !OnOwnThread(held)) {
    return RunOnWindowThread(held, [] { ReleaseCapture(); });
  }
  Core& c = C();
  Backend* b;
  Hwnd leave = 0;
  {
    std::lock_guard<std::mutex> lock(c.mutex);
    Hwnd was = c.capture;
    c.capture = 0;
    b = c.backend.get();
    // The pointer may have left the window while it held the capture.
    if (was && c.leave_tracked == was && c.pointer_over != was) {
      // Disarming the leave here keeps PointerMotion and PointerLeft from posting a second
      // WM_MOUSELEAVE for the same window.
      leave = was;
      c.leave_tracked = 0;
      PostLocked(c, Msg{leave, WM_MOUSELEAVE, 0, 0});
    }
  }
  if (b) b->ReleaseCapture();
  // Answers true even when nothing was captured.
  return true;
}

Hwnd GetCapture() {
  std::lock_guard<std::mutex> lock(C().mutex);
  return C().capture;
}

void SetCursor(int cursor_id) {
  {
    // The cursor belongs to the window it is over: that window's thread sets it.
    Hwnd over;
    {
      std::lock_guard<std::mutex> lock(C().mutex);
      // Capture wins over the window under the pointer, the same choice PointerMotion makes when
      // it routes mouse input.
      over = C().capture ? C().capture : C().pointer_over;
    }
    // With no window captured or under the pointer, the cursor is set from whatever thread calls.
    if (over && !OnOwnThread(over)) {
      RunOnWindowThread(over, [cursor_id] { SetCursor(cursor_id); });
      return;
    }
  }
  Backend* b;
  Hwnd over;
  {
    std::lock_guard<std::mutex> lock(C().mutex);
    // The id is recorded even when no backend is installed, so GetCursor still answers it.
    C().cursor_id = cursor_id;
    b = C().backend.get();
    over = C().capture ? C().capture : C().pointer_over;
  }
  if (b) b->SetCursor(over, cursor_id);
}

int GetCursor() {
  std::lock_guard<std::mutex> lock(C().mutex);
  return C().cursor_id;
}

PointI GetCursorPos() {
  Backend* b;
  {
    std::lock_guard<std::mutex> lock(C().mutex);
    b = C().backend.get();
  }
  if (b) {
    // A backend that cannot tell the position gives an empty optional, and then the last position
    // the input entry recorded is used.
    if (auto p = b->CursorPos()) return *p;
  }
  std::lock_guard<std::mutex> lock(C().mutex);
  return C().cursor;
}

bool TrackMouseLeave(Hwnd h) {
  Core& c = C();
  std::lock_guard<std::mutex> lock(c.mutex);
  if (!Find(c, h)) return false;
  // If the pointer is already outside h and h does not hold capture, the leave is posted at once
  // instead of being armed.
  if (c.pointer_over != h && c.capture != h) {
    PostLocked(c, Msg{h, WM_MOUSELEAVE, 0, 0});
    return true;
  }
  // Only one window is armed at a time: arming another replaces it.
  c.leave_tracked = h;
  return true;
}

int16_t GetKeyState(int vk) {
  std::lock_guard<std::mutex> lock(C().mutex);
  if (vk < 0 || vk > 255) return 0;
  // When InputKeyDown finds an answer in the input keys of the message being dispatched, that
  // answer wins; otherwise the live keys table is read.
  const bool down = InputKeyDown(t_input_keys, vk).value_or(C().keys[vk]);
  // Only the high bit is reported; the low bit stays 0.
  return down ? static_cast<int16_t>(0x8000) : 0;
}

Hwnd SetFocus(Hwnd h) {
  Hwnd old;
  {
    std::lock_guard<std::mutex> lock(C().mutex);
    // Focus 0 is allowed and clears the focus; an unknown window leaves the focus unchanged and
    // answers 0.
    if (h && !Find(C(), h)) return 0;
    old = C().focus;
    // Setting the same focus again sends no messages.
    if (old == h) return old;
    C().focus = h;
  }
  // Both messages are delivered after the lock is released. The old window gets WM_KILLFOCUS
  // naming the new one first, unless it was destroyed meanwhile; then the new one gets WM_SETFOCUS
  // naming the old.
  if (old && IsWindow(old)) Deliver(old, WM_KILLFOCUS, h, 0);
  if (h) Deliver(h, WM_SETFOCUS, old, 0);
  return old;
}

Hwnd GetFocus() {
  std::lock_guard<std::mutex> lock(C().mutex);
  return C().focus;
}

uint32_t DoubleClickTime() {
  std::lock_guard<std::mutex> lock(C().mutex);
  // The fallback is 500 ms with no backend, the same value PointerButton uses.
  return C().backend ? C().backend->DoubleClickTime() : 500;
}

// --- The input entry ------------------------------------------------------------------------

namespace input {

void PointerMotion(Hwnd over, int x, int y) {
  Core& c = C();
  std::lock_guard<std::mutex> lock(c.mutex);
  // A handle that is not ours, or was destroyed, counts as no window.
  if (over && !Find(c, over)) over = 0;
  c.cursor = {x, y};
  // An armed leave fires when the pointer is now over another window or none, unless the armed
  // window holds capture; in that case ReleaseCapture posts it later.
  if (c.leave_tracked && c.leave_tracked != over && c.capture != c.leave_tracked) {
    PostLocked(c, Msg{c.leave_tracked, WM_MOUSELEAVE, 0, 0});
    c.leave_tracked = 0;
  }
  c.pointer_over = over;
  // While a window holds capture, motion goes to it even when the pointer is elsewhere.
  Hwnd target = c.capture ? c.capture : over;
  WindowRec* w = Find(c, target);
  if (!w) return;
  // lparam is relative to the target's rectangle: a pointer at screen (110,220) over a window at
  // (100,200) gives (10,20).
  PostLocked(c, Msg{target, WM_MOUSEMOVE, KeyStateLocked(c),
                    MakeLParam(x - w->rect.left, y - w->rect.top)});
}

void PointerButton(Hwnd over, int button, bool down, int x, int y) {
  // Any button other than 1 and 3 is dropped before any state changes.
  if (button != 1 && button != 3) return;
  Core& c = C();
  Hwnd activate = 0;
  {
    std::unique_lock<std::mutex> lock(c.mutex);
    if (over && !Find(c, over)) over = 0;
    c.cursor = {x, y};
    c.pointer_over = over;
    // The button's state is updated even when no window of ours receives the press, so GetKeyState
    // stays current.
    c.keys[button == 1 ? VK_LBUTTON : VK_RBUTTON] = down;
    Hwnd target = c.capture ? c.capture : over;
    WindowRec* w = Find(c, target);
    if (!w) {
      // A press on no window of ours (another program, the desktop) takes the activation
      // away from ours, where a click activates what it lands on.
      bool elsewhere = down && c.active && c.backend && c.backend->ActivatesOnClick();
      lock.unlock();
      if (elsewhere) ActivateImpl(0);
      return;
    }
    Message m = button == 1 ? (down ? WM_LBUTTONDOWN : WM_LBUTTONUP)
                            : (down ? WM_RBUTTONDOWN : WM_RBUTTONUP);
    if (down) {
      uint64_t now = c.backend ? c.backend->Now() : 0;
      // A press is a double click only when the class has CS_DBLCLKS and it hits the same window
      // with the same button, within the double-click time and within 4 pixels each way. For
      // example, (50,50) then (53,46) 300 ms later qualifies under the 500 ms fallback.
      bool double_click =
          (w->class_style & CS_DBLCLKS) && c.last_click_hwnd == target &&
          c.last_click_button == button &&
          now - c.last_click_time <= (c.backend ? c.backend->DoubleClickTime() : 500) &&
          std::abs(x - c.last_click_pos.x) <= 4 && std::abs(y - c.last_click_pos.y) <= 4;
      if (double_click) {
        m = button == 1 ? WM_LBUTTONDBLCLK : WM_RBUTTONDBLCLK;
        c.last_click_hwnd = 0;  // a third press starts again
      } else {
        c.last_click_hwnd = target;
        c.last_click_button = button;
        c.last_click_time = now;
        c.last_click_pos = {x, y};
      }
      // A press activates its target only with a backend that activates on click, and only when
      // the target is not active already; ActivateImpl runs after the lock is released.
      if (c.backend && c.backend->ActivatesOnClick() && target != c.active) activate = target;
    }
    // The key state is read after this button's entry was set, so a down message carries its own
    // button as held.
    WParam keys = KeyStateLocked(c);
    PostLocked(c, Msg{target, m, keys, MakeLParam(x - w->rect.left, y - w->rect.top)});
  }
  if (activate) ActivateImpl(activate);
}

void PointerWheel(Hwnd over, int delta, int x, int y) {
  Core& c = C();
  std::lock_guard<std::mutex> lock(c.mutex);
  c.cursor = {x, y};
  // The wheel goes to the window with the keyboard focus, as the system does it.
  Hwnd target = c.focus && Find(c, c.focus) ? c.focus : over;
  // If neither the focus nor `over` is ours, the wheel is dropped.
  if (!Find(c, target)) return;
  // The delta sits in the high word as 16 bits (-120 becomes 0xFF88) and the key state in the low
  // word. Unlike the button messages, lparam stays in screen pixels.
  WParam w = (static_cast<WParam>(static_cast<uint16_t>(delta)) << 16) | KeyStateLocked(c);
  PostLocked(c, Msg{target, WM_MOUSEWHEEL, w, MakeLParam(x, y)});
}

void PointerLeft(Hwnd h) {
  Core& c = C();
  std::lock_guard<std::mutex> lock(c.mutex);
  // Only the window the pointer was last seen over is cleared.
  if (c.pointer_over == h) c.pointer_over = 0;
  // A window holding capture keeps its armed leave, and ReleaseCapture posts it then.
  if (c.leave_tracked == h && c.capture != h) {
    PostLocked(c, Msg{h, WM_MOUSELEAVE, 0, 0});
    c.leave_tracked = 0;
  }
}

void Key(int vk, bool down) {
  // Code 0 and codes past 255 are ignored, matching the range of the keys table.
  if (vk <= 0 || vk > 255) return;
  Core& c = C();
  std::lock_guard<std::mutex> lock(c.mutex);
  c.keys[vk] = down;
  // Keys go to the focus while it still exists, and to the active window otherwise.
  Hwnd target = c.focus && Find(c, c.focus) ? c.focus : c.active;
  if (!Find(c, target)) return;
  // Alt is read after this key's entry is set, so pressing Alt itself arrives as WM_SYSKEYDOWN.
  bool alt = c.keys[VK_MENU];
  Message m = alt ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);
  // The lparam holds a repeat count of 1, bit 29 for Alt, and bits 30 and 31 set on release.
  LParam l = 1 | (alt ? (1 << 29) : 0) | (down ? 0 : static_cast<LParam>(0xC0000000u));
  PostLocked(c, Msg{target, m, static_cast<WParam>(vk), l});
}

void Text(std::string_view utf8) {
  Core& c = C();
  std::lock_guard<std::mutex> lock(c.mutex);
  Hwnd target = c.focus && Find(c, c.focus) ? c.focus : c.active;
  WindowRec* w = Find(c, target);
  if (!w) return;
  bool alt = c.keys[VK_MENU];
  std::string pending;  // a run of other characters: one input-method result
  auto flush = [&] {
    if (pending.empty()) return;
    // Without an enabled input method, the gathered run is dropped rather than posted.
    if (w->ime_enabled) {
      Msg m{target, WM_IME_COMPOSITION, 0, GCS_RESULTSTR};
      // The run is converted from UTF-8 to GBK and shared with the message, and ImeResultString
      // hands it out while the message is dispatched.
      m.ime_text = std::make_shared<const std::string>(Utf8ToGbk(pending));
      PostLocked(c, std::move(m));
    }
    pending.clear();
  };
  for (char ch : utf8) {
    auto b = static_cast<unsigned char>(ch);
    // Bytes 28..126 each become one character message. Bytes from 0x80 upward are gathered, so a
    // run of multibyte characters reaches the window as one composition.
    if (b >= 28 && b <= 126) {
      flush();
      PostLocked(c, Msg{target, alt ? WM_SYSCHAR : WM_CHAR, b, 1});
    } else if (b >= 0x80) {
      pending += ch;
    } else {
      flush();  // other control characters carry nothing
    }
  }
  // A run at the end of the text is flushed too.
  flush();
}

void Activate(Hwnd h) {
  ActivateImpl(h);
}

void SyncKeyState(bool shift, bool control, bool alt, bool left, bool right) {
  Core& c = C();
  std::lock_guard<std::mutex> lock(c.mutex);
  c.keys[VK_SHIFT] = shift;
  c.keys[VK_CONTROL] = control;
  c.keys[VK_MENU] = alt;
  c.keys[VK_LBUTTON] = left;
  c.keys[VK_RBUTTON] = right;
}

void Configure(Hwnd h, const RectI& rect) {
  RectI before;
  {
    std::lock_guard<std::mutex> lock(C().mutex);
    WindowRec* w = Find(C(), h);
    if (!w) return;
    before = w->rect;
    // An unchanged rectangle sends nothing.
    if (before == rect) return;
    w->rect = rect;
    // restore_rect follows the rectangle only while the window is neither zoomed nor iconic, so it
    // keeps the size to restore to.
    if (!w->zoomed && !w->iconic) w->restore_rect = rect;
  }
  // Size and position are reported separately: a pure move sends only WM_MOVE, and a resize that
  // keeps its origin sends only the size message.
  if (before.width() != rect.width() || before.height() != rect.height()) SendSizeMessage(h);
  if (before.left != rect.left || before.top != rect.top) {
    Deliver(h, WM_MOVE, 0, MakeLParam(rect.left, rect.top));
  }
}

void Exposed(Hwnd h, const RectI& rect) {
  InvalidateRect(h, rect);
}

void CloseRequest(Hwnd h) {
  Deliver(h, WM_CLOSE, 0, 0);
}

void ScaleChanged(Hwnd h) {
  // wParam is the scale at 96 per unit: a scale of 1.5 gives 144.
  Deliver(h, WM_DPICHANGED, static_cast<WParam>(std::lround(WindowScale(h) * 96)), 0);
}

void StateChanged(Hwnd h, bool zoomed, bool iconic) {
  {
    std::lock_guard<std::mutex> lock(C().mutex);
    WindowRec* w = Find(C(), h);
    // Unknown windows and repeats of the current state are ignored.
    if (!w || (w->zoomed == zoomed && w->iconic == iconic)) return;
    w->zoomed = zoomed;
    w->iconic = iconic;
  }
  SendSizeMessage(h);
}

}  // namespace input
}  // namespace lw::ws

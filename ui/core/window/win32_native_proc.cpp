// The native windows' message pump and window procedure: waiting for native messages and for
// other threads' wake-ups, and turning each native message into a report to the toolkit.
#include <windowsx.h>

#include <algorithm>

#include "ui/core/window/win32_native_internal.h"

namespace lw::ws::win32 {
namespace {

// How many native messages one Wait serves at most, so that a flood of them (pointer motion)
// never keeps the toolkit's own messages waiting.
constexpr int kMessagesPerWait = 256;

bool KeyDown(int vk) {
  return (GetKeyState(vk) & 0x8000) != 0;
}

}  // namespace

void Win32NativeWindows::Report(std::function<void()> report) {
  if (serving_ > 0) {
    report();
  } else {
    reports_.push_back(std::move(report));
    SetEvent(wake_);
  }
}

void Win32NativeWindows::FlushReports() {
  ++serving_;
  while (!reports_.empty()) {
    std::function<void()> report = std::move(reports_.front());
    reports_.pop_front();
    report();
  }
  --serving_;
}

void Win32NativeWindows::Wait(int64_t timeout_ms) {
  FlushReports();
  MSG m;
  if (!PeekMessageW(&m, nullptr, 0, 0, PM_NOREMOVE)) {
    const DWORD timeout =
        timeout_ms < 0 ? INFINITE : static_cast<DWORD>(std::min<int64_t>(timeout_ms, 60'000));
    MsgWaitForMultipleObjectsEx(1, &wake_, timeout, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
  }
  ++serving_;
  for (int i = 0; i < kMessagesPerWait && PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE); ++i) {
    if (m.message == WM_QUIT) continue;  // the toolkit has its own quit
    TranslateMessage(&m);
    DispatchMessageW(&m);
  }
  --serving_;
  FlushReports();
}

LRESULT CALLBACK Win32NativeWindows::WindowProc(HWND hwnd, UINT message, WPARAM wparam,
                                                LPARAM lparam) {
  Win32NativeWindows* self = g_native;
  WindowId id = self ? self->IdOf(hwnd) : 0;
  NativeWindow* w = id ? self->Find(id) : nullptr;
  if (!w) {
    // Before the window is ours (WM_NCCREATE, WM_CREATE) and after.
    if (message == WM_NCCALCSIZE && wparam) return 0;
    return DefWindowProcW(hwnd, message, wparam, lparam);
  }
  return self->Proc(id, *w, message, wparam, lparam);
}

LRESULT Win32NativeWindows::OnMouse(WindowId id, NativeWindow& w, UINT message, WPARAM wparam,
                                    LPARAM lparam) {
  POINT p{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
  if (message != WM_MOUSEWHEEL) ClientToScreen(w.hwnd, &p);  // the wheel's is the screen's
  // Under capture the pointer may be over another window of ours, or none.
  const WindowId over = OursAt(p);
  const bool left = wparam & MK_LBUTTON, right = wparam & MK_RBUTTON;
  const bool shift = wparam & MK_SHIFT, control = wparam & MK_CONTROL, alt = KeyDown(VK_MENU);
  switch (message) {
    case WM_MOUSEMOVE:
      if (!w.leave_armed) {
        TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, w.hwnd, 0};
        w.leave_armed = TrackMouseEvent(&track);
      }
      Report([this, over, p, shift, control, alt, left, right] {
        events_->SyncKeys(shift, control, alt, left, right);
        events_->PointerMotion(over, p.x, p.y);
      });
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP: {
      const int button = message == WM_LBUTTONDOWN || message == WM_LBUTTONUP ? 1 : 3;
      const bool down = message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN;
      const WindowId target = over ? over : id;
      Report([this, target, button, down, p] {
        events_->PointerButton(target, button, down, p.x, p.y);
      });
      return 0;
    }
    case WM_MOUSEWHEEL: {
      const int delta = GET_WHEEL_DELTA_WPARAM(wparam);
      const WindowId target = over ? over : id;
      Report([this, target, delta, p] { events_->PointerWheel(target, delta, p.x, p.y); });
      return 0;
    }
    default:
      return 0;
  }
}

void Win32NativeWindows::OnChar(WPARAM unit) {
  const auto u = static_cast<wchar_t>(unit);
  if (u >= 0xD800 && u <= 0xDBFF) {
    pending_high_surrogate_ = u;  // the low half follows in the next WM_CHAR
    return;
  }
  std::string text;
  if (u >= 0xDC00 && u <= 0xDFFF) {
    if (!pending_high_surrogate_) return;
    const wchar_t pair[2] = {pending_high_surrogate_, u};
    text = Utf8FromWide(pair, 2);
  } else {
    text = Utf8FromWide(&u, 1);
  }
  pending_high_surrogate_ = 0;
  if (!text.empty()) Report([this, text] { events_->Text(text); });
}

void Win32NativeWindows::OnImeResult(HWND hwnd) {
  HIMC context = ImmGetContext(hwnd);
  if (!context) return;
  const LONG bytes = ImmGetCompositionStringW(context, GCS_RESULTSTR, nullptr, 0);
  std::wstring result;
  if (bytes > 0) {
    result.resize(static_cast<size_t>(bytes) / sizeof(wchar_t));
    ImmGetCompositionStringW(context, GCS_RESULTSTR, result.data(), static_cast<DWORD>(bytes));
  }
  ImmReleaseContext(hwnd, context);
  std::string text = Utf8FromWide(result.data(), static_cast<int>(result.size()));
  if (!text.empty()) Report([this, text] { events_->Text(text); });
}

LRESULT Win32NativeWindows::Proc(WindowId id, NativeWindow& w, UINT message, WPARAM wparam,
                                 LPARAM lparam) {
  HWND hwnd = w.hwnd;
  switch (message) {
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MOUSEWHEEL:
      return OnMouse(id, w, message, wparam, lparam);
    case WM_MOUSELEAVE: {
      w.leave_armed = false;
      POINT p;
      // Into another window of ours: its own motion says so.
      if (GetCursorPos(&p) && OursAt(p) != 0) return 0;
      Report([this, id] { events_->PointerLeft(id); });
      return 0;
    }
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP: {
      const bool down = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
      const int vk = static_cast<int>(wparam);
      Report([this, vk, down] { events_->Key(vk, down); });
      // Alt+F4 closes the window, as everywhere; no other key reaches the system's menu.
      if (message == WM_SYSKEYDOWN && vk == VK_F4) {
        Report([this, id] { events_->CloseRequest(id); });
      }
      return 0;
    }
    case WM_CHAR:
    case WM_SYSCHAR:
      OnChar(wparam);
      return 0;
    case WM_IME_STARTCOMPOSITION:
      ApplyImePosition(hwnd, w);
      return DefWindowProcW(hwnd, message, wparam, lparam);
    case WM_IME_COMPOSITION:
      if (lparam & GCS_RESULTSTR) {
        // Taken here whole, so no WM_IME_CHAR follows for it.
        OnImeResult(hwnd);
        return 0;
      }
      return DefWindowProcW(hwnd, message, wparam, lparam);
    case WM_IME_CHAR:
      OnChar(wparam);
      return 0;
    case WM_ACTIVATE: {
      const bool active = LOWORD(wparam) != WA_INACTIVE;
      const WindowId other = IdOf(reinterpret_cast<HWND>(lparam));
      // Activation that goes to another window of ours is that window's to report.
      if (active) {
        Report([this, id] { events_->Activated(id); });
      } else if (!other) {
        Report([this] { events_->Activated(0); });
      }
      return DefWindowProcW(hwnd, message, wparam, lparam);
    }
    case WM_MOUSEACTIVATE:
      return w.look.tooltip ? MA_NOACTIVATE : MA_ACTIVATE;
    case WM_NCHITTEST:
      return w.look.tooltip ? HTTRANSPARENT : HTCLIENT;
    case WM_NCCALCSIZE:
      if (wparam) return 0;  // the whole window is client area
      return DefWindowProcW(hwnd, message, wparam, lparam);
    case WM_NCACTIVATE:
      return TRUE;
    case WM_NCPAINT:
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      // A layered window keeps what was shown in it: nothing to paint.
      PAINTSTRUCT ps;
      BeginPaint(hwnd, &ps);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_WINDOWPOSCHANGED: {
      RECT r;
      if (!IsIconic(hwnd) && GetWindowRect(hwnd, &r)) {
        const RectI rect{r.left, r.top, r.right, r.bottom};
        Report([this, id, rect] { events_->Placed(id, rect); });
      }
      return DefWindowProcW(hwnd, message, wparam, lparam);  // WM_SIZE and WM_MOVE follow
    }
    case WM_SIZE: {
      const bool zoomed = wparam == SIZE_MAXIMIZED, iconic = wparam == SIZE_MINIMIZED;
      Report([this, id, zoomed, iconic] { events_->StateChanged(id, zoomed, iconic); });
      return 0;
    }
    case WM_CLOSE:
      Report([this, id] { events_->CloseRequest(id); });
      return 0;
    case 0x02E0: {  // WM_DPICHANGED: on a monitor of another scale (Windows 8.1 on)
      const double scale = LOWORD(wparam) / 96.0;
      const RECT* r = reinterpret_cast<const RECT*>(lparam);
      if (!r || scale < 1) return 0;
      const RectI suggested{r->left, r->top, r->right, r->bottom};
      Report([this, id, scale, suggested] { events_->ScaleChanged(id, scale, suggested); });
      return 0;
    }
    case WM_SYSCOMMAND:
      if ((wparam & 0xFFF0) == SC_CLOSE) {
        Report([this, id] { events_->CloseRequest(id); });
        return 0;
      }
      if ((wparam & 0xFFF0) == SC_KEYMENU) return 0;  // no system menu of the system's own
      return DefWindowProcW(hwnd, message, wparam, lparam);
    case WM_SETCURSOR:
      if (LOWORD(lparam) == HTCLIENT) {
        ::SetCursor(LoadCursorW(nullptr, MAKEINTRESOURCEW(w.cursor)));
        return TRUE;
      }
      return DefWindowProcW(hwnd, message, wparam, lparam);
    case WM_ENTERSIZEMOVE:
      SetTimer(hwnd, kModalTimer, 10, nullptr);
      return 0;
    case WM_EXITSIZEMOVE:
      KillTimer(hwnd, kModalTimer);
      return 0;
    case WM_TIMER:
      if (wparam == kModalTimer) {
        // Inside the system's loop: what came meanwhile, then the toolkit's own messages.
        FlushReports();
        ++serving_;
        events_->ModalTick();
        --serving_;
        return 0;
      }
      return DefWindowProcW(hwnd, message, wparam, lparam);
    default:
      return DefWindowProcW(hwnd, message, wparam, lparam);
  }
}

}  // namespace lw::ws::win32

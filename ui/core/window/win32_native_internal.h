// The native windows' own parts, shared by their files: the record of each native window and
// the class behind NativeWindows. Only those files include this (it includes <windows.h>).
#pragma once

#ifndef _WIN32_WINNT
#define _WIN32_WINNT 0x0601
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
// After windows.h:
#include <imm.h>

#include <deque>
#include <functional>
#include <map>

#include "ui/core/window/win32_native.h"

namespace lw::ws::win32 {

// The timer that keeps the toolkit's messages going while a modal loop of the system runs.
inline constexpr UINT_PTR kModalTimer = 0x4C57;

struct NativeWindow {
  HWND hwnd = nullptr;
  NativeLook look;
  int cursor = 32512;  // the arrow
  bool leave_armed = false;
  POINT ime_at{0, 0};  // where the composition window opens, window pixels
  bool ime_at_set = false;
  // The window's pixels: a top-down 32-bit DIB section selected into a memory DC.
  HDC dc = nullptr;
  HBITMAP dib = nullptr;
  HGDIOBJ old_bitmap = nullptr;
  uint32_t* bits = nullptr;
  int width = 0;
  int height = 0;
  std::vector<HICON> icons;
};

class Win32NativeWindows : public NativeWindows {
 public:
  explicit Win32NativeWindows(NativeEvents* events);
  ~Win32NativeWindows() override;
  bool Register(std::string* error);

  void Wait(int64_t timeout_ms) override;
  void Wake() override { SetEvent(wake_); }

  bool Create(WindowId id, const RectI& rect, const NativeLook& look, WindowId owner,
              const std::string& title_utf8) override;
  void Destroy(WindowId id) override;
  void Show(WindowId id, bool visible, bool activate) override;
  void Move(WindowId id, const RectI& rect) override;
  void SetTitle(WindowId id, const std::string& utf8) override;
  void SetIcons(WindowId id, const std::vector<NativeIcon>& icons) override;
  void SetLook(WindowId id, const NativeLook& look) override;
  void SetState(WindowId id, bool zoomed, bool iconic) override;
  void SetShape(WindowId id, const std::optional<std::vector<RectI>>& rects) override;
  uint32_t* Pixels(WindowId id, int width, int height) override;
  void Update(WindowId id, const RectI& dirty, uint8_t alpha) override;
  void MoveResizeLoop(WindowId id, int edge) override;
  void Activate(WindowId id) override;
  void SetCursor(WindowId id, int cursor_id) override;
  void SetCapture(WindowId id) override;
  void ReleaseCapture() override;
  std::optional<std::pair<int, int>> CursorPos() override;
  void SetImePosition(WindowId id, int x, int y) override;
  void SetImeEnabled(WindowId id, bool on) override;
  double ScaleAt(const RectI& rect) override;
  uintptr_t NativeHandle(WindowId id) override;

  // The window procedure of every native window (win32_native_proc.cpp).
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);

 private:
  NativeWindow* Find(WindowId id);
  WindowId IdOf(HWND hwnd) const;
  // Our window under a point of the screen, 0 when none.
  WindowId OursAt(POINT screen) const;
  LRESULT Proc(WindowId id, NativeWindow& w, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT OnMouse(WindowId id, NativeWindow& w, UINT message, WPARAM wparam, LPARAM lparam);
  void OnChar(WPARAM unit);
  void OnImeResult(HWND hwnd);
  void ApplyImePosition(HWND hwnd, const NativeWindow& w);
  void FreePixels(NativeWindow& w);
  // Puts the window's top-most state as its look says; whether the system took it.
  bool ApplyTopmost(NativeWindow& w);
  void FreeIcons(NativeWindow& w);
  // A report to the toolkit: at once while native messages are being served (in Wait or a
  // modal loop), else kept for the next Wait, so that no toolkit code runs inside a call the
  // toolkit itself made (showing a window activates it, for one).
  void Report(std::function<void()> report);
  void FlushReports();

  NativeEvents* events_;
  HANDLE wake_ = nullptr;
  int serving_ = 0;
  std::deque<std::function<void()>> reports_;
  std::map<WindowId, NativeWindow> windows_;
  std::map<HWND, WindowId> by_hwnd_;
  wchar_t pending_high_surrogate_ = 0;
};

// The one instance the window procedure serves (windows live on one thread).
extern Win32NativeWindows* g_native;

// UTF-16 to UTF-8 and back.
std::string Utf8FromWide(const wchar_t* text, int length);
std::wstring WideFromUtf8(const std::string& utf8);

}  // namespace lw::ws::win32

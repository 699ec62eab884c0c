// The system's values and the clipboard on Windows.
#include "ui/core/window/win32_system.h"

#include <cstring>

#include "ui/core/window/win32_native_internal.h"

namespace lw::ws::win32 {
namespace {

// Another program may hold the clipboard for a moment.
bool OpenClipboardSoon() {
  for (int attempt = 0; attempt < 20; ++attempt) {
    if (OpenClipboard(nullptr)) return true;
    Sleep(10);
  }
  return false;
}

}  // namespace

RectI NativeWorkArea() {
  RECT r{};
  if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &r, 0)) {
    r = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  }
  return {r.left, r.top, r.right, r.bottom};
}

RectI NativeWorkAreaNear(int x, int y) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (!GetMonitorInfoW(MonitorFromPoint(POINT{x, y}, MONITOR_DEFAULTTONEAREST), &info)) {
    return NativeWorkArea();
  }
  return {info.rcWork.left, info.rcWork.top, info.rcWork.right, info.rcWork.bottom};
}

std::string NonClientFontName(int which) {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) return {};
  const LOGFONTW* font = which == 1   ? &metrics.lfMenuFont
                         : which == 2 ? &metrics.lfCaptionFont
                         : which == 3 ? &metrics.lfMessageFont
                                      : nullptr;
  if (!font) return {};
  return Utf8FromWide(font->lfFaceName, static_cast<int>(wcsnlen(font->lfFaceName, LF_FACESIZE)));
}

uint32_t SystemDoubleClickTime() {
  return GetDoubleClickTime();
}

double SystemDisplayScale() {
  // The backend draws each window at its monitor's scale itself: the system must not stretch
  // them again (as the program's manifest also says; a program without it, a test, asks here).
  // SetProcessDpiAwarenessContext comes with Windows 10 1703: reached by name, so that the
  // program still starts on Windows 7, which knows only the system's scale.
  using SetContextProc = BOOL(WINAPI*)(HANDLE);
  HMODULE user32 = GetModuleHandleW(L"user32.dll");
  auto set_context = user32 ? reinterpret_cast<SetContextProc>(reinterpret_cast<void*>(
                                  GetProcAddress(user32, "SetProcessDpiAwarenessContext")))
                            : nullptr;
  // DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2 is the handle -4. Refused when the manifest has
  // set the awareness already, as it has.
  if (!set_context || !set_context(reinterpret_cast<HANDLE>(static_cast<intptr_t>(-4)))) {
    SetProcessDPIAware();
  }
  HDC screen = GetDC(nullptr);
  const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSX) : 96;
  if (screen) ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi / 96.0 : 1.0;
}

bool RunningUnderWine() {
  HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

bool SetClipboardUtf8(const std::string& utf8) {
  std::string crlf;
  crlf.reserve(utf8.size() + utf8.size() / 16);
  for (size_t i = 0; i < utf8.size(); ++i) {
    if (utf8[i] == '\n' && (i == 0 || utf8[i - 1] != '\r')) crlf += '\r';
    crlf += utf8[i];
  }
  const std::wstring wide = WideFromUtf8(crlf);
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (wide.size() + 1) * sizeof(wchar_t));
  if (!memory) return false;
  void* data = GlobalLock(memory);
  std::memcpy(data, wide.c_str(), (wide.size() + 1) * sizeof(wchar_t));
  GlobalUnlock(memory);
  if (!OpenClipboardSoon()) {
    GlobalFree(memory);
    return false;
  }
  EmptyClipboard();
  const bool set = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
  CloseClipboard();
  if (!set) GlobalFree(memory);  // else the clipboard owns it
  return set;
}

std::optional<std::string> ClipboardUtf8() {
  if (!IsClipboardFormatAvailable(CF_UNICODETEXT) || !OpenClipboardSoon()) return std::nullopt;
  std::optional<std::string> text;
  if (HANDLE memory = GetClipboardData(CF_UNICODETEXT)) {
    if (auto* wide = static_cast<const wchar_t*>(GlobalLock(memory))) {
      const size_t units = wcsnlen(wide, GlobalSize(memory) / sizeof(wchar_t));
      const std::string utf8 = Utf8FromWide(wide, static_cast<int>(units));
      GlobalUnlock(memory);
      std::string lf;
      lf.reserve(utf8.size());
      for (size_t i = 0; i < utf8.size(); ++i) {
        if (utf8[i] == '\r' && i + 1 < utf8.size() && utf8[i + 1] == '\n') continue;
        lf += utf8[i];
      }
      text = std::move(lf);
    }
  }
  CloseClipboard();
  return text;
}

}  // namespace lw::ws::win32

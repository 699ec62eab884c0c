// What the toolkit reads of a Windows system: its version and the interface font of its
// non-client metrics.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <string>

#include "base/codepage.h"
#include "ui/core/toolkit_system.h"

namespace lw {

namespace detail {

int SystemMajorVersion() {
  // The version the system has, which GetVersionEx hides from a program without a manifest
  // that names it.
  using RtlGetVersionProc = LONG(WINAPI*)(OSVERSIONINFOW*);
  if (HMODULE ntdll = GetModuleHandleW(L"ntdll.dll")) {
    auto get = reinterpret_cast<RtlGetVersionProc>(
        reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlGetVersion")));
    OSVERSIONINFOW info{};
    info.dwOSVersionInfoSize = sizeof(info);
    if (get && get(&info) == 0) return static_cast<int>(info.dwMajorVersion);
  }
  return static_cast<int>(LOBYTE(LOWORD(GetVersion())));
}

}  // namespace detail

std::string DesktopInterfaceFont() {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof(metrics);
  if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0)) return {};
  const wchar_t* face = metrics.lfMessageFont.lfFaceName;
  std::u16string name(face, face + wcsnlen(face, LF_FACESIZE));
  return FromWide(name, kCodePageUtf8);
}

}  // namespace lw

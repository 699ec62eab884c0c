// dpi_changed.exe: tells the window program under test that its window is now on a monitor of
// another scale, as Windows does when a window crosses to one (Wine gives every monitor one
// scale and never does), for the Windows end-to-end test.
//
//   dpi_changed.exe CLASS DPI     CLASS: the native window class; DPI: 144 for 150 %
//
// The visible top-level window of that class that is not a tool window gets WM_DPICHANGED, sent
// from within the program through the hook library beside this program (ime_result_hook.dll):
// its suggested rectangle points into the program's own memory, as the system's does. Exit
// status 0 once it was sent, 1 when no window or no answer came in 5 s.
#include <windows.h>
// After windows.h:
#include <shellapi.h>

#include <cstdio>
#include <string>

#include "tests/windows/test_hook.h"

int main() {
  int count = 0;
  LPWSTR* args = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!args || count != 3) {
    std::fprintf(stderr, "usage: dpi_changed.exe CLASS DPI\n");
    return 2;
  }
  const int dpi = _wtoi(args[2]);
  if (dpi < 96 || dpi > 96 * 8) {
    std::fprintf(stderr, "dpi_changed: no such scale\n");
    return 2;
  }
  const HWND window = lw::test::FindProgramWindow(args[1]);
  if (!window) {
    std::fprintf(stderr, "dpi_changed: no window of that class\n");
    return 1;
  }
  lw::test::TestHook hook(window, "LwDpiChangedHook");
  if (!hook.installed()) {
    std::fprintf(stderr, "dpi_changed: the hook cannot be installed\n");
    return 1;
  }
  // The hook deletes the atom once the message was sent (named apart from the registered
  // message, whose name is an atom of the same table).
  const ATOM atom = GlobalAddAtomW(L"Lw_Test_Dpi_Changed_Pending");
  PostMessageW(window, RegisterWindowMessageW(L"Lw_Test_Dpi_Changed"), static_cast<WPARAM>(dpi),
               atom);
  bool done = false;
  for (int i = 0; i < 500 && !done; ++i) {
    Sleep(10);
    done = GlobalFindAtomW(L"Lw_Test_Dpi_Changed_Pending") == 0;
  }
  if (!done) {
    GlobalDeleteAtom(atom);
    std::fprintf(stderr, "dpi_changed: the program did not take the message\n");
    return 1;
  }
  return 0;
}

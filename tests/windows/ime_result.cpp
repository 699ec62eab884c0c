// ime_result.exe: commits a text as an input-method result into the window program under
// test, for the Windows end-to-end test.
//
//   ime_result.exe CLASS FILE     CLASS: the native window class; FILE: the text, UTF-8
//
// The visible top-level window of that class that is not a tool window gets it, through the
// hook library beside this program (ime_result_hook.dll), which the system loads into the
// program. Exit status 0 once the result was made, 1 when no window or no answer came in 5 s.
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
    std::fprintf(stderr, "usage: ime_result.exe CLASS FILE\n");
    return 2;
  }
  // The text comes in a file: a command line's bytes are taken in the system's code page.
  std::string utf8;
  if (FILE* file = _wfopen(args[2], L"rb")) {
    char buffer[1024];
    const size_t n = std::fread(buffer, 1, sizeof buffer, file);
    utf8.assign(buffer, n);
    std::fclose(file);
  }
  while (!utf8.empty() && (utf8.back() == '\n' || utf8.back() == '\r'))
    utf8.pop_back();
  wchar_t text[256] = {};
  MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, text, 255);

  const HWND window = lw::test::FindProgramWindow(args[1]);
  if (!window) {
    std::fprintf(stderr, "ime_result: no window of that class\n");
    return 1;
  }
  lw::test::TestHook hook(window, "LwImeResultHook");
  if (!hook.installed()) {
    std::fprintf(stderr, "ime_result: the hook cannot be installed\n");
    return 1;
  }
  const ATOM atom = GlobalAddAtomW(text);
  PostMessageW(window, RegisterWindowMessageW(L"Lw_Test_Ime_Result"), atom, 0);
  // The hook deletes the atom once the result is made.
  bool done = false;
  for (int i = 0; i < 500 && !done; ++i) {
    Sleep(10);
    done = GlobalFindAtomW(text) == 0;
  }
  if (!done) {
    GlobalDeleteAtom(atom);
    std::fprintf(stderr, "ime_result: the program did not take the result\n");
    return 1;
  }
  return 0;
}

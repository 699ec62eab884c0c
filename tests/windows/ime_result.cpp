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

namespace {

struct Search {
  std::wstring class_name;
  HWND found = nullptr;
};

BOOL CALLBACK Visit(HWND hwnd, LPARAM data) {
  auto* search = reinterpret_cast<Search*>(data);
  wchar_t name[64] = {};
  GetClassNameW(hwnd, name, 64);
  const LONG ex = GetWindowLongW(hwnd, GWL_EXSTYLE);
  if (search->class_name == name && IsWindowVisible(hwnd) && !(ex & WS_EX_TOOLWINDOW)) {
    search->found = hwnd;
    return FALSE;
  }
  return TRUE;
}

}  // namespace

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

  Search search{args[1], nullptr};
  EnumWindows(&Visit, reinterpret_cast<LPARAM>(&search));
  if (!search.found) {
    std::fprintf(stderr, "ime_result: no window of that class\n");
    return 1;
  }
  wchar_t path[MAX_PATH];
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring hook_path(path);
  hook_path = hook_path.substr(0, hook_path.find_last_of(L"\\/") + 1) + L"ime_result_hook.dll";
  HMODULE module = LoadLibraryW(hook_path.c_str());
  auto hook = module ? reinterpret_cast<HOOKPROC>(
                           reinterpret_cast<void*>(GetProcAddress(module, "LwImeResultHook")))
                     : nullptr;
  const DWORD thread = GetWindowThreadProcessId(search.found, nullptr);
  HHOOK installed = hook ? SetWindowsHookExW(WH_GETMESSAGE, hook, module, thread) : nullptr;
  if (!installed) {
    std::fprintf(stderr, "ime_result: the hook cannot be installed\n");
    return 1;
  }
  const ATOM atom = GlobalAddAtomW(text);
  PostMessageW(search.found, RegisterWindowMessageW(L"Lw_Test_Ime_Result"), atom, 0);
  // The hook deletes the atom once the result is made.
  bool done = false;
  for (int i = 0; i < 500 && !done; ++i) {
    Sleep(10);
    done = GlobalFindAtomW(text) == 0;
  }
  UnhookWindowsHookEx(installed);
  if (!done) {
    GlobalDeleteAtom(atom);
    std::fprintf(stderr, "ime_result: the program did not take the result\n");
    return 1;
  }
  return 0;
}

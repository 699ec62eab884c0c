// What the Windows end-to-end test's helpers share: finding the program's window, and the hook
// library (ime_result_hook.dll, beside the helper) installed on the window's thread, through
// which a request posted to the window is served inside the program.
#pragma once

#include <windows.h>

#include <string>

namespace lw::test {

struct WindowSearch {
  std::wstring class_name;
  HWND found = nullptr;
};

inline BOOL CALLBACK VisitWindow(HWND hwnd, LPARAM data) {
  auto* search = reinterpret_cast<WindowSearch*>(data);
  wchar_t name[64] = {};
  GetClassNameW(hwnd, name, 64);
  const LONG ex = GetWindowLongW(hwnd, GWL_EXSTYLE);
  if (search->class_name == name && IsWindowVisible(hwnd) && !(ex & WS_EX_TOOLWINDOW)) {
    search->found = hwnd;
    return FALSE;
  }
  return TRUE;
}

// The visible top-level window of `class_name` that is not a tool window (a menu, a tooltip).
inline HWND FindProgramWindow(const std::wstring& class_name) {
  WindowSearch search{class_name, nullptr};
  EnumWindows(&VisitWindow, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

class TestHook {
 public:
  // The hook procedure `name` of the library, on the thread of `window`.
  TestHook(HWND window, const char* name) {
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring hook_path(path);
    hook_path = hook_path.substr(0, hook_path.find_last_of(L"\\/") + 1) + L"ime_result_hook.dll";
    HMODULE module = LoadLibraryW(hook_path.c_str());
    auto hook =
        module ? reinterpret_cast<HOOKPROC>(reinterpret_cast<void*>(GetProcAddress(module, name)))
               : nullptr;
    const DWORD thread = GetWindowThreadProcessId(window, nullptr);
    installed_ = hook ? SetWindowsHookExW(WH_GETMESSAGE, hook, module, thread) : nullptr;
  }
  ~TestHook() {
    if (installed_) UnhookWindowsHookEx(installed_);
  }
  TestHook(const TestHook&) = delete;
  TestHook& operator=(const TestHook&) = delete;
  bool installed() const { return installed_ != nullptr; }

 private:
  HHOOK installed_ = nullptr;
};

}  // namespace lw::test

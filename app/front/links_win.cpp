// Starting programs and opening addresses on Windows: CreateProcessW, and the shell's "open"
// verb for addresses.
#include <windows.h>
// After windows.h:
#include <shellapi.h>

#include "app/front/links.h"
#include "base/windows_command_line.h"

namespace lw {

bool StartProgram(const std::vector<std::string>& argv) {
  if (argv.empty()) return false;
  std::wstring command = WindowsCommandLine(argv);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process)) {
    return false;
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return true;
}

void OpenWithDesktop(const std::string& address) {
  ShellExecuteW(nullptr, L"open", WideFromUtf8(address).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

}  // namespace lw

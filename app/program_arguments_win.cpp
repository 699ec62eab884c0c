// The wide command line split as the C runtime splits it (CommandLineToArgvW).
#include <windows.h>
// After windows.h:
#include <shellapi.h>

#include <string_view>

#include "app/program_arguments.h"
#include "base/codepage.h"

namespace lw {

std::vector<std::string> ProgramArgumentsUtf8() {
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> args;
  if (!wide) return args;
  for (int i = 1; i < count; ++i) {
    const std::wstring_view argument(wide[i]);
    args.push_back(FromWide(std::u16string(argument.begin(), argument.end()), kCodePageUtf8));
  }
  LocalFree(wide);
  return args;
}

}  // namespace lw

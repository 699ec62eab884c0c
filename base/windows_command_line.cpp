#include "base/windows_command_line.h"

#include "base/codepage.h"

namespace lw {
namespace {

// One argument as the C runtime's command-line parser reads it back.
std::wstring Quoted(const std::wstring& argument) {
  if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring::npos) return argument;
  std::wstring out = L"\"";
  size_t backslashes = 0;
  for (wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes before a quote are doubled, and the quote escaped.
    out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    out += c;
  }
  out.append(backslashes * 2, L'\\');
  return out + L"\"";
}

}  // namespace

std::wstring WideFromUtf8(const std::string& utf8) {
  const std::u16string wide = ToWide(utf8, kCodePageUtf8);
  return std::wstring(wide.begin(), wide.end());
}

std::wstring WindowsCommandLine(const std::vector<std::string>& argv) {
  std::wstring command;
  for (const std::string& argument : argv)
    command += (command.empty() ? L"" : L" ") + Quoted(WideFromUtf8(argument));
  return command;
}

}  // namespace lw

#include "base/windows_command_line.h"

#include <gtest/gtest.h>

namespace lw {
namespace {

TEST(WindowsCommandLine, EachArgumentIsReadBackAsItWas) {
  const struct {
    std::vector<std::string> argv;
    const wchar_t* line;  // (not a std::wstring: GCC 12 warns falsely about copying L"" in)
  } cases[] = {
      {{"harvester.exe", "--demo"}, L"harvester.exe --demo"},
      {{"a b", "c\td"}, L"\"a b\" \"c\td\""},
      {{"x", ""}, L"x \"\""},
      {{"say \"hi\""}, L"\"say \\\"hi\\\"\""},
      // Backslashes stay single unless a quote follows them, then they are doubled.
      {{"C:\\Program Files\\x"}, L"\"C:\\Program Files\\x\""},
      {{"C:\\dir\\"}, L"C:\\dir\\"},
      {{"C:\\my dir\\"}, L"\"C:\\my dir\\\\\""},
      {{"a\\\"b c"}, L"\"a\\\\\\\"b c\""},
      {{"长尾词 a"}, L"\"\u957f\u5c3e\u8bcd a\""},
      {{}, L""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WindowsCommandLine(c.argv), std::wstring(c.line))
        << (c.argv.empty() ? "" : c.argv[0]);
  }
}

TEST(WindowsCommandLine, WideTextIsUtf16) {
  // A character beyond the BMP is a surrogate pair.
  EXPECT_EQ(WideFromUtf8("a\xF0\x9F\x98\x80"),
            (std::wstring{L'a', wchar_t(0xD83D), wchar_t(0xDE00)}));
}

}  // namespace
}  // namespace lw

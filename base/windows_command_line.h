// A Windows command line made from a program's arguments, so that the C runtime's parser of
// the started program reads each argument back as it was.
#pragma once

#include <string>
#include <vector>

namespace lw {

// `utf8` as UTF-16 units in a wide string (the system's wide calls take it on Windows).
std::wstring WideFromUtf8(const std::string& utf8);

// The arguments (UTF-8) joined into one command line: an argument with a blank, a tab or a
// quote, and an empty one, goes in quotes; a quote inside is escaped, and the backslashes before
// a quote or before the closing quote are doubled.
std::wstring WindowsCommandLine(const std::vector<std::string>& argv);

}  // namespace lw

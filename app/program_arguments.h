// The program's arguments as the user gave them (Windows).
#pragma once

#include <string>
#include <vector>

namespace lw {

// The arguments after the program's name, in UTF-8: from the wide command line, since the
// narrow one is in the system's ANSI code page, which cannot hold every name.
std::vector<std::string> ProgramArgumentsUtf8();

}  // namespace lw

// Blanks around a value read from a line of text.
#pragma once

#include <string_view>

namespace lw {

// `s` without the spaces and tabs at either end, nor a CR at its end (a line of a file written
// with CR LF).
std::string_view TrimBlanks(std::string_view s);

}  // namespace lw

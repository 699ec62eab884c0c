// Programming errors found while the program runs: a call the code's own rules forbid (a
// control painted off its host's thread, a request the host cannot use). They are reported,
// never passed over in silence.
#pragma once

#include <functional>
#include <string_view>

namespace lw {

// Reports a programming error. The installed handler hears it; without one the report goes
// to the standard error stream, and a debug build (NDEBUG not defined) then aborts.
void ReportProgrammingError(std::string_view what);

// Installs a handler (empty: none) and answers the one it replaces. Tests install one to see
// the reports their wrong calls make.
using ProgrammingErrorHandler = std::function<void(std::string_view what)>;
ProgrammingErrorHandler SetProgrammingErrorHandler(ProgrammingErrorHandler handler);

}  // namespace lw

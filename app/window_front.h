// The window front end: the program's main window.
#pragma once

#include "app/command_line.h"
#include "app/settings.h"
#include "app/stop_signals.h"

namespace lw {

// Runs the main window on the calling thread until it is closed, and answers the process's exit
// status. `settings` already hold the command's options (and, with --demo, the endpoint of the
// suggestion service the program started). The stop signals end the program as closing the
// window does. On Linux, called only once an X display has been found to answer
// (XDisplayAvailable).
int RunWindow(const CommandLine& command, const AppSettings& settings, StopSignals& signals);

}  // namespace lw

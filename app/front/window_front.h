// The window front end: the program's main window.
#pragma once

#include "app/setup/command_line.h"
#include "app/setup/settings.h"
#include "app/setup/stop_signals.h"

struct _XDisplay;  // Xlib's Display

namespace lw {

// Prepares what the window needs that takes a while and needs no display: its fonts now, and
// its background picture on a thread of its own, so that the decoding runs beside the program's
// own start (connecting to the display); RunWindow takes both.
void BeginWindowStart();

// Runs the main window on the calling thread until it is closed, and answers the process's exit
// status. `settings` already hold the command's options (and, with --demo, the endpoint of the
// suggestion service the program started). The stop signals end the program as closing the
// window does. `display` is, on Linux, the connection to the X display that OpenXDisplay made
// (the window uses it); on Windows none (null).
int RunWindow(const CommandLine& command, const AppSettings& settings, StopSignals& signals,
              _XDisplay* display);

}  // namespace lw

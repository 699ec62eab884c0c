// The harvest run from the command line, without a window.
#pragma once

#include "app/setup/command_line.h"
#include "app/setup/settings.h"
#include "app/setup/stop_signals.h"

namespace lw {

inline constexpr int kExitFinished = 0;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitPaused = 3;  // the harvest paused itself after refusals in a row
// The output file or the harvest's state could not be written: the harvest paused where it
// stood, and the same command continues it once the cause is gone.
inline constexpr int kExitUnwritten = 4;
inline constexpr int kExitStopped = StopSignals::kExitStatus;

// Harvests the seeds of `command` with `settings` (the command's options, and with --demo the
// endpoint of the suggestion service the program started, already applied).
// The stop signals act as the stop button, whenever they come. At the end one summary line
// goes to standard error: requests sent, those without a reply, those the service refused,
// words accepted, the time taken, the back-off waits and where the harvest began. Answers the
// exit status: 4 when words could not be written to the output file; otherwise 0 after the
// harvest finished, 3 after it paused itself, 130 after a stop, 2 when the seeds file cannot
// be read or holds nothing, or the harvest was refused (its saved state cannot be taken up,
// another harvest has the output file, the file holds another format).
int RunHeadlessHarvest(const CommandLine& command, const AppSettings& settings,
                       StopSignals& signals);

}  // namespace lw

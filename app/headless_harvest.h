// The harvest run from the command line, without a window.
#pragma once

#include "app/command_line.h"
#include "app/settings.h"
#include "app/stop_signals.h"

namespace lw {

inline constexpr int kExitFinished = 0;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitStopped = StopSignals::kExitStatus;

// Harvests the seeds of `command` with `settings` (the command's options, and with --demo the
// endpoint of the suggestion service the program started, already applied).
// The stop signals act as the stop button, whenever they come. At the end one summary line
// goes to standard error: requests sent, those without a reply, those the service refused,
// words accepted and the time taken. Answers the exit status: 0 after the harvest finished,
// 130 after a stop, 2 when the seeds file cannot be read or holds nothing.
int RunHeadlessHarvest(const CommandLine& command, const AppSettings& settings,
                       StopSignals& signals);

}  // namespace lw

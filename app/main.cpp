// The harvester's entry point.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/front/display_probe.h"
#include "app/front/headless_harvest.h"
#include "app/front/window_front.h"
#include "app/program_start.h"
#include "app/setup/stop_signals.h"
#include "base/process_end.h"

namespace {

int Run(const std::vector<std::string>& args, lw::StopSignals& signals) {
  lw::CommandLine command;
  lw::AppSettings settings;
  if (const std::optional<int> status = lw::ReadCommand(args, command, settings)) return *status;
  // The window's connection to the X display, opened first: without one the program says so
  // before it starts anything. What the window needs besides is made meanwhile.
  if (!command.headless) lw::BeginWindowStart();
  _XDisplay* display = nullptr;
  std::string error;
  if (!command.headless && !(display = lw::OpenXDisplay(&error))) {
    std::fprintf(stderr,
                 "harvester: the window needs an X display and none could be opened (%s); "
                 "without one, harvest with --headless (see --help)\n",
                 error.c_str());
    return lw::kExitUsage;
  }
  // --demo: either front end harvests from a suggestion service inside the program.
  std::unique_ptr<lw::SuggestServer> demo;
  if (!lw::StartDemoService(command, settings, demo)) return 1;
  if (command.headless) return lw::RunHeadlessHarvest(command, settings, signals);
  return lw::RunWindow(command, settings, signals, display);
}

}  // namespace

int main(int argc, char** argv) {
  // Blocked in every thread from the start: only the signals' own thread takes them.
  lw::StopSignals::BlockInThisThread();
  int status;
  {
    lw::StopSignals signals;
    status = Run(std::vector<std::string>(argv + 1, argv + argc), signals);
  }
  // What the layers left running (the web layer's request threads) finishes first, so that no
  // library's exit-time clean-up runs beside it.
  return lw::EndProcess(status);
}

// harvester-cli.exe: the harvest without a window on Windows, from the console (--headless,
// and --demo with the suggestion service inside the program).
#include <windows.h>
// After windows.h:
#include <fcntl.h>
#include <io.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/front/headless_harvest.h"
#include "app/program_arguments.h"
#include "app/program_start.h"
#include "app/setup/stop_signals.h"
#include "base/process_end.h"

namespace {

int Run(const std::vector<std::string>& args, lw::StopSignals& signals) {
  lw::CommandLine command;
  lw::AppSettings settings;
  if (const std::optional<int> status = lw::ReadCommand(args, command, settings)) return *status;
  if (!command.headless) {
    std::fprintf(stderr,
                 "harvester: harvester-cli harvests without a window: give --headless and "
                 "--seeds FILE (see --help)\n");
    return lw::kExitUsage;
  }
  std::unique_ptr<lw::SuggestServer> demo;
  if (!lw::StartDemoService(command, settings, demo)) return 1;
  return lw::RunHeadlessHarvest(command, settings, signals);
}

}  // namespace

int main() {
  // Rows and status texts are UTF-8 with LF line ends, byte for byte as on Linux; a console
  // shows them as UTF-8.
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  SetConsoleOutputCP(CP_UTF8);
  int status;
  {
    lw::StopSignals signals;
    status = Run(lw::ProgramArgumentsUtf8(), signals);
  }
  // What the layers left running (the web layer's request threads) finishes first, so that no
  // library's exit-time clean-up runs beside it.
  return lw::EndProcess(status);
}

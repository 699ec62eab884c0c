// The harvester's entry point.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/headless_harvest.h"
#include "app/settings.h"
#include "app/stop_signals.h"
#include "web/web_fetch.h"

namespace {

int Run(const std::vector<std::string>& args, lw::StopSignals& signals) {
  if (args.empty()) {
    // The window is not part of this build yet: say what the program can do.
    std::printf("%s\nTry it offline: ./run.sh --headless --demo --seeds docs/sample-seeds.txt\n",
                lw::UsageText().c_str());
    return 0;
  }
  lw::CommandLine command;
  std::string error;
  if (!lw::ParseCommandLine(args, command, &error)) {
    std::fprintf(stderr, "harvester: %s\n%s", error.c_str(), lw::UsageText().c_str());
    return lw::kExitUsage;
  }
  if (command.help) {
    std::printf("%s", lw::UsageText().c_str());
    return 0;
  }
  lw::AppSettings settings;
  if (command.settings_file && !lw::LoadSettingsFile(*command.settings_file, settings, &error)) {
    std::fprintf(stderr, "harvester: %s\n", error.c_str());
    return lw::kExitUsage;
  }
  if (command.endpoint) settings.endpoint = *command.endpoint;
  if (command.output_file) settings.output_file = *command.output_file;
  if (command.ca_file) settings.ca_file = *command.ca_file;
  return lw::RunHeadlessHarvest(command, settings, signals);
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
  // A stopped request ends its thread within moments. Wait for those threads (a little), so
  // that the network libraries' exit-time clean-up never runs beside one still inside them;
  // one that has not ended by then is left behind, and the process ends without that clean-up.
  std::fflush(nullptr);
  if (!lw::WaitForRequestThreads(std::chrono::seconds(5))) std::_Exit(status);
  return status;
}

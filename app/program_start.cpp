/*
 * Does the start-up every entry point shares. ReadCommand parses the arguments and builds the
 * settings, answering an exit status only when the program should end there. StartDemoService
 * then, for --demo, points the settings' endpoint at a service run inside the program.
 */
#include "app/program_start.h"

#include <cstdio>

#include "app/front/headless_harvest.h"

namespace lw {

std::optional<int> ReadCommand(const std::vector<std::string>& args, CommandLine& command,
                               AppSettings& settings) {
  std::string error;
  if (!ParseCommandLine(args, command, &error)) {
    std::fprintf(stderr, "harvester: %s\n%s", error.c_str(), UsageText().c_str());
    return kExitUsage;
  }
  // Answered before the settings are built, so --help prints even when the settings or exclusion
  // file would fail.
  if (command.help) {
    std::printf("%s", HelpText().c_str());
    return 0;
  }
  if (!SettingsForCommand(command, settings, &error)) {
    std::fprintf(stderr, "harvester: %s\n", error.c_str());
    return kExitUsage;
  }
  if (!settings.notice.empty()) std::fprintf(stderr, "harvester: %s\n", settings.notice.c_str());
  return std::nullopt;
}

bool StartDemoService(const CommandLine& command, AppSettings& settings,
                      std::unique_ptr<SuggestServer>& demo) {
  if (!command.demo) return true;
  demo = std::make_unique<SuggestServer>(SuggestServerConfig{});
  if (!demo->Start()) {
    std::fprintf(stderr, "harvester: the demo suggestion service cannot start\n");
    return false;
  }
  settings.endpoint = demo->Endpoint();
  return true;
}

}  // namespace lw

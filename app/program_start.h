// What every entry point of the program does before it harvests: the command line read,
// --help answered, the settings made, and --demo's suggestion service started.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/setup/command_line.h"
#include "app/setup/settings.h"
#include "suggest/suggest_server.h"

namespace lw {

// Reads `args` into `command` and `settings`. Answers the exit status when the program ends
// here: --help printed (0), or a usage fault said on stderr (kExitUsage).
std::optional<int> ReadCommand(const std::vector<std::string>& args, CommandLine& command,
                               AppSettings& settings);

// --demo: starts a suggestion service inside the program and points the settings' endpoint at
// it (`demo` keeps it running). False, said on stderr, when it cannot start; true without
// --demo.
bool StartDemoService(const CommandLine& command, AppSettings& settings,
                      std::unique_ptr<SuggestServer>& demo);

}  // namespace lw

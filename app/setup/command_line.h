// The program's command line.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/setup/install_layout.h"
#include "app/setup/settings.h"

namespace lw {

struct CommandLine {
  bool help = false;
  bool headless = false;  // harvest without a window; otherwise the program opens its window
  bool demo = false;      // harvest against a suggestion service started inside the program
  bool fresh = false;     // the first harvest starts afresh, ignoring an unfinished one's state
  std::filesystem::path seeds_file;  // --headless only
  std::optional<std::string> endpoint;
  std::optional<std::filesystem::path> output_file;
  std::optional<OutputFormat> output_format;
  std::optional<std::filesystem::path> ca_file;
  std::optional<std::filesystem::path> settings_file;
  std::optional<std::filesystem::path> exclude_file;
  std::optional<int> max_depth;
  std::optional<int> max_words_per_seed;
};

// False, with `error` set, for arguments that do not make a command. No arguments at all make
// the command that opens the window.
bool ParseCommandLine(const std::vector<std::string>& args, CommandLine& command,
                      std::string* error);

// The settings `command` runs with: the built-in defaults (with the default output file in
// `output_place`), the settings file (LoadStartupSettings with the user's settings file) over
// them, and the command's own options over that; then the exclusion file's words. False, with
// `error` set, when the settings file cannot be read or holds a wrong line, or the exclusion
// file cannot be read as text (`settings.notice` says when it was read as GBK).
bool SettingsForCommand(const CommandLine& command, AppSettings& settings, std::string* error,
                        OutputPlace output_place = OutputPlace::kCurrentFolder);

std::string UsageText();

// The usage, followed by where the program looks for its settings and its user guide.
std::string HelpText();

}  // namespace lw

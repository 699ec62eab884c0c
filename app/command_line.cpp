/*
 * Builds the usage and help texts, turns the argument list into a CommandLine, and merges that
 * command with the settings files into AppSettings. ParseCommandLine reads options in one pass and
 * then checks how they combine. The caller parses first and then passes the result to
 * SettingsForCommand, whose command options win over anything read from a file. Both functions
 * fill a local value and hand it over only on success, so on failure the caller's object keeps
 * what it held.
 */
#include "app/command_line.h"

#include "app/install_layout.h"
#include "base/path_text.h"

namespace lw {

std::string UsageText() {
  return "usage: harvester [--endpoint URL] [--output FILE] [--ca-file PEM] [--settings FILE]\n"
         "       harvester --demo [--output FILE] [--settings FILE]\n"
         "       harvester --headless --seeds FILE [--endpoint URL] [--output FILE]\n"
         "                 [--ca-file PEM] [--settings FILE]\n"
         "       harvester --headless --demo --seeds FILE [--output FILE]\n"
         "\n"
         "Harvests long-tail keywords. Without --headless the program opens its window (it needs\n"
         "an X display). With --headless every line of FILE (UTF-8) is a seed; each accepted word\n"
         "is printed as ID<TAB>word and appended to the output file (GBK, default 长尾词.txt);\n"
         "status texts go to standard error, and a summary line at the end. Ctrl+C stops the\n"
         "harvest (exit status 130); a second Ctrl+C while it stops ends the program at once.\n"
         "  --endpoint URL   suggestion service: scheme, host, optional port and path prefix\n"
         "  --ca-file PEM    certificates to trust for HTTPS besides the system's\n"
         "  --settings FILE  a settings file of key = value lines, read instead of the user's\n"
         "  --demo           harvest offline against a suggestion service on loopback\n";
}

// An empty settings path means the user-settings variable is unset, and the text names that
// variable instead; an empty guide path reads "not found".
std::string HelpText() {
  const std::filesystem::path settings = UserSettingsPath();
  const std::filesystem::path guide = UserGuidePath();
  return UsageText() + "\nThe user's settings file (read when it exists): " +
         (settings.empty() ? "none (" + std::string(UserSettingsVariable()) + " is not set)"
                           : PathText(settings)) +
         "\nThe user guide: " + (guide.empty() ? std::string("not found") : PathText(guide)) + "\n";
}

bool ParseCommandLine(const std::vector<std::string>& args, CommandLine& command,
                      std::string* error) {
  // Writes the reason only when the caller asked for one, and answers false so that each check can
  // return it in one statement.
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  // Options are parsed into this local copy, so any failure leaves the caller's `command`
  // untouched.
  CommandLine c;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the next argument as the option's value and moves `i` past it. A missing or empty next
    // argument counts as no value: "--seeds" "" fails, while "--seeds a.txt" gives "a.txt" and
    // skips it. Any non-empty next argument is taken, even one that starts with "--".
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size() || args[i + 1].empty()) return false;
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--help" || a == "-h") {
      c.help = true;
    } else if (a == "--headless") {
      c.headless = true;
    } else if (a == "--demo") {
      c.demo = true;
    } else if (a == "--seeds") {
      if (!value(v)) return fail("--seeds needs a file");
      c.seeds_file = PathFromUtf8(v);
    } else if (a == "--endpoint") {
      if (!value(v)) return fail("--endpoint needs a URL");
      std::string why;
      // The endpoint is checked before it is kept, and NormaliseEndpoint's reason becomes the
      // parse error.
      if (!NormaliseEndpoint(v, &why)) return fail(why);
      c.endpoint = v;
    } else if (a == "--output") {
      if (!value(v)) return fail("--output needs a file");
      c.output_file = PathFromUtf8(v);
    } else if (a == "--ca-file") {
      if (!value(v)) return fail("--ca-file needs a file");
      c.ca_file = PathFromUtf8(v);
    } else if (a == "--settings") {
      if (!value(v)) return fail("--settings needs a file");
      c.settings_file = PathFromUtf8(v);
    } else {
      return fail("unknown argument: " + a);
    }
  }
  // With --help these combination checks are skipped, so help prints whatever other options come
  // with it.
  if (!c.help) {
    if (c.headless && c.seeds_file.empty()) return fail("--headless needs --seeds FILE");
    if (!c.headless && !c.seeds_file.empty()) {
      return fail("--seeds goes with --headless (in the window the seeds are typed)");
    }
    if (c.demo && c.endpoint) return fail("--demo brings its own endpoint; drop --endpoint");
  }
  command = std::move(c);
  return true;
}

// Precedence from lowest to highest is the platform's default output file, then the loaded
// settings files, then the command's own --endpoint, --output and --ca-file.
bool SettingsForCommand(const CommandLine& command, AppSettings& settings, std::string* error,
                        OutputPlace output_place) {
  AppSettings s;
  s.output_file = DefaultOutputFile(output_place);
  // A failed load ends here with `settings` unchanged; the error text comes from
  // LoadStartupSettings.
  if (!LoadStartupSettings(command.settings_file, UserSettingsPath(), s, error)) return false;
  if (command.endpoint) s.endpoint = *command.endpoint;
  if (command.output_file) s.output_file = *command.output_file;
  if (command.ca_file) s.ca_file = *command.ca_file;
  settings = std::move(s);
  return true;
}

}  // namespace lw

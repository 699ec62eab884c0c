/*
 * Turns the argument list into a CommandLine and then into the AppSettings a run uses, and holds
 * the usage and help texts. ParseCommandLine checks only the arguments' shape and how they
 * combine. SettingsForCommand then lays the built-in defaults, the settings file and the command's
 * options over one another in that order, and loads the exclusion words last. Both build a local
 * value and write their output only on success.
 */
#include "app/setup/command_line.h"

#include "app/harvest/exclusion_list.h"
#include "app/setup/install_layout.h"
#include "base/path_text.h"

namespace lw {

std::string UsageText() {
  // Printed after every parse fault, and HelpText begins with it, so its lines must match the
  // options ParseCommandLine accepts.
  return "usage: harvester [--endpoint URL] [--output FILE] [--format F] [--ca-file PEM]\n"
         "                 [--settings FILE] [--fresh] [RULES]\n"
         "       harvester --demo [--output FILE] [--format F] [--settings FILE] [--fresh] "
         "[RULES]\n"
         "       harvester --headless --seeds FILE [--endpoint URL] [--output FILE]\n"
         "                 [--format F] [--ca-file PEM] [--settings FILE] [--fresh] [RULES]\n"
         "       harvester --headless --demo --seeds FILE [--output FILE] [--format F] [--fresh]\n"
         "                 [RULES]\n"
         "  RULES: [--exclude FILE] [--max-depth N] [--max-words-per-seed N]\n"
         "\n"
         "Harvests long-tail keywords. Without --headless the program opens its window (it needs\n"
         "an X display). With --headless every line of FILE (UTF-8) is a seed; each accepted word\n"
         "is printed as ID<TAB>word and appended to the output file (default 长尾词.txt, in\n"
         "the format --format chooses);\n"
         "status texts go to standard error, and a summary line at the end. Ctrl+C stops the\n"
         "harvest (exit status 130); a second Ctrl+C while it stops ends the program at once.\n"
         "A refused request is asked again after a back-off wait; after too many refusals in a\n"
         "row the harvest pauses itself (exit status 3). Exit status 4: words could not be\n"
         "written to the output file. A harvest stopped, paused or cut off is kept in FILE.resume\n"
         "beside the output file: the same seeds and output file continue it.\n"
         "  --endpoint URL   suggestion service: scheme, host, optional port and path prefix\n"
         "  --format F       how the output file is written: gbk (default; one word a line,\n"
         "                   CR LF), utf8 (UTF-8 without BOM, LF) or csv (UTF-8 with BOM,\n"
         "                   CR LF, a header row and the columns ID,word,seed,depth)\n"
         "  --ca-file PEM    certificates to trust for HTTPS besides the system's\n"
         "  --settings FILE  a settings file of key = value lines, read instead of the user's\n"
         "  --demo           harvest offline against a suggestion service on loopback\n"
         "  --fresh          start over: ignore (and replace) the unfinished harvest's state\n"
         "  --exclude FILE   exclusion words, one a line (UTF-8, UTF-16 or GBK; # comments):\n"
         "                   a suggestion holding one is neither written nor expanded\n"
         "  --max-depth N    words N expansions from their seed are written, not expanded\n"
         "  --max-words-per-seed N  a seed ends after N words written\n";
}

std::string HelpText() {
  // Both paths are looked up anew on each call; an empty one is printed as the reason it is
  // missing rather than as a path.
  const std::filesystem::path settings = UserSettingsPath();
  const std::filesystem::path guide = UserGuidePath();
  return UsageText() +
         "\nSettings file keys (key = value; the command's options win over them):\n"
         "  endpoint, output_file, ca_file   as the options above\n"
         "  output_format         gbk, utf8 or csv, as --format\n"
         "  max_reply_mb          largest reply kept, 1 to 512 MiB (default 16)\n"
         "  request_pause_ms      pause after each request (default 200)\n"
         "  backoff_first_ms      wait after a first refusal, doubled for each further one in a\n"
         "                        row (default 2000)\n"
         "  backoff_max_ms        the longest back-off wait (default 60000); a longer\n"
         "                        Retry-After of the service is honoured (up to an hour)\n"
         "  refusals_before_pause refusals in a row that pause the harvest (default 6)\n"
         "  title, link_qq, link_wangwang, link_guide   plain replacements of the stored texts\n"
         "  exclude_file, max_depth, max_words_per_seed   as --exclude, --max-depth and\n"
         "                        --max-words-per-seed (0: no limit)\n"
         "  min_chars, max_chars  bounds on a word's length in characters (0: none); a shorter\n"
         "                        word is expanded but not written, a longer one neither\n"
         "  dedupe                seed (default: a word once a seed), harvest (once across the\n"
         "                        seeds) or file (also not when the output file has it)\n"
         "\nThe user's settings file (read when it exists): " +
         (settings.empty() ? "none (" + std::string(UserSettingsVariable()) + " is not set)"
                           : PathText(settings)) +
         "\nThe user guide: " + (guide.empty() ? std::string("not found") : PathText(guide)) + "\n";
}

bool ParseCommandLine(const std::vector<std::string>& args, CommandLine& command,
                      std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  // Parsed into a local copy so that a failing argument leaves `command` as it was.
  CommandLine c;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the next argument as the option's value and steps past it, so the value is never read
    // as an option. A missing or empty next argument is refused, but one starting with "--" is
    // taken as the value: "--output --fresh" names a file "--fresh".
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
    } else if (a == "--fresh") {
      c.fresh = true;
    } else if (a == "--seeds") {
      if (!value(v)) return fail("--seeds needs a file");
      c.seeds_file = PathFromUtf8(v);
    } else if (a == "--endpoint") {
      if (!value(v)) return fail("--endpoint needs a URL");
      std::string why;
      // An endpoint NormaliseEndpoint refuses ends the parse with the reason it gives; otherwise
      // what `v` holds after the call is stored.
      if (!NormaliseEndpoint(v, &why)) return fail(why);
      c.endpoint = v;
    } else if (a == "--output") {
      if (!value(v)) return fail("--output needs a file");
      c.output_file = PathFromUtf8(v);
    } else if (a == "--format") {
      if (!value(v)) return fail("--format needs gbk, utf8 or csv");
      c.output_format = ParseOutputFormat(v);
      // An empty optional from ParseOutputFormat means the name is not one of the known formats.
      if (!c.output_format) return fail("--format must be gbk, utf8 or csv: " + v);
    } else if (a == "--ca-file") {
      if (!value(v)) return fail("--ca-file needs a file");
      c.ca_file = PathFromUtf8(v);
    } else if (a == "--exclude") {
      if (!value(v)) return fail("--exclude needs a file");
      c.exclude_file = PathFromUtf8(v);
    } else if (a == "--max-depth" || a == "--max-words-per-seed") {
      // The length test runs before std::stoi so that it cannot overflow: at most seven
      // characters, all digits, reach it, so signs, spaces and "1e3" are refused. "0" fails the
      // lower bound and a value over kMostRuleValue fails the upper one; given twice, the later
      // value wins.
      if (!value(v) || v.size() > 7 || v.find_first_not_of("0123456789") != std::string::npos ||
          std::stoi(v) < 1 || std::stoi(v) > kMostRuleValue) {
        return fail(a + " needs a whole number from 1 to 1000000");
      }
      (a == "--max-depth" ? c.max_depth : c.max_words_per_seed) = std::stoi(v);
    } else if (a == "--settings") {
      if (!value(v)) return fail("--settings needs a file");
      c.settings_file = PathFromUtf8(v);
    } else {
      // Every argument that is no known option fails here, so the command takes no bare file
      // names.
      return fail("unknown argument: " + a);
    }
  }
  // With --help the combinations are not checked, so help is printed even beside options that
  // would otherwise be refused.
  if (!c.help) {
    if (c.headless && c.seeds_file.empty()) return fail("--headless needs --seeds FILE");
    if (!c.headless && !c.seeds_file.empty()) {
      return fail("--seeds goes with --headless (in the window the seeds are typed)");
    }
    // StartDemoService sets the endpoint itself for --demo, so an --endpoint given as well would
    // only be replaced.
    if (c.demo && c.endpoint) return fail("--demo brings its own endpoint; drop --endpoint");
  }
  command = std::move(c);
  return true;
}

bool SettingsForCommand(const CommandLine& command, AppSettings& settings, std::string* error,
                        OutputPlace output_place) {
  AppSettings s;
  // Set before the settings file is read so that an output_file there, and then --output, can
  // replace it.
  s.output_file = DefaultOutputFile(output_place);
  if (!LoadStartupSettings(command.settings_file, UserSettingsPath(), s, error)) return false;
  if (command.endpoint) s.endpoint = *command.endpoint;
  if (command.output_file) s.output_file = *command.output_file;
  if (command.output_format) s.output_format = *command.output_format;
  if (command.ca_file) s.ca_file = *command.ca_file;
  if (command.exclude_file) s.exclude_file = *command.exclude_file;
  // These test whether the option was given, not its value; ParseCommandLine kept both at 1 or
  // more, so a given limit never becomes 0 (no limit).
  if (command.max_depth) s.rules.max_depth = *command.max_depth;
  if (command.max_words_per_seed) s.rules.max_words_per_seed = *command.max_words_per_seed;
  // Loaded after all overrides, so the file read is the command's --exclude when given, else the
  // settings file's exclude_file; an empty path skips the loading.
  if (!s.exclude_file.empty() &&
      !LoadExclusionFile(s.exclude_file, s.rules.exclude, &s.notice, error)) {
    return false;
  }
  settings = std::move(s);
  return true;
}

}  // namespace lw

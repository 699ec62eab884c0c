// harvester-cli.exe: the harvest without a window on Windows, from the console (--headless,
// and --demo with the suggestion service inside the program).
#include <windows.h>
// After windows.h:
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/headless_harvest.h"
#include "app/settings.h"
#include "app/stop_signals.h"
#include "base/codepage.h"
#include "base/process_end.h"
#include "suggest/suggest_server.h"

namespace {

// The arguments as the user typed them, in UTF-8: the wide command line, since the narrow one
// is in the system's ANSI code page, which cannot hold every name.
std::vector<std::string> Utf8Arguments() {
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> args;
  if (!wide) return args;
  for (int i = 1; i < count; ++i) {
    const std::wstring_view argument(wide[i]);
    args.push_back(
        lw::FromWide(std::u16string(argument.begin(), argument.end()), lw::kCodePageUtf8));
  }
  LocalFree(wide);
  return args;
}

int Run(const std::vector<std::string>& args, lw::StopSignals& signals) {
  lw::CommandLine command;
  std::string error;
  if (!lw::ParseCommandLine(args, command, &error)) {
    std::fprintf(stderr, "harvester: %s\n%s", error.c_str(), lw::UsageText().c_str());
    return lw::kExitUsage;
  }
  if (command.help) {
    std::printf("%s", lw::HelpText().c_str());
    return 0;
  }
  lw::AppSettings settings;
  if (!lw::SettingsForCommand(command, settings, &error)) {
    std::fprintf(stderr, "harvester: %s\n", error.c_str());
    return lw::kExitUsage;
  }
  if (!command.headless) {
    std::fprintf(stderr,
                 "harvester: harvester-cli harvests without a window: give --headless and "
                 "--seeds FILE (see --help)\n");
    return lw::kExitUsage;
  }
  std::unique_ptr<lw::SuggestServer> demo;
  if (command.demo) {
    demo = std::make_unique<lw::SuggestServer>(lw::SuggestServerConfig{});
    if (!demo->Start()) {
      std::fprintf(stderr, "harvester: the demo suggestion service cannot start\n");
      return 1;
    }
    settings.endpoint = demo->Endpoint();
  }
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
    status = Run(Utf8Arguments(), signals);
  }
  // What the layers left running (the web layer's request threads) finishes first, so that no
  // library's exit-time clean-up runs beside it.
  return lw::EndProcess(status);
}

// harvester.exe: the program's window on Windows (a program of the windows subsystem, started
// from the Start menu or the desktop). It takes the options of the Linux program; --headless
// harvests without a window, as harvester-cli.exe does.
#include <windows.h>
// After windows.h:
#include <fcntl.h>
#include <io.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/front/headless_harvest.h"
#include "app/front/window_front.h"
#include "app/program_arguments.h"
#include "app/setup/command_line.h"
#include "app/setup/install_layout.h"
#include "app/setup/settings.h"
#include "app/setup/stop_signals.h"
#include "base/codepage.h"
#include "suggest/suggest_server.h"
#include "web/web_fetch.h"

namespace {

// Whether the program was given somewhere to write to (a console, a file, a pipe): a program of
// the windows subsystem started from the desktop has none.
bool HasStandardError() {
  HANDLE handle = GetStdHandle(STD_ERROR_HANDLE);
  return handle != nullptr && handle != INVALID_HANDLE_VALUE;
}

// A message for the user: on standard error when there is one, else in a message box.
void Tell(const std::string& utf8, bool error) {
  if (HasStandardError()) {
    std::fprintf(error ? stderr : stdout, "%s", utf8.c_str());
    return;
  }
  const std::u16string text = lw::ToWide(utf8, lw::kCodePageUtf8);
  MessageBoxW(nullptr, reinterpret_cast<const wchar_t*>(text.c_str()), L"harvester",
              error ? MB_ICONERROR | MB_OK : MB_ICONINFORMATION | MB_OK);
}

int Run(const std::vector<std::string>& args, lw::StopSignals& signals) {
  lw::CommandLine command;
  std::string error;
  if (!lw::ParseCommandLine(args, command, &error)) {
    Tell("harvester: " + error + "\n" + lw::UsageText(), true);
    return lw::kExitUsage;
  }
  if (command.help) {
    Tell(lw::HelpText(), false);
    return 0;
  }
  lw::AppSettings settings;
  // The window is started from its shortcut in the folder it is installed in, where the user
  // may not write: its output file goes in the user's Documents unless named.
  const lw::OutputPlace place =
      command.headless ? lw::OutputPlace::kCurrentFolder : lw::OutputPlace::kDocuments;
  if (!lw::SettingsForCommand(command, settings, &error, place)) {
    Tell("harvester: " + error + "\n", true);
    return lw::kExitUsage;
  }
  if (!settings.notice.empty()) Tell("harvester: " + settings.notice + "\n", false);
  // --demo: either front end harvests from a suggestion service inside the program.
  std::unique_ptr<lw::SuggestServer> demo;
  if (command.demo) {
    demo = std::make_unique<lw::SuggestServer>(lw::SuggestServerConfig{});
    if (!demo->Start()) {
      Tell("harvester: the demo suggestion service cannot start\n", true);
      return 1;
    }
    settings.endpoint = demo->Endpoint();
  }
  if (command.headless) return lw::RunHeadlessHarvest(command, settings, signals);
  lw::BeginWindowStart();
  return lw::RunWindow(command, settings, signals, nullptr);
}

}  // namespace

int main() {
  // Rows and status texts are UTF-8 with LF line ends, byte for byte as on Linux.
  if (HasStandardError()) {
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
  }
  int status;
  {
    lw::StopSignals signals;
    status = Run(lw::ProgramArgumentsUtf8(), signals);
  }
  std::fflush(nullptr);
  if (!lw::WaitForRequestThreads(std::chrono::seconds(5))) std::_Exit(status);
  return status;
}

// The window front end: the main window, until it is closed.
#include "app/front/window_front.h"

#include <cstdio>
#include <cstdlib>
#include <thread>

#include "app/front/main_window.h"
#include "app/front/window_system_choice.h"
#include "assets/embedded.h"
#include "ui/assembly/start_toolkit.h"
#include "ui/core/ui_host.h"
#include "web/http_request_engine.h"
#include "web/web_fetch.h"

namespace lw {
namespace {

// Closing the window ends the program at once, whatever runs: a harvest ends with it (the main
// window has stopped it and let its worker save where it stood). Every line of the output file
// is written whole and closed as it is accepted, so nothing written is lost.
[[noreturn]] void EndProgram() {
  std::fflush(nullptr);
  std::_Exit(0);
}

}  // namespace

void BeginWindowStart() {
  StartToolkitAhead();
  UiHost::DecodeBackgroundAhead(assets::WindowBackground());
}

int RunWindow(const CommandLine& command, const AppSettings& settings, StopSignals& signals,
              _XDisplay* display) {
  std::string error;
  if (!OpenWindowSystem(display, &error)) {
    std::fprintf(stderr, "harvester: the window cannot open on %s (%s)\n", WindowSystemPlace(),
                 error.c_str());
    return 1;
  }
  StartToolkit();
  if (!settings.ca_file.empty()) SetExtraCaFile(settings.ca_file);
  if (command.demo) {
    std::fprintf(stderr, "harvester: demo suggestion service at %s\n", settings.endpoint.c_str());
  }

  MainWindowSettings s;
  s.harvest.endpoint = settings.endpoint;
  s.harvest.output_file = settings.output_file;
  s.harvest.output_format = settings.output_format;
  s.harvest.max_reply_bytes = settings.max_reply_bytes;
  s.harvest.backoff = settings.backoff;
  s.harvest.fresh = command.fresh;
  s.harvest.rules = settings.rules;
  s.fetch = FetchSuggestionReply;
  s.title = settings.title;
  s.link_qq = settings.link_qq;
  s.link_wangwang = settings.link_wangwang;
  s.link_guide = settings.link_guide;
  s.closing = EndProgram;
  std::unique_ptr<MainWindow> window = MainWindow::Open(std::move(s));
  if (!window) {
    std::fprintf(stderr, "harvester: the main window cannot be made\n");
    return 1;
  }
  // The stop signals close the window as its close button does.
  const ws::Hwnd hwnd = window->Window();
  std::stop_callback on_signal(signals.Token(),
                               [hwnd] { ws::PostMessage(hwnd, ws::WM_CLOSE, 0, 0); });
  ws::Msg msg;
  while (ws::GetMessage(msg)) {
    ws::TranslateMessage(msg);
    ws::DispatchMessage(msg);
  }
  EndProgram();
}

}  // namespace lw

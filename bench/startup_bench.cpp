// The main window's start-up under Xvfb: the time from starting the program to its first frame
// on the screen, its resident memory once idle, and the resident memory of a window whose
// result list holds 10^5 rows.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "app/install_layout.h"
#include "app/main_window.h"
#include "base/codepage.h"
#include "tests/support/test_support.h"
#include "ui/core/start_toolkit.h"
#include "ui/core/window/x11_backend.h"

// Xlib's macros come after the project's headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace lw {
namespace {

using Clock = std::chrono::steady_clock;

test::XServer& Server() {
  static test::XServer server;
  return server;
}

// The resident set of a process in MiB (VmRSS), or -1.
double RssMiB(int pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmRSS:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
  }
  return -1;
}

// Whether the middle of the main window's place shows something other than the empty
// screen's black.
bool WindowShown(Display* d) {
  const RectI r = kMainWindowRect;
  XImage* image = XGetImage(d, DefaultRootWindow(d), r.left + r.width() / 2, r.top + r.height() / 2,
                            1, 1, AllPlanes, ZPixmap);
  if (!image) return false;
  const bool shown = (XGetPixel(image, 0, 0) & 0xFFFFFF) != 0;
  XDestroyImage(image);
  return shown;
}

// Starts the program, waits for its first frame, then (once idle) reads its memory.
void BM_FirstFrameAndIdleMemory(benchmark::State& state) {
  if (!Server().running()) {
    state.SkipWithError(("no X server: " + Server().why()).c_str());
    return;
  }
  Display* d = XOpenDisplay(Server().display().c_str());
  double idle = 0;
  int runs = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    const int pid =
        test::StartQuietly({"env", "DISPLAY=" + Server().display(),
                            (ProgramFolder() / "harvester").string(), "--output", "/dev/null"});
    bool shown = false;
    for (int i = 0; i < 20000 && !(shown = WindowShown(d)); ++i)
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    if (!shown) state.SkipWithError("the window did not show");
    std::this_thread::sleep_for(std::chrono::seconds(1));
    idle += RssMiB(pid);
    ++runs;
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    // The next run starts on an empty screen.
    for (int i = 0; i < 5000 && WindowShown(d); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  state.counters["idle_rss_MiB"] = runs ? idle / runs : 0;
  XCloseDisplay(d);
}
BENCHMARK(BM_FirstFrameAndIdleMemory)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// The window in this process, with 10^5 rows listed the harvest's way.
void BM_MemoryWith100000Rows(benchmark::State& state) {
  if (!Server().running()) {
    state.SkipWithError(("no X server: " + Server().why()).c_str());
    return;
  }
  setenv("DISPLAY", Server().display().c_str(), 1);
  std::string error;
  if (!ws::UseX11WindowSystem(&error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  StartToolkit();
  MainWindowSettings s;
  s.harvest.output_file = "/dev/null";
  s.fetch = [](const FetchRequest&, std::stop_token) { return std::string(); };
  std::unique_ptr<MainWindow> window = MainWindow::Open(std::move(s));
  if (!window) {
    state.SkipWithError("the window cannot be made");
    return;
  }
  ws::ProcessMessagesUntil(ws::GetTickCount() + 500);
  const double before = RssMiB(getpid());
  double after = 0;
  for (auto _ : state) {
    UiListView& list = window->Results();
    const std::string word = Utf8ToGbk("连衣裙 夏季 新款 ");
    list.DeleteAllRows();
    for (int i = 1; i <= 100000; ++i) {
      const int row = list.InsertRow();
      list.SetCellText(row, 1, std::to_string(row));
      list.SetCellText(row, 2, word + std::to_string(row));
      if (i % 1000 == 0) list.EnsureVisible(row);
    }
    ws::ProcessMessagesUntil(ws::GetTickCount() + 200);
    after = RssMiB(getpid());
  }
  state.counters["rss_before_MiB"] = before;
  state.counters["rss_with_rows_MiB"] = after;
  window.reset();
  ws::ShutdownWindowSystem();
}
BENCHMARK(BM_MemoryWith100000Rows)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace lw

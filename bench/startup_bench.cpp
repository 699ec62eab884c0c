// The main window's start-up under Xvfb: the time from starting the program to its first frame
// on the screen, its resident memory once idle, and the resident memory of a window whose
// result list holds 10^5 rows.
//
// Beside each start of the program the floor is timed the same way: startup_floor, the least a
// program must do to show a frame of the same size (open the display, map a window, put one
// image). The figures: the program's mean time to its first frame (the benchmark's time), the
// floor's (floor_ms) and their ratio (ratio_to_floor).
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/front/main_window.h"
#include "app/setup/install_layout.h"
#include "base/codepage.h"
#include "tests/support/test_support.h"
#include "ui/assembly/start_toolkit.h"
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

// Starts `argv`, waits until its window shows on the screen and answers the seconds that took
// (negative when it did not show) and the process id, which the caller ends.
std::pair<double, int> TimeToFirstFrame(Display* d, const std::vector<std::string>& argv) {
  const auto start = Clock::now();
  const int pid = test::StartQuietly(argv);
  bool shown = false;
  for (int i = 0; i < 20000 && !(shown = WindowShown(d)); ++i)
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  return {shown ? seconds : -1, pid};
}

// Ends a process this benchmark started and waits until the screen is empty again.
void End(Display* d, int pid) {
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  for (int i = 0; i < 5000 && WindowShown(d); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// Starts the floor and then the program, waits for each one's first frame, then (once idle)
// reads the program's memory.
void BM_FirstFrameAndIdleMemory(benchmark::State& state) {
  if (!Server().running()) {
    state.SkipWithError(("no X server: " + Server().why()).c_str());
    return;
  }
  Display* d = XOpenDisplay(Server().display().c_str());
  const std::string display = "DISPLAY=" + Server().display();
  const RectI r = kMainWindowRect;
  double idle = 0, floor = 0, program = 0;
  int runs = 0;
  for (auto _ : state) {
    const auto [floor_seconds, floor_pid] = TimeToFirstFrame(
        d, {"env", display, (ProgramFolder() / "startup_floor").string(), std::to_string(r.left),
            std::to_string(r.top), std::to_string(r.width()), std::to_string(r.height())});
    End(d, floor_pid);
    const auto [seconds, pid] = TimeToFirstFrame(
        d, {"env", display, (ProgramFolder() / "harvester").string(), "--output", "/dev/null"});
    state.SetIterationTime(std::max(seconds, 0.0));
    if (seconds < 0 || floor_seconds < 0) state.SkipWithError("a window did not show");
    std::this_thread::sleep_for(std::chrono::seconds(1));
    idle += RssMiB(pid);
    floor += floor_seconds;
    program += seconds;
    ++runs;
    End(d, pid);
  }
  state.counters["idle_rss_MiB"] = runs ? idle / runs : 0;
  state.counters["floor_ms"] = runs ? floor * 1000 / runs : 0;
  state.counters["ratio_to_floor"] = floor > 0 ? program / floor : 0;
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

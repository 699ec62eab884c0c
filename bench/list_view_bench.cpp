// The result list under a long harvest, drawn: a row appended with its two cells set (its
// number and the word) and made visible, for every accepted word, up to 10^6 rows. The list is
// the main window's: 255 × 257 at (12, 30), two columns, grid 3. The window lives on the
// headless window system, or (the *_Xvfb forms) shown on an X server of the benchmark's own.
// The Windows build has the headless forms, drawn by GDI+ (under Wine: list_view_bench.exe);
// it reports no heap figures.
//
//   BM_HarvestFromWorker  the appends made by a worker thread while the host thread serves the
//                         window, as the harvest makes them: every operation crosses to the
//                         host's thread and waits for it there
//   BM_HarvestOnHost      the same appends made on the host's thread itself
//   BM_HarvestFromWorker_Xvfb, BM_HarvestOnHost_Xvfb  the same two on a real X server, where
//                         presenting a frame costs what it costs on a user's screen
//       Each fills the list to a thousand rows short of 10^3, 10^4, 10^5 and 10^6 (on the
//       host's thread, without drawing: the rows are the same, only the time to make them is
//       saved) and measures the thousand appends, made the harvest's way, that end at each.
//       It prints their mean cost (process CPU time, both threads together, so other programs
//       on the machine do not count; and wall time), the ratio of the cost at 10^6 to the
//       cost at 10^3, and the heap per row with and beyond the cell texts at 10^6 rows.
//   BM_HarvestEveryRowOnHost  only with LW_BENCH_FULL set in the environment: every one of the
//                         10^6 appends made the harvest's way on the host's thread, the
//                         thousands ending at the marks and the worst thousand anywhere
//   BM_DeleteAllRows      emptying a list of 10^6 rows (filled on the host's thread)
//   BM_FrameAtTheEnd      drawing one whole frame of the list (its rows rendered and composed,
//                         the window recomposed and presented) while scrolled to row 10^6
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <string>
#include <thread>

#include "base/codepage.h"
#include "bench/harvest_words.h"
#ifdef LW_BENCH_XVFB
#include "tests/support/test_support.h"
#endif
#include "tools/main_window_frame.h"
#include "ui/assembly/start_toolkit.h"
#include "ui/core/ui_host.h"
#include "ui/core/window/headless_backend.h"
#ifdef LW_BENCH_XVFB
#include "ui/core/window/x11_backend.h"
#endif
#include "ui/text/ui_list_view.h"

namespace lw {
namespace {

constexpr int kRows = 1000000;
constexpr int kWindow = 1000;

using bench::HeapBytes;
using bench::Micros;
using bench::Words;

// Where the window is shown.
enum class Screen { kHeadless, kXvfb };

#ifdef LW_BENCH_XVFB
test::XServer& Server() {
  static test::XServer server;
  return server;
}
#endif

// Installs the window system for `screen`; false, with `why`, when it cannot be had.
bool UseScreen(Screen screen, std::string* why) {
  if (screen == Screen::kHeadless) return ws::UseHeadlessWindowSystem() != nullptr;
#ifdef LW_BENCH_XVFB
  if (!Server().running()) {
    *why = "no X server: " + Server().why();
    return false;
  }
  setenv("DISPLAY", Server().display().c_str(), 1);
  return ws::UseX11WindowSystem(why);
#else
  *why = "this build has no X11 window system";
  return false;
#endif
}

// The main window with its result list, on the window system already installed; on a real
// display it is shown, as the harvest's is.
struct ResultWindow {
  explicit ResultWindow(Screen screen) {
    StartToolkit();
    window = demo::OpenMainWindow(host);
    if (screen == Screen::kXvfb) ws::ShowWindow(window, ws::SW_SHOWNORMAL);
    demo::AddResultList(list, window);
    ws::ProcessPendingMessages();
  }
  ~ResultWindow() {
    list.Destroy();
    ws::DestroyWindow(window);
    ws::ShutdownWindowSystem();
  }
  ws::Hwnd window;
  UiHost host;
  Control<UiListView> list;
};

// One accepted word, as the harvest shows it.
void AppendWord(UiListView& list, Words& words) {
  const int row = list.InsertRow();
  char number[12];
  const auto end = std::to_chars(number, number + sizeof number, list.RowCount()).ptr;
  list.SetCellText(row, 1, std::string_view(number, static_cast<size_t>(end - number)));
  list.SetCellText(row, 2, words.Word(row));
  list.EnsureVisible(list.RowCount());
}

// Fills the list on the host's thread the cheap way (cells set, one scroll at the end).
void Fill(UiListView& list, int rows) {
  Words words;
  while (list.RowCount() < rows) {
    const int row = list.InsertRow();
    list.SetCellText(row, 1, std::to_string(row));
    list.SetCellText(row, 2, words.Word(row));
  }
  list.EnsureVisible(list.RowCount());
  ws::ProcessPendingMessages();
}

constexpr int kMarks[] = {1000, 10000, 100000, kRows};
constexpr int kMarkCount = static_cast<int>(std::size(kMarks));

// The figures of one harvest up to kRows words.
struct Run {
  double cpu_at[kMarkCount] = {};   // µs per append in the thousand ending at each mark
  double wall_at[kMarkCount] = {};  // the same in wall time
  double worst_cpu = 0;             // the worst thousand, when every append was timed
  size_t heap_before = 0;

  // For each mark: fills the list to kWindow rows short of it, then has `appends` make the
  // last kWindow appends the harvest's way, timed.
  void Harvest(UiListView& list, const std::function<void(int count)>& appends) {
    for (int mark = 0; mark < kMarkCount; ++mark) {
      Fill(list, kMarks[mark] - kWindow);
      const double cpu = Micros(CLOCK_PROCESS_CPUTIME_ID);
      const double wall = Micros(CLOCK_MONOTONIC);
      appends(kWindow);
      cpu_at[mark] = (Micros(CLOCK_PROCESS_CPUTIME_ID) - cpu) / kWindow;
      wall_at[mark] = (Micros(CLOCK_MONOTONIC) - wall) / kWindow;
    }
  }

  // Makes all kRows appends the harvest's way, in windows of kWindow, noting the windows that
  // end at the marks and the worst window anywhere.
  void HarvestEveryRow(UiListView& list, const std::function<void()>& pump) {
    Words words;
    int mark = 0;
    for (int done = 0; done < kRows; done += kWindow) {
      const double cpu = Micros(CLOCK_PROCESS_CPUTIME_ID);
      const double wall = Micros(CLOCK_MONOTONIC);
      for (int i = 0; i < kWindow; ++i) {
        AppendWord(list, words);
        pump();
      }
      const double cpu_us = (Micros(CLOCK_PROCESS_CPUTIME_ID) - cpu) / kWindow;
      worst_cpu = std::max(worst_cpu, cpu_us);
      if ((done / kWindow) % 100 == 0)  // progress, on the error stream
        std::fprintf(stderr, "%d rows: %.1f us per append\n", done + kWindow, cpu_us);
      if (mark < kMarkCount && done + kWindow == kMarks[mark]) {
        cpu_at[mark] = cpu_us;
        wall_at[mark++] = (Micros(CLOCK_MONOTONIC) - wall) / kWindow;
      }
    }
  }

  void Report(benchmark::State& state, UiListView& list) const {
    const double heap = static_cast<double>(HeapBytes() - heap_before);
    const double texts = list.WithModel(
        [](const ListModel& m) { return static_cast<double>(m.Rows().TextBytes()); });
    const char* const names[] = {"1e3", "1e4", "1e5", "1e6"};
    for (int mark = 0; mark < kMarkCount; ++mark) {
      state.counters[std::string("us_at_") + names[mark]] = cpu_at[mark];
      state.counters[std::string("wall_us_at_") + names[mark]] = wall_at[mark];
    }
    state.counters["flatness_1e6_vs_1e3"] = cpu_at[0] > 0 ? cpu_at[kMarkCount - 1] / cpu_at[0] : 0;
    if (worst_cpu > 0) state.counters["us_worst_1000"] = worst_cpu;
    state.counters["rows"] = list.RowCount();
    if (heap_before == 0) return;  // the heap is not known here
    state.counters["bytes_per_row"] = heap / list.RowCount();
    state.counters["overhead_per_row"] = (heap - texts) / list.RowCount();
  }
};

// Runs `harvest` with a fresh window on `screen` and a Run, then reports the run's figures.
void Measure(benchmark::State& state, const std::function<void(ResultWindow&, Run&)>& harvest,
             Screen screen = Screen::kHeadless) {
  for (auto _ : state) {
    std::string why;
    if (!UseScreen(screen, &why)) {
      state.SkipWithError(why.c_str());
      return;
    }
    ResultWindow w(screen);
    Run run;
    run.heap_before = HeapBytes();
    harvest(w, run);
    state.PauseTiming();
    run.Report(state, w.list);
    state.ResumeTiming();
  }
}

void HarvestFromWorker(benchmark::State& state, Screen screen) {
  Measure(
      state,
      [](ResultWindow& w, Run& run) {
        run.Harvest(w.list, [&](int count) {
          std::atomic<bool> done{false};
          std::thread worker([&] {
            Words words;
            for (int i = 0; i < count; ++i)
              AppendWord(w.list, words);
            done = true;
            ws::PostMessage(w.window, ws::WM_USER, 0, 0);  // wakes the host's loop
          });
          ws::Msg msg;
          while (!done && ws::GetMessage(msg))
            ws::DispatchMessage(msg);
          worker.join();
          ws::ProcessPendingMessages();
        });
      },
      screen);
}

void HarvestOnHost(benchmark::State& state, Screen screen) {
  Measure(
      state,
      [](ResultWindow& w, Run& run) {
        run.Harvest(w.list, [&](int count) {
          Words words;
          for (int i = 0; i < count; ++i) {
            AppendWord(w.list, words);
            ws::ProcessPendingMessages();
          }
        });
      },
      screen);
}

void BM_HarvestFromWorker(benchmark::State& state) {
  HarvestFromWorker(state, Screen::kHeadless);
}
BENCHMARK(BM_HarvestFromWorker)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_HarvestOnHost(benchmark::State& state) {
  HarvestOnHost(state, Screen::kHeadless);
}
BENCHMARK(BM_HarvestOnHost)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

#ifdef LW_BENCH_XVFB
void BM_HarvestFromWorker_Xvfb(benchmark::State& state) {
  HarvestFromWorker(state, Screen::kXvfb);
}
BENCHMARK(BM_HarvestFromWorker_Xvfb)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_HarvestOnHost_Xvfb(benchmark::State& state) {
  HarvestOnHost(state, Screen::kXvfb);
}
BENCHMARK(BM_HarvestOnHost_Xvfb)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
#endif

// With LW_BENCH_FULL set: all 10^6 appends made the harvest's way on the host's thread, every
// thousand timed (minutes, not seconds).
void BM_HarvestEveryRowOnHost(benchmark::State& state) {
  Measure(state, [](ResultWindow& w, Run& run) {
    run.HarvestEveryRow(w.list, [] { ws::ProcessPendingMessages(); });
  });
}
const bool kEveryRowRegistered = [] {
  if (!std::getenv("LW_BENCH_FULL")) return false;
  benchmark::RegisterBenchmark("BM_HarvestEveryRowOnHost", BM_HarvestEveryRowOnHost)
      ->Iterations(1)
      ->Unit(benchmark::kSecond)
      ->UseRealTime();
  return true;
}();

void BM_DeleteAllRows(benchmark::State& state) {
  ws::UseHeadlessWindowSystem();
  ResultWindow w(Screen::kHeadless);
  for (auto _ : state) {
    state.PauseTiming();
    Fill(w.list, kRows);
    state.ResumeTiming();
    w.list.DeleteAllRows();
  }
}
BENCHMARK(BM_DeleteAllRows)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_FrameAtTheEnd(benchmark::State& state) {
  ws::UseHeadlessWindowSystem();
  ResultWindow w(Screen::kHeadless);
  Fill(w.list, kRows);
  state.counters["last_visible"] = w.list.Metrics().last_visible;
  for (auto _ : state)
    w.list.Repaint();
}
BENCHMARK(BM_FrameAtTheEnd)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace lw

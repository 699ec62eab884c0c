// The result list under a long harvest, drawn (headless window system): a row appended with
// its two cells set (its number and the word) and made visible, for every accepted word, up to
// 10^6 rows. The list is the main window's: 255 × 257 at (12, 30), two columns, grid 3.
//
//   BM_HarvestFromWorker  the appends made by a worker thread while the host thread serves the
//                         window, as the harvest makes them: every operation crosses to the
//                         host's thread and waits for it there
//   BM_HarvestOnHost      the same appends made on the host's thread itself
//       Each prints the mean cost of the thousand appends ending at row 10^3, 10^5 and 10^6
//       (process CPU time, both threads together, so other programs on the machine do not
//       count; and wall time), the worst thousand anywhere, and the heap per row with and
//       beyond the cell texts.
//   BM_DeleteAllRows      emptying a list of 10^6 rows (filled on the host's thread)
//   BM_FrameAtTheEnd      drawing one whole frame of the list (its rows rendered and composed,
//                         the window recomposed and presented) while scrolled to row 10^6
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <string>
#include <thread>

#include "assets/embedded.h"
#include "base/codepage.h"
#include "ui/core/start_toolkit.h"
#include "ui/core/ui_host.h"
#include "ui/core/window/headless_backend.h"
#include "ui/text/ui_list_view.h"

namespace lw {
namespace {

constexpr int kRows = 1000000;
constexpr int kWindow = 1000;

// Words like the harvest's: a GBK phrase and a number, 20-odd bytes.
class Words {
 public:
  Words() : base_(Utf8ToGbk("连衣裙夏季新款 ")) {}
  const std::string& Word(int i) {
    word_ = base_;
    word_ += std::to_string(i * 7919 % 1000003);
    return word_;
  }

 private:
  std::string base_;
  std::string word_;
};

// The main window with its result list, on the headless window system.
struct ResultWindow {
  ResultWindow() {
    ws::UseHeadlessWindowSystem();
    StartToolkit();
    ws::CreateParams p;
    p.class_name = "Lw_Ui";
    p.style = ws::WS_POPUP;
    p.rect = {50, 50, 50 + 414, 50 + 326};
    window = ws::CreateWindow(p);
    AttachParams a;
    a.window = window;
    const auto png = assets::WindowBackground();
    a.image.assign(png.begin(), png.end());
    a.frame_flags = 0x114;
    a.opacity = 255;
    host.Attach(a);
    list.CreateListView(window, 12, 30, 255, 257,
                        {.grid = 3,
                         .single_selection = 0,
                         .selected_background = 0x320088FF,
                         .font_name = Utf8ToGbk("微软雅黑")});
    list.AddColumn(0, "ID", 45, 1);
    list.AddColumn(0, Utf8ToGbk("长尾词列表"), 196, 1);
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

double Micros(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

size_t HeapBytes() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

// The figures of one harvest of kRows words.
struct Run {
  double cpu_at[3] = {};   // µs per append around 10^3, 10^5, 10^6 rows
  double wall_at[3] = {};  // the same in wall time
  double worst_cpu = 0;
  size_t heap_before = 0;

  // Appends kRows words in windows of kWindow, noting the figures; `pump` lets the host's
  // thread serve what the appends left it between windows (nothing when it is this one's).
  void Harvest(UiListView& list, const std::function<void()>& pump) {
    Words words;
    for (int done = 0; done < kRows; done += kWindow) {
      const double cpu = Micros(CLOCK_PROCESS_CPUTIME_ID);
      const double wall = Micros(CLOCK_MONOTONIC);
      for (int i = 0; i < kWindow; ++i) {
        AppendWord(list, words);
        if (pump) pump();
      }
      const double cpu_us = (Micros(CLOCK_PROCESS_CPUTIME_ID) - cpu) / kWindow;
      const double wall_us = (Micros(CLOCK_MONOTONIC) - wall) / kWindow;
      worst_cpu = std::max(worst_cpu, cpu_us);
      const int rows = done + kWindow;
      const int mark = rows == 1000 ? 0 : rows == 100000 ? 1 : rows == kRows ? 2 : -1;
      if (mark >= 0) {
        cpu_at[mark] = cpu_us;
        wall_at[mark] = wall_us;
      }
    }
  }

  void Report(benchmark::State& state, UiListView& list) const {
    const double heap = static_cast<double>(HeapBytes() - heap_before);
    const double texts = list.WithModel(
        [](const ListModel& m) { return static_cast<double>(m.Rows().TextBytes()); });
    state.counters["us_at_1e3"] = cpu_at[0];
    state.counters["us_at_1e5"] = cpu_at[1];
    state.counters["us_at_1e6"] = cpu_at[2];
    state.counters["flatness_1e6_vs_1e3"] = cpu_at[0] > 0 ? cpu_at[2] / cpu_at[0] : 0;
    state.counters["wall_us_at_1e3"] = wall_at[0];
    state.counters["wall_us_at_1e5"] = wall_at[1];
    state.counters["wall_us_at_1e6"] = wall_at[2];
    state.counters["us_worst_1000"] = worst_cpu;
    state.counters["bytes_per_row"] = heap / kRows;
    state.counters["overhead_per_row"] = (heap - texts) / kRows;
  }
};

void BM_HarvestFromWorker(benchmark::State& state) {
  for (auto _ : state) {
    ResultWindow w;
    Run run;
    run.heap_before = HeapBytes();
    std::atomic<bool> done{false};
    std::thread worker([&] {
      run.Harvest(w.list, nullptr);
      done = true;
      ws::PostMessage(w.window, ws::WM_USER, 0, 0);  // wakes the host's loop
    });
    ws::Msg msg;
    while (!done && ws::GetMessage(msg))
      ws::DispatchMessage(msg);
    worker.join();
    ws::ProcessPendingMessages();
    state.PauseTiming();
    run.Report(state, w.list);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_HarvestFromWorker)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_HarvestOnHost(benchmark::State& state) {
  for (auto _ : state) {
    ResultWindow w;
    Run run;
    run.heap_before = HeapBytes();
    run.Harvest(w.list, [] { ws::ProcessPendingMessages(); });
    state.PauseTiming();
    run.Report(state, w.list);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_HarvestOnHost)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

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

void BM_DeleteAllRows(benchmark::State& state) {
  ResultWindow w;
  for (auto _ : state) {
    state.PauseTiming();
    Fill(w.list, kRows);
    state.ResumeTiming();
    w.list.DeleteAllRows();
  }
}
BENCHMARK(BM_DeleteAllRows)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_FrameAtTheEnd(benchmark::State& state) {
  ResultWindow w;
  Fill(w.list, kRows);
  state.counters["last_visible"] = w.list.Metrics().last_visible;
  for (auto _ : state)
    w.list.Repaint();
}
BENCHMARK(BM_FrameAtTheEnd)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace lw

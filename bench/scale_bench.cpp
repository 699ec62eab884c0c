// What drawing at a display's scale costs against drawing at 1, on the headless window system
// (the Windows build draws with GDI+: under Wine, scale_bench.exe). The main window's frame
// with its result list (the window's own picture, caption buttons, the list's header and rows):
//
//   BM_FirstFrame/S      opening it at S % and drawing its first frame, then closing it
//   BM_ListRow/S         one accepted word in the list the harvest's way (a row with its two
//                        cells, made visible, the frame recomposed and presented), at 10^3 rows
//
// Each at 100, 150 and 200 %; the forms at 150 and 200 print ratio_to_100, their time over the
// time at 100 (the goal: at most 1.5 at 150 %).
#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <string>

#include "base/codepage.h"
#include "tools/main_window_frame.h"
#include "ui/assembly/start_toolkit.h"
#include "ui/core/ui_host.h"
#include "ui/core/window/headless_backend.h"
#include "ui/text/ui_list_view.h"

namespace lw {
namespace {

// The main window with its result list, at `percent`.
struct ScaledWindow {
  explicit ScaledWindow(int percent) {
    ws::UseHeadlessWindowSystem()->SetScale(percent / 100.0);
    StartToolkit();
    window = demo::OpenMainWindow(host);
    demo::AddResultList(list, window);
    ws::ProcessPendingMessages();
  }
  ~ScaledWindow() {
    list.Destroy();
    ws::DestroyWindow(window);
    ws::ShutdownWindowSystem();
  }
  ws::Hwnd window;
  UiHost host;
  Control<UiListView> list;
};

void AppendWord(UiListView& list) {
  const int row = list.InsertRow();
  list.SetCellText(row, 1, std::to_string(row));
  list.SetCellText(row, 2, Utf8ToGbk("连衣裙 夏季 新款 ") + std::to_string(row));
  list.EnsureVisible(row);
  ws::ProcessPendingMessages();
}

double Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The mean time of each benchmark at 100 %, for the ratios.
std::map<std::string, double>& AtOne() {
  static std::map<std::string, double> times;
  return times;
}

void Report(benchmark::State& state, const std::string& name, double seconds) {
  const int percent = static_cast<int>(state.range(0));
  const double mean = state.iterations() ? seconds / static_cast<double>(state.iterations()) : 0;
  if (percent == 100) AtOne()[name] = mean;
  if (percent != 100 && AtOne()[name] > 0) state.counters["ratio_to_100"] = mean / AtOne()[name];
}

void BM_FirstFrame(benchmark::State& state) {
  double seconds = 0;
  for (auto _ : state) {
    const auto start = Now();
    { ScaledWindow w(static_cast<int>(state.range(0))); }
    seconds += Now() - start;
  }
  Report(state, "first_frame", seconds);
}
BENCHMARK(BM_FirstFrame)->Arg(100)->Arg(150)->Arg(200)->Unit(benchmark::kMillisecond);

void BM_ListRow(benchmark::State& state) {
  ScaledWindow w(static_cast<int>(state.range(0)));
  while (w.list.RowCount() < 1000)
    AppendWord(w.list);
  double seconds = 0;
  for (auto _ : state) {
    const auto start = Now();
    AppendWord(w.list);
    seconds += Now() - start;
  }
  Report(state, "list_row", seconds);
}
BENCHMARK(BM_ListRow)->Arg(100)->Arg(150)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace lw

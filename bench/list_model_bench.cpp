// The result list's model under a long harvest: a row appended with its two cells set (the row
// number in column 1, the word in column 2) for every accepted word, up to 10^6 rows.
//
//   BM_AppendRow/N     one append with a list of N rows (µs per append: flat in N)
//   BM_HarvestRun      10^6 appends from an empty list, as the harvest makes them: the mean cost
//                      of the thousand appends ending at row 10^3, 10^5 and 10^6, the worst
//                      thousand anywhere (thread CPU time, so other programs on the machine do
//                      not count), and the heap per row with and beyond the texts
//   BM_DeleteAllRows   clearing 10^6 rows
#include <benchmark/benchmark.h>

#include <algorithm>
#include <charconv>
#include <string>

#include "base/codepage.h"
#include "bench/harvest_words.h"
#include "ui/text/list_model.h"

namespace lw {
namespace {

using bench::HeapBytes;
using bench::Micros;
using bench::Words;

ListModel MakeResultList() {
  ListModel list;
  list.AddColumn(0, "ID", 45, 1);
  list.AddColumn(0, Utf8ToGbk("长尾词列表"), 196, 1);
  return list;
}

// One accepted word: append an empty row, then set its number and its word.
void AppendWord(ListModel& list, Words& words) {
  const int row = list.InsertRow();
  char number[12];
  const auto end = std::to_chars(number, number + sizeof number, list.RowCount()).ptr;
  list.SetCellText(row, 1, std::string_view(number, static_cast<size_t>(end - number)));
  list.SetCellText(row, 2, words.Word(row));
}

void Fill(ListModel& list, Words& words, int rows) {
  while (list.RowCount() < rows)
    AppendWord(list, words);
}

void BM_AppendRow(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  Words words;
  ListModel list = MakeResultList();
  Fill(list, words, rows);
  int appended = 0;
  for (auto _ : state) {
    AppendWord(list, words);
    if (++appended == 65536) {  // back to the size under test
      state.PauseTiming();
      while (list.RowCount() > rows)
        list.DeleteRow(list.RowCount());
      appended = 0;
      state.ResumeTiming();
    }
  }
  state.SetLabel(std::to_string(rows) + " rows");
}
BENCHMARK(BM_AppendRow)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

void BM_HarvestRun(benchmark::State& state) {
  constexpr int kRows = 1000000;
  constexpr int kWindow = 1000;
  for (auto _ : state) {
    state.PauseTiming();
    Words words;
    const size_t heap_before = HeapBytes();
    ListModel list = MakeResultList();
    double at_1e3 = 0, at_1e5 = 0, at_1e6 = 0, worst = 0;
    state.ResumeTiming();
    for (int done = 0; done < kRows; done += kWindow) {
      const double start = Micros(CLOCK_THREAD_CPUTIME_ID);
      for (int i = 0; i < kWindow; ++i)
        AppendWord(list, words);
      const double us = (Micros(CLOCK_THREAD_CPUTIME_ID) - start) / kWindow;
      worst = std::max(worst, us);
      const int rows = done + kWindow;
      if (rows == 1000) at_1e3 = us;
      if (rows == 100000) at_1e5 = us;
      if (rows == kRows) at_1e6 = us;
    }
    state.PauseTiming();
    const double heap = static_cast<double>(HeapBytes() - heap_before);
    const double texts = static_cast<double>(list.Rows().TextBytes());
    state.counters["us_at_1e3"] = at_1e3;
    state.counters["us_at_1e5"] = at_1e5;
    state.counters["us_at_1e6"] = at_1e6;
    state.counters["us_worst_1000"] = worst;
    state.counters["bytes_per_row"] = heap / kRows;
    state.counters["text_bytes_per_row"] = texts / kRows;
    state.counters["overhead_per_row"] = (heap - texts) / kRows;
    list.DeleteAllRows();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_HarvestRun)->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond);

void BM_DeleteAllRows(benchmark::State& state) {
  Words words;
  ListModel list = MakeResultList();
  for (auto _ : state) {
    state.PauseTiming();
    Fill(list, words, 1000000);
    state.ResumeTiming();
    list.DeleteAllRows();
  }
}
BENCHMARK(BM_DeleteAllRows)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lw

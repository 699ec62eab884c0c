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
#include <malloc.h>
#include <time.h>

#include <algorithm>
#include <charconv>
#include <string>

#include "base/codepage.h"
#include "ui/text/list_model.h"

namespace lw {
namespace {

// Words like the harvest's: a GBK phrase and a number, 20-odd bytes.
class Words {
 public:
  Words() : base_(Utf8ToGbk("连衣裙夏季新款 ")) {}
  std::string_view Word(int i) {
    word_ = base_;
    word_ += std::to_string(i * 7919 % 1000003);
    return word_;
  }

 private:
  std::string base_;
  std::string word_;
};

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

// Microseconds of CPU time this thread has used.
double ThreadMicros() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

size_t HeapBytes() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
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
      const double start = ThreadMicros();
      for (int i = 0; i < kWindow; ++i)
        AppendWord(list, words);
      const double us = (ThreadMicros() - start) / kWindow;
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

// What keeping a harvest's progress costs, with 10^3, 10^5 and 10^6 words of the seed in
// progress already saved (files on the build's disk, synced as the program syncs them):
//
//   BM_SaveAsTheHarvestDoes  one save after ten more words were accepted: the output file
//                            synced, the ten words and the new point appended to the state
//                            file and synced (what the worker does every few seconds and at
//                            each stop, pause and close)
//   BM_WholeRewrite          the state written whole instead (temporary file, sync, rename):
//                            what every save would cost without the appended records
//   BM_ReadBack              reading the state file back and the output file's words, as a
//                            harvest taken up again does
//
// Each prints the state file's size.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/harvest/harvest_progress.h"
#include "app/harvest/harvest_state.h"
#include "app/output/output_readback.h"
#include "base/codepage.h"
#include "base/whole_file.h"

namespace lw {
namespace {

std::filesystem::path Folder() {
  // Beside the benchmark, on the disk the program would write to (not a memory file system).
  static const std::filesystem::path folder = [] {
    std::filesystem::path p = std::filesystem::current_path() / "harvest_state_bench";
    std::filesystem::create_directories(p);
    return p;
  }();
  return folder;
}

std::string Word(size_t i) {
  return Utf8ToGbk("连衣裙 夏季 新款 ") + std::to_string(i);
}

// A harvest whose seed has accepted `words` words, all in the output file and saved.
struct SavedSeed {
  explicit SavedSeed(size_t words)
      : output(Folder() / ("words_" + std::to_string(words) + ".txt")),
        progress(SystemFileOps(), output) {
    std::filesystem::remove(output);
    std::filesystem::remove(HarvestStateFile::ForOutput(output));
    progress.Start({Utf8ToGbk("连衣裙")}, true,
                   [](const std::string&, const std::string&) { return true; });
    progress.BeginSeed(1, 1);
    seen.Insert(Utf8ToGbk("连衣裙"));
    depths.push_back(0);
    std::ofstream out(output, std::ios::binary);
    for (size_t i = 0; i < words; ++i)
      Accept(out);
    out.close();
    progress.Reached(words / 4, words, static_cast<int>(words) + 1);
    progress.Save(seen, depths);
  }
  ~SavedSeed() {
    std::filesystem::remove(output);
    std::filesystem::remove(HarvestStateFile::ForOutput(output));
  }
  void Accept(std::ofstream& out) {
    const std::string word = Word(seen.Size());
    seen.Insert(word);
    depths.push_back(3);
    out << word << "\r\n";
  }
  uintmax_t StateBytes() const {
    return std::filesystem::file_size(HarvestStateFile::ForOutput(output));
  }

  std::filesystem::path output;
  HarvestProgress progress;
  SeenSet seen;
  std::vector<int> depths;
};

void BM_SaveAsTheHarvestDoes(benchmark::State& state) {
  SavedSeed seed(static_cast<size_t>(state.range(0)));
  uint64_t cursor = seed.seen.Size() / 4;
  for (auto _ : state) {
    state.PauseTiming();
    {
      std::ofstream out(seed.output, std::ios::binary | std::ios::app);
      for (int i = 0; i < 10; ++i)
        seed.Accept(out);
    }
    seed.progress.Reached(++cursor, seed.seen.Size() - 1, static_cast<int>(seed.seen.Size()));
    state.ResumeTiming();
    seed.progress.Save(seed.seen, seed.depths);
  }
  if (const std::string error = seed.progress.TakeError(); !error.empty()) {
    state.SkipWithError(error.c_str());
  }
  state.counters["state_MiB"] = static_cast<double>(seed.StateBytes()) / (1 << 20);
}
BENCHMARK(BM_SaveAsTheHarvestDoes)
    ->Arg(1000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(50)
    ->UseRealTime();

void BM_WholeRewrite(benchmark::State& state) {
  const size_t words = static_cast<size_t>(state.range(0));
  SavedHarvest s;
  s.seeds = {Utf8ToGbk("连衣裙")};
  for (size_t i = 0; i < words; ++i) {
    s.words.push_back(Word(i + 1));
    s.depths.push_back(3);
  }
  s.cursor = words / 4;
  s.next_row = static_cast<int>(words) + 1;
  HarvestStateFile file(SystemFileOps(), Folder() / "rewritten.resume");
  FileError error;
  for (auto _ : state) {
    if (!file.Rewrite(s, &error)) state.SkipWithError(error.text.c_str());
  }
  state.counters["state_MiB"] =
      static_cast<double>(std::filesystem::file_size(file.Path())) / (1 << 20);
  file.Remove();
}
BENCHMARK(BM_WholeRewrite)
    ->Arg(1000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseRealTime();

void BM_ReadBack(benchmark::State& state) {
  SavedSeed seed(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    std::string bytes, error;
    SavedHarvest saved;
    OutputLines lines;
    if (!ReadWholeFile(HarvestStateFile::ForOutput(seed.output), bytes) ||
        !ParseHarvestState(bytes, saved, &error) ||
        !ReadOutputLines(SystemFileOps(), seed.output, 0, lines, &error)) {
      state.SkipWithError(error.c_str());
    }
    benchmark::DoNotOptimize(lines.words.size());
  }
  state.counters["state_MiB"] = static_cast<double>(seed.StateBytes()) / (1 << 20);
}
BENCHMARK(BM_ReadBack)
    ->Arg(1000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

}  // namespace
}  // namespace lw

// What the harvest's rules cost: the exclusion matcher per suggestion with 10, 1000 and 10000
// exclusion words (and building it), and a whole harvest's time per expansion over an
// in-process suggestion graph with no rule on and with every rule on.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <mutex>
#include <random>

#include "app/harvest/exclusion_matcher.h"
#include "app/harvest/harvester.h"
#include "base/codepage.h"
#include "suggest/suggestion_graph.h"

namespace lw {
namespace {

// Exclusion words as sellers keep them: two to four common characters, and some brand names.
std::vector<std::string> ExclusionWords(size_t n) {
  static const char* const kCharacters[] = {
      "二", "手", "批", "发", "同", "款", "仿", "旧", "代", "购", "清", "仓", "样", "品",
      "瑕", "疵", "特", "价", "包", "邮", "男", "童", "孕", "妇", "老", "年", "加", "绒",
      "厚", "薄", "春", "秋", "冬", "夏", "红", "黑", "白", "蓝", "绿", "紫", "粉", "灰"};
  static const char* const kBrands[] = {"Nike", "Adidas", "Zara", "Uniqlo", "Gucci", "Prada"};
  // A fixed seed, so every run builds the same list of words for a given n.
  std::mt19937 random(11);
  std::vector<std::string> words;
  for (size_t i = 0; i < n; ++i) {
    // Every 50th word is a brand name with its index appended, which keeps brand entries distinct:
    // i = 0 gives "Nike0", i = 50 "Adidas50", and i = 300 "Nike0" again becomes "Nike300".
    if (i % 50 == 0) {
      words.push_back(std::string(kBrands[(i / 50) % 6]) + std::to_string(i));
      continue;
    }
    std::string w;
    // Two to four characters, each drawn from the table above.
    const int length = 2 + static_cast<int>(random() % 3);
    for (int k = 0; k < length; ++k)
      w += kCharacters[random() % std::size(kCharacters)];
    words.push_back(w);
  }
  return words;
}

// Suggestions as the service gives them (UTF-8), most of which hold no exclusion word.
std::vector<std::string> Suggestions() {
  const SuggestionGraph graph(3, 2000);
  std::vector<std::string> out;
  std::vector<std::string> queue{"连衣裙"};
  // A breadth-first walk from one seed, where every suggestion also becomes a query. The limit is
  // checked only before each query, so the list can pass 1000 by one reply's worth.
  for (size_t i = 0; i < queue.size() && out.size() < 1000; ++i) {
    for (const std::string& s : graph.SuggestionsFor(queue[i])) {
      out.push_back(s);
      queue.push_back(s);
    }
  }
  return out;
}

void BM_ExclusionMatch(benchmark::State& state) {
  // The matcher and the suggestions are built before the timed loop, so only Matches is measured.
  const ExclusionMatcher matcher(ExclusionWords(static_cast<size_t>(state.range(0))));
  const std::vector<std::string> suggestions = Suggestions();
  size_t i = 0, matched = 0;
  for (auto _ : state) {
    matched += matcher.Matches(suggestions[i]);
    // Cycles through the suggestions so each iteration tests a different one.
    if (++i == suggestions.size()) i = 0;
  }
  // The share of tested suggestions that hold an exclusion word.
  state.counters["matched_share"] =
      static_cast<double>(matched) / static_cast<double>(state.iterations());
  state.SetLabel(std::to_string(state.range(0)) + " exclusion words, per suggestion");
}
BENCHMARK(BM_ExclusionMatch)->Arg(10)->Arg(1000)->Arg(10000);

void BM_ExclusionBuild(benchmark::State& state) {
  const std::vector<std::string> words = ExclusionWords(static_cast<size_t>(state.range(0)));
  // DoNotOptimize on the result keeps each construction from being dropped.
  for (auto _ : state)
    benchmark::DoNotOptimize(ExclusionMatcher(words).Empty());
  state.SetLabel(std::to_string(state.range(0)) + " exclusion words");
}
BENCHMARK(BM_ExclusionBuild)->Arg(10000)->Unit(benchmark::kMillisecond);

// A view that keeps nothing but the row count.
class CountingView : public HarvestView {
 public:
  // Runs the action at once, holding the lock, so actions from different threads never overlap.
  void Invoke(const std::function<void()>& action) override {
    std::lock_guard<std::mutex> lock(mutex_);
    action();
  }
  // Two seeds on separate lines, in GBK.
  std::string KeywordText() override { return Utf8ToGbk("连衣裙\r\nRed Dress"); }
  void DeleteAllRows() override { rows_ = 0; }
  // The new row count serves as the new row's index, counting from 1.
  int InsertRow() override { return ++rows_; }
  void SetCellText(int, int, const std::string&) override {}
  int RowCount() override { return rows_; }
  void EnsureVisible(int) override {}
  void SetStatusText(const std::string&) override {}
  void SetStartDisabled(bool) override {}

 private:
  std::mutex mutex_;
  int rows_ = 0;
};

// A whole harvest of two seeds over a graph of 3000 words a seed, answered in process: the time
// per expansion (request), with no rule (0) or every rule (1) on.
void BM_HarvestPerExpansion(benchmark::State& state) {
  const SuggestionGraph graph(7, 3000);
  // The process id in the folder name keeps concurrent runs from sharing files.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("lw_rules_bench_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  HarvestSettings settings;
  // The fetch below answers every request in process and reads only the query from the URL.
  settings.endpoint = "http://127.0.0.1:9";
  settings.output_file = dir / "words.txt";
  settings.backoff.pause = std::chrono::milliseconds(0);
  // A save interval of an hour keeps timed saves out of a harvest this short.
  settings.save_interval = std::chrono::milliseconds(3'600'000);
  if (state.range(0)) {
    settings.rules.exclude = ExclusionWords(10000);
    settings.rules.min_chars = 7;
    settings.rules.max_chars = 40;
    settings.rules.max_depth = 50;
    settings.rules.max_words_per_seed = 1'000'000;
    settings.rules.dedupe = Dedupe::kHarvest;
  }
  SuggestionFetch fetch = [&](const FetchRequest& request, std::stop_token) {
    // The query lies between "&query=" (7 characters, hence the + 7) and "&pdduid=".
    const size_t a = request.url.find("&query=") + 7;
    const std::string encoded = request.url.substr(a, request.url.find("&pdduid=") - a);
    std::string word;
    for (size_t i = 0; i < encoded.size(); ++i) {
      if (encoded[i] == '%') {
        // Percent-decoding: "%20" becomes one byte 0x20, and every other character is copied as
        // is.
        word += static_cast<char>(std::stoi(encoded.substr(i + 1, 2), nullptr, 16));
        i += 2;
      } else {
        word += encoded[i];
      }
    }
    // The graph's reply goes back in GBK, so the parser works on GBK text.
    return SuggestionReply(Utf8ToGbk(graph.ReplyFor(word)));
  };
  int requests = 0, words = 0;
  double seconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // Each iteration starts without the previous run's output file.
    std::filesystem::remove(settings.output_file);
    CountingView view;
    Harvester harvester(view, fetch, settings);
    state.ResumeTiming();
    // The harvest alone is timed with its own clock; the view and the harvester were built while
    // the timer was paused.
    const auto start = std::chrono::steady_clock::now();
    harvester.StartHarvest();
    harvester.WaitForWorker();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const HarvestCounts counts = harvester.Report().counts;
    // Only the last iteration's counts are kept; every run uses the same graph and settings.
    requests = counts.sent;
    words = counts.words;
  }
  std::filesystem::remove_all(dir);
  state.counters["requests"] = requests;
  state.counters["words"] = words;
  // The total time spread over every iteration's requests. For example, 2 s over 3 iterations of
  // 1000 requests each gives 2e6 / 3000 ≈ 667 µs.
  state.counters["us_per_expansion"] =
      seconds * 1e6 / (static_cast<double>(requests) * static_cast<double>(state.iterations()));
  state.SetLabel(state.range(0) ? "every rule on (10000 exclusion words)" : "no rule");
}
BENCHMARK(BM_HarvestPerExpansion)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

}  // namespace
}  // namespace lw

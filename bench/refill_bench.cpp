// Taking up a long harvest in the main window, under an Xvfb of its own: 10^5 words an earlier
// run wrote are read back from the output file and listed again, numbered, the last one made
// visible and the window presented on the X server.
//
//   BM_TakeUpALongHarvest  from the start button to the first request of the harvest taken
//                          up, the window's frame presented: the state and the output file
//                          read, the seen set rebuilt, the rows listed again and drawn
//   BM_RefillTheList       the list alone: the 10^5 rows put back on the window's thread, and
//                          the frames that follow presented
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "app/front/main_window.h"
#include "app/harvest/harvest_state.h"
#include "app/harvest/harvest_state_file.h"
#include "app/harvest/seed_text.h"
#include "base/codepage.h"
#include "tests/support/test_support.h"
#include "ui/assembly/start_toolkit.h"
#include "ui/core/window/x11_backend.h"

namespace lw {
namespace {

using Clock = std::chrono::steady_clock;
constexpr int kEarlier = 100000;

test::XServer& Server() {
  static test::XServer server;
  return server;
}

std::vector<std::string> EarlierWords() {
  std::vector<std::string> words;
  for (int i = 1; i <= kEarlier; ++i)
    words.push_back(Utf8ToGbk("连衣裙 夏季 新款 ") + std::to_string(i));
  return words;
}

// The main window on the X server, its harvest asking a service that answers nothing.
struct XWindow {
  explicit XWindow(const std::filesystem::path& output) {
    setenv("DISPLAY", Server().display().c_str(), 1);
    std::string error;
    if (!ws::UseX11WindowSystem(&error)) return;
    StartToolkit();
    MainWindowSettings s;
    s.harvest.output_file = output;
    s.fetch = [this](const FetchRequest&, std::stop_token) {
      asked = true;
      return SuggestionReply();
    };
    window = MainWindow::Open(std::move(s));
    ws::ProcessMessagesUntil(ws::GetTickCount() + 500);
  }
  ~XWindow() {
    window.reset();
    ws::ShutdownWindowSystem();
  }
  std::unique_ptr<MainWindow> window;
  std::atomic<bool> asked{false};
};

// Serves the window until `done` holds, then once more so that what it asked to draw is
// presented.
template <class Condition>
void ServeUntil(Condition done) {
  const auto limit = Clock::now() + std::chrono::seconds(60);
  while (!done() && Clock::now() < limit) {
    ws::ProcessPendingMessages();
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  ws::ProcessPendingMessages();
}

void BM_TakeUpALongHarvest(benchmark::State& state) {
  if (!Server().running()) {
    state.SkipWithError(("no X server: " + Server().why()).c_str());
    return;
  }
  const std::filesystem::path output = std::filesystem::current_path() / "refill_bench_words.txt";
  const std::vector<std::string> words = EarlierWords();
  SavedHarvest saved;
  saved.seeds = SplitSeeds(Utf8ToGbk("连衣裙"));
  {
    std::ofstream out(output, std::ios::binary);
    for (const std::string& w : words) {
      out << w << "\r\n";
      saved.words.push_back(w);
      saved.depths.push_back(2);
    }
  }
  saved.cursor = 10;
  saved.next_row = kEarlier + 1;
  saved.output_length = std::filesystem::file_size(output);
  HarvestStateFile file(SystemFileOps(), HarvestStateFile::ForOutput(output));
  XWindow x(output);
  if (!x.window) {
    state.SkipWithError("the window cannot be made");
    return;
  }
  x.window->Keywords().Text(Utf8ToGbk("连衣裙"));
  for (auto _ : state) {
    file.Rewrite(saved, nullptr);
    x.asked = false;
    const auto start = Clock::now();
    x.window->StartHarvest();
    ServeUntil([&] { return x.asked.load(); });
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    if (x.window->Results().RowCount() != kEarlier) state.SkipWithError("the rows are not there");
    x.window->StopHarvest();
    ServeUntil([&] { return x.window->Harvest().AllWorkersFinished(); });
  }
  std::filesystem::remove(output);
  file.Remove();
}
BENCHMARK(BM_TakeUpALongHarvest)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_RefillTheList(benchmark::State& state) {
  if (!Server().running()) {
    state.SkipWithError(("no X server: " + Server().why()).c_str());
    return;
  }
  XWindow x("/dev/null");
  if (!x.window) {
    state.SkipWithError("the window cannot be made");
    return;
  }
  const std::vector<std::string> words = EarlierWords();
  WindowView view(x.window->Window(), x.window->Keywords(), x.window->Results(), x.window->Status(),
                  x.window->StartButton());
  for (auto _ : state) {
    view.RefillRows(words);
    ws::ProcessPendingMessages();
  }
  if (x.window->Results().RowCount() != kEarlier) state.SkipWithError("the rows are not there");
}
BENCHMARK(BM_RefillTheList)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}  // namespace
}  // namespace lw

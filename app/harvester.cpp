#include "app/harvester.h"

#include <condition_variable>

#include "app/containment.h"
#include "app/output_file.h"
#include "app/pause.h"
#include "app/seed_text.h"
#include "app/seen_set.h"
#include "app/suggestion_query.h"
#include "pattern/regex_object.h"

namespace lw {
namespace {

constexpr int kMaxExpansionsPerSeed = 999'999;
constexpr int kPauseAfterRequestMs = 200;

}  // namespace

struct Harvester::Run {
  std::stop_source stop;
  std::mutex mutex;  // guards finished
  std::condition_variable_any finished_cv;
  bool finished = false;

  bool Finished() {
    std::lock_guard<std::mutex> lock(mutex);
    return finished;
  }
  void Finish() {
    {
      std::lock_guard<std::mutex> lock(mutex);
      finished = true;
    }
    finished_cv.notify_all();
  }
  // Waits until the worker has finished or `stop` is requested; whether it finished.
  bool WaitFinished(std::stop_token stop) {
    std::unique_lock<std::mutex> lock(mutex);
    return finished_cv.wait(lock, stop, [&] { return finished; });
  }
};

struct Harvester::Worker {
  std::shared_ptr<Run> run;
  std::jthread thread;
};

std::string SeedStatusText(int n, const std::string& seed) {
  static const std::string before = Utf8ToGbk("运行状态：正在采集第【");
  static const std::string middle = Utf8ToGbk("】个关键词【");
  static const std::string after = Utf8ToGbk("】，请稍后......");
  return before + std::to_string(n) + middle + seed + after;
}

Harvester::Harvester(HarvestView& view, SuggestionFetch fetch, HarvestSettings settings)
    : view_(view), fetch_(std::move(fetch)), settings_(std::move(settings)) {}

Harvester::~Harvester() {
  std::vector<Worker> workers;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    workers = std::move(workers_);
  }
  for (Worker& w : workers)
    w.run->stop.request_stop();
  for (Worker& w : workers) {
    if (w.thread.joinable()) w.thread.join();
  }
}

void Harvester::StartHarvest() {
  std::shared_ptr<Run> previous;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!workers_.empty()) previous = workers_.back().run;
  }
  view_.Invoke([&] {
    // Only one harvest at a time: one still running is ended before the new one starts.
    if (previous) previous->stop.request_stop();
    view_.SetStatusText(kStatusStarted);
    view_.SetStartDisabled(true);
  });
  auto run = std::make_shared<Run>();
  std::lock_guard<std::mutex> lock(mutex_);
  // Workers that have ended are joined here; a stopped one that has not ended yet stays until
  // it has (it no longer touches anything).
  std::erase_if(workers_, [](Worker& w) {
    if (!w.run->Finished()) return false;
    w.thread.join();
    return true;
  });
  Worker worker;
  worker.run = run;
  worker.thread = std::jthread([this, run] {
    RunHarvest(*run);
    run->Finish();
  });
  workers_.push_back(std::move(worker));
}

void Harvester::StopHarvest() {
  std::shared_ptr<Run> run;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!workers_.empty()) run = workers_.back().run;
  }
  view_.Invoke([&] {
    view_.SetStatusText(kStatusStopped);
    view_.SetStartDisabled(false);
    if (run) run->stop.request_stop();
  });
}

void Harvester::WaitForWorker() {
  WaitForWorker(std::stop_token());
}

bool Harvester::WaitForWorker(std::stop_token stop) {
  std::shared_ptr<Run> run;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!workers_.empty()) run = workers_.back().run;
  }
  return !run || run->WaitFinished(stop);
}

bool Harvester::AllWorkersFinished() {
  std::lock_guard<std::mutex> lock(mutex_);
  for (const Worker& worker : workers_) {
    if (!worker.run->Finished()) return false;
  }
  return true;
}

bool Harvester::WriteLines(Run& run, const std::vector<std::string>& words) {
  std::stop_token stop = run.stop.get_token();
  for (const std::string& word : words) {
    std::lock_guard<std::mutex> lock(output_mutex_);
    if (stop.stop_requested()) return false;
    // A file that cannot be written gets no line, and the harvest goes on.
    AppendLine(settings_.output_file, word, stop);
  }
  return !stop.stop_requested();
}

bool Harvester::Act(Run& run, const std::function<void()>& action) {
  // A stopped run asks nothing more of the view: a window being torn down stops answering.
  if (run.stop.stop_requested()) return false;
  bool done = false;
  view_.Invoke([&] {
    if (run.stop.stop_requested()) return;
    action();
    done = true;
  });
  return done;
}

void Harvester::RunHarvest(Run& run) {
  std::stop_token stop = run.stop.get_token();
  RegexObject parser;
  RegexObject tester;

  std::string text;
  if (!Act(run, [&] { text = view_.KeywordText(); })) return;
  // An empty keyword text starts nothing: the list keeps its rows and the status stays.
  if (text.empty()) return;
  if (!Act(run, [&] {
        view_.DeleteAllRows();
        text = view_.KeywordText();
      })) {
    return;
  }
  const std::vector<std::string> seeds = SplitSeeds(text);

  SeenSet seen;
  for (size_t n = 1; n <= seeds.size(); ++n) {
    const std::string& seed = seeds[n - 1];
    seen.Clear();
    if (!Act(run, [&] { view_.SetStatusText(SeedStatusText(static_cast<int>(n), seed)); })) {
      return;
    }
    const std::string normalised = NormaliseSeed(seed);
    seen.Insert(normalised);
    size_t cursor = 0;
    for (int expansion = 0; expansion < kMaxExpansionsPerSeed; ++expansion) {
      ++cursor;
      if (cursor > seen.Size()) break;
      const std::string word = seen.At(cursor);

      if (stop.stop_requested()) return;
      FetchRequest request = SuggestionRequest(word, settings_.endpoint);
      request.max_reply_bytes = settings_.max_reply_bytes;
      std::string reply = fetch_(request, stop);
      if (stop.stop_requested()) return;
      reply.resize(std::min(reply.size(), reply.find('\0')));

      const std::vector<std::string> suggestions = ParseSuggestions(reply, parser, stop);
      // Always the seed's characters, never those of the word being expanded.
      const std::vector<std::string> characters = SplitIntoCharacters(normalised);
      std::vector<std::string> accepted;
      for (const std::string& s : suggestions) {
        // A reply may hold millions of strings: a stop must not wait for all of them.
        if (stop.stop_requested()) return;
        if (ContainsAllCharacters(tester, characters, s) && seen.Insert(s)) accepted.push_back(s);
      }
      // The lines first, then the rows: a word on the list is always in the file too.
      if (!WriteLines(run, accepted)) return;
      if (!Act(run, [&] {
            for (const std::string& s : accepted) {
              int row = view_.InsertRow();
              view_.SetCellText(row, 1, std::to_string(view_.RowCount()));
              view_.SetCellText(row, 2, s);
            }
            view_.EnsureVisible(view_.RowCount());
          })) {
        return;
      }
      if (!PauseWithEvents(kPauseAfterRequestMs, 0, stop)) return;
    }
  }
  Act(run, [&] {
    view_.EnsureVisible(view_.RowCount());
    view_.SetStartDisabled(false);
    view_.SetStatusText(kStatusFinished);
  });
}

}  // namespace lw

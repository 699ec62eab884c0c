// The worker of one harvest: every seed expanded breadth-first through the suggestion replies,
// each new word listed and appended to the output file; refusals met with back-off and, when
// they go on, a pause; the progress kept so that a harvest stopped, paused or cut off goes on
// where it left off.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "app/harvest/exclusion_matcher.h"
#include "app/harvest/harvest_progress.h"
#include "app/harvest/harvest_run.h"
#include "app/harvest/harvest_settings.h"
#include "app/harvest/harvest_view.h"
#include "app/harvest/refusal_backoff.h"
#include "app/harvest/seen_set.h"
#include "app/harvest/suggestion_reply.h"
#include "pattern/regex_object.h"

namespace lw {

class HarvestWorker {
 public:
  // `earlier` are the runs started before this one: it reads the saved progress only once they
  // have ended (a stopped worker saves its own as it ends). `output_mutex` is held while a line
  // is written.
  HarvestWorker(HarvestView& view, const SuggestionFetch& fetch, const HarvestSettings& settings,
                std::mutex& output_mutex, HarvestRun& run,
                std::vector<std::shared_ptr<HarvestRun>> earlier);

  // The whole harvest, on the worker's thread.
  void Run();

 private:
  enum class Step { kGoOn, kStopped, kPaused, kFailed };

  HarvestEnd Harvest();
  // Lists the earlier words again and sets the seed in progress up as it was saved.
  bool TakeUp(const ResumeStart& start);
  Step HarvestSeed(size_t n, bool taken_up);
  // What the rules make of a suggestion new to the seed, given its UTF-8 form.
  enum class Verdict { kAccept, kHoldBack, kExcluded, kTooLong, kDuplicate };
  Verdict Judge(const std::string& word, const std::string& utf8) const;
  // Whether the rules now turn away a word the seen set holds (the expansion `cursor_` is
  // about to make), by its exclusion words and its length: for a harvest taken up under
  // other rules.
  bool TurnedAwayNow(const std::string& word) const;
  // The words the output file held before the harvest began, and those of the seeds before the
  // one taken up, for the duplicates rule: false when the file cannot be read back.
  bool GatherEarlierWords(const ResumeStart& start);
  // Fetches the suggestions of `word`, asking again after each refusal until a reply comes.
  Step Fetch(const std::string& word, std::string& reply, size_t n);
  // Waits out `wait`, the status counting the seconds down in the text `status` makes of them.
  bool WaitOut(std::chrono::milliseconds wait,
               const std::function<std::string(long long seconds)>& status);
  // Appends the words (GBK), found at `depth` from seed `n`, to the output file in its format,
  // each with its UTF-8 form from `forms` (by GBK form) where the reply gave one. A file another
  // program holds is waited for. kFailed when the file refused a word (those before it are
  // written: `written` says how many), kStopped when the run was stopped.
  Step WriteLines(const std::vector<std::string>& words,
                  const std::unordered_map<std::string, std::string>& forms, int depth, size_t n,
                  size_t& written);
  // Appends one record, waiting while another program holds the file; false, with `error`,
  // when the file refused it or the run was stopped.
  bool WriteRecord(const std::string& record, const std::string& preamble, FileError& error);
  // Runs `step` until it works; while another program holds a file it needs (`error.held`),
  // waits with a countdown in the status line until it is released (the status is then the
  // seed's again) or the run is stopped. False, with `error`, when it failed otherwise or the
  // run was stopped.
  bool Persist(const std::function<bool(FileError& error)>& step, FileError& error);
  // Runs a step of the progress (a save, a seed's beginning, the end) as Persist does; when it
  // fails, the harvest ends as WriteFailed ends it (`state`: the state file failed) and
  // `failed` says how.
  bool Keep(const std::function<bool()>& step, bool state, Step& failed);
  // Ends the harvest on an output file or a state that cannot be written: kept where it stood,
  // the cause said.
  Step WriteFailed(const FileError& error, bool state);
  // Runs `action` through the view unless the run has been stopped; false when stopped.
  bool Act(const std::function<void()>& action);
  void ReportSaveError();
  FileOps& Files() const;
  bool Stopped() const { return stop_.stop_requested(); }

  HarvestView& view_;
  const SuggestionFetch& fetch_;
  const HarvestSettings& settings_;
  std::mutex& output_mutex_;
  HarvestRun& run_;
  std::stop_token stop_;
  std::vector<std::shared_ptr<HarvestRun>> earlier_;

  RegexObject parser_;
  RegexObject tester_;
  RefusalBackoff backoff_;
  HarvestProgress progress_;
  OutputFormat format_;  // the format the output file is written in
  std::vector<std::string> seeds_;
  // The seed in progress: its seen set, each member's depth (the seed 0; -1 while not known),
  // the expansion cursor, and the words the output file held beyond the saved point whose
  // depth is not known yet (each to its place in the seen set).
  SeenSet seen_;
  std::vector<int> depths_;
  size_t cursor_ = 0;
  std::unordered_map<std::string, size_t> unplaced_;
  int next_row_ = 1;
  // Which of the seed's words (the seen set's members after the seed) were only taken into it,
  // shorter than the rules write; empty while none was.
  std::vector<bool> unwritten_;
  // The seed's suggestions the rules turned away, each counted once.
  std::unordered_set<std::string> turned_away_;
  // The row number of the seed's first word: the words it wrote, for the cap.
  int seed_first_row_ = 1;
  // With duplicates counted across seeds: the words earlier seeds (and the output file) had.
  std::unordered_set<std::string> earlier_words_;
  ExclusionMatcher exclusions_;
  // The seed taken up was saved under other rules: its words are checked again before they
  // are expanded.
  bool recheck_ = false;
  // The UTF-8 form of the last reply, when the fetch kept it.
  std::string reply_utf8_;
  bool told_held_ = false;
  size_t seed_ = 0;  // the seed in progress, from 1; 0 before the first
};

}  // namespace lw

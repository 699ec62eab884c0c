#include "app/harvest/harvest_worker.h"

#include <limits>

#include "app/harvest/containment.h"
#include "app/harvest/harvest_texts.h"
#include "app/harvest/pause.h"
#include "app/harvest/seed_text.h"
#include "app/harvest/suggestion_query.h"
#include "app/output/output_readback.h"
#include "base/path_text.h"
#include "base/wait.h"

namespace lw {
namespace {

constexpr size_t kMaxExpansionsPerSeed = 999'999;
// The waits for an output file another program holds: from the first back-off wait (at most a
// second), doubling, up to the back-off's cap or half a minute, until it is released or the
// harvest is stopped.
constexpr std::chrono::milliseconds kFirstHeldWait{1000};
constexpr std::chrono::milliseconds kLongestHeldWait{30000};

FileOps& FilesOf(const HarvestSettings& settings) {
  return settings.files ? *settings.files : SystemFileOps();
}

// The characters of a UTF-8 text (its bytes that do not continue a sequence).
int CharacterCount(std::string_view utf8) {
  int n = 0;
  for (char c : utf8)
    n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

}  // namespace

HarvestWorker::HarvestWorker(HarvestView& view, const SuggestionFetch& fetch,
                             const HarvestSettings& settings, std::mutex& output_mutex,
                             HarvestRun& run, std::vector<std::shared_ptr<HarvestRun>> earlier)
    : view_(view),
      fetch_(fetch),
      settings_(settings),
      output_mutex_(output_mutex),
      run_(run),
      stop_(run.stop.get_token()),
      earlier_(std::move(earlier)),
      backoff_(settings.backoff),
      progress_(FilesOf(settings), settings.output_file, settings.output_format,
                settings.save_interval),
      format_(settings.output_format),
      exclusions_(settings.rules.exclude) {
  progress_.SetRules(settings.rules.Record());
}

void HarvestWorker::Run() {
  const HarvestEnd end = Harvest();
  // A stopped harvest keeps where it stood, for the next start with the same seeds.
  if (end == HarvestEnd::kStopped) progress_.Save(seen_, depths_, unwritten_);
  run_.SetEnd(end);
}

FileOps& HarvestWorker::Files() const {
  return FilesOf(settings_);
}

bool HarvestWorker::Act(const std::function<void()>& action) {
  // A stopped run asks nothing more of the view: a window being torn down stops answering.
  if (Stopped()) return false;
  bool done = false;
  view_.Invoke([&] {
    if (Stopped()) return;
    action();
    done = true;
  });
  return done;
}

void HarvestWorker::ReportSaveError() {
  const std::string error = progress_.TakeError();
  if (error.empty()) return;
  Act([&] {
    view_.Notice("cannot save the harvest's progress in " + PathText(progress_.StatePath()) + " (" +
                 error + "); the harvest goes on");
    view_.SetStatusText(kStatusCannotSave);
  });
}

HarvestEnd HarvestWorker::Harvest() {
  std::string text;
  if (!Act([&] { text = view_.KeywordText(); })) return HarvestEnd::kStopped;
  if (text.empty()) {
    // Nothing to harvest: say so, and the start button is there again.
    if (!Act([&] {
          view_.SetStatusText(kStatusNothingToHarvest);
          view_.SetStartDisabled(false);
        })) {
      return HarvestEnd::kStopped;
    }
    return HarvestEnd::kNothingToHarvest;
  }
  if (!Act([&] {
        view_.DeleteAllRows();
        text = view_.KeywordText();
      })) {
    return HarvestEnd::kStopped;
  }
  seeds_ = SplitSeeds(text);

  // A stopped worker saves its progress as it ends: this one reads it only then.
  for (const auto& earlier : earlier_) {
    if (!earlier->WaitFinished(stop_)) return HarvestEnd::kStopped;
  }
  ResumeStart start;
  {
    std::lock_guard<std::mutex> lock(output_mutex_);
    start = progress_.Start(
        seeds_, settings_.fresh, [&](const std::string& seed, const std::string& word) {
          return ContainsAllCharacters(tester_, SplitIntoCharacters(NormaliseSeed(seed)), word);
        });
  }
  if (start.refused) {
    // Said, and nothing written: the start button is there again.
    const std::string name = Utf8ToGbk(PathText(settings_.output_file.filename()));
    const std::string status = start.held           ? kStatusOutputInUse
                               : start.format_clash ? kStatusFormatClash
                               : start.unwritable   ? UnwritableStatusText(name, false)
                                                    : kStatusStateRefused;
    if (!Act([&] {
          view_.Notice(start.notice);
          view_.SetStatusText(status);
          view_.SetStartDisabled(false);
        })) {
      return HarvestEnd::kStopped;
    }
    return HarvestEnd::kRefused;
  }
  if (!start.notice.empty() && !Act([&] {
        view_.Notice(start.notice);
        if (start.bad_state) view_.SetStatusText(kStatusBadState);
      })) {
    return HarvestEnd::kStopped;
  }
  if (start.finished) {
    // Every word was written; only the end had not been recorded.
    if (!Act([&] {
          view_.RefillRows(start.earlier);
          view_.EnsureVisible(view_.RowCount());
          view_.SetStartDisabled(false);
          const HarvestCounts counts = run_.tally.Counts();
          view_.SetStatusText(FinishedStatusText(counts, view_.RowCount()));
          view_.SetStatusDetails(StatusDetailsText(counts));
        })) {
      return HarvestEnd::kStopped;
    }
    run_.SetResumed(start.state.seed, static_cast<int>(start.earlier.size()));
    return HarvestEnd::kFinished;
  }
  ReportSaveError();
  // A harvest taken up goes on in the format its file began with.
  format_ = start.format;
  if (!GatherEarlierWords(start)) return HarvestEnd::kRefused;
  if (start.format_kept) {
    const std::string notice = "the harvest continues in the output format it began with (" +
                               std::string(OutputFormatName(format_)) + "), not " +
                               std::string(OutputFormatName(settings_.output_format));
    if (!Act([&] { view_.Notice(notice); })) return HarvestEnd::kStopped;
  }
  size_t first = 1;
  if (start.resumed) {
    first = static_cast<size_t>(start.state.seed);
    if (!TakeUp(start)) return HarvestEnd::kStopped;
  }
  for (size_t n = first; n <= seeds_.size(); ++n) {
    const Step step = HarvestSeed(n, start.resumed && n == first);
    if (step == Step::kStopped) return HarvestEnd::kStopped;
    if (step == Step::kPaused) return HarvestEnd::kPaused;
    if (step == Step::kFailed) return HarvestEnd::kWriteFailed;
  }
  // Finished only once every word is on the disk.
  Step failed = Step::kGoOn;
  if (!Keep([&] { return progress_.Finish(); }, false, failed)) {
    return failed == Step::kStopped ? HarvestEnd::kStopped : HarvestEnd::kWriteFailed;
  }
  if (!Act([&] {
        view_.EnsureVisible(view_.RowCount());
        view_.SetStartDisabled(false);
        const HarvestCounts counts = run_.tally.Counts();
        view_.SetStatusText(FinishedStatusText(counts, view_.RowCount()));
        view_.SetStatusDetails(StatusDetailsText(counts));
      })) {
    return HarvestEnd::kStopped;
  }
  return HarvestEnd::kFinished;
}

bool HarvestWorker::GatherEarlierWords(const ResumeStart& start) {
  const Dedupe dedupe = settings_.rules.dedupe;
  if (dedupe == Dedupe::kSeed) return true;
  // The words of the seeds before the one taken up are rows of this harvest.
  if (start.resumed) {
    const size_t rows = std::min(start.earlier.size(),
                                 static_cast<size_t>(std::max(start.state.seed_first_row - 1, 0)));
    earlier_words_.insert(start.earlier.begin(), start.earlier.begin() + static_cast<long>(rows));
  }
  const uint64_t base = progress_.BaseOffset();
  if (dedupe != Dedupe::kFile || base == 0) return true;
  // Those the output file held before the harvest began, read in the file's format.
  OutputLines lines;
  std::string problem;
  bool read = false;
  {
    std::lock_guard<std::mutex> lock(output_mutex_);
    read = ReadOutputLines(Files(), settings_.output_file, 0, lines, &problem, format_, base);
  }
  if (!read) {
    Act([&] {
      view_.Notice("cannot read the words the output file " + PathText(settings_.output_file) +
                   " already holds, which dedupe = file skips (" + problem +
                   "); nothing is harvested");
      view_.SetStatusText(kStatusEarlierWordsUnreadable);
      view_.SetStartDisabled(false);
    });
    return false;
  }
  uint64_t at = 0;
  for (size_t i = 0; i < lines.words.size() && at < base; ++i) {
    earlier_words_.insert(lines.words[i]);
    at += lines.lengths[i];
  }
  return true;
}

HarvestWorker::Verdict HarvestWorker::Judge(const std::string& word,
                                            const std::string& utf8) const {
  const HarvestRules& rules = settings_.rules;
  if (exclusions_.Matches(utf8)) return Verdict::kExcluded;
  if (!earlier_words_.empty() && earlier_words_.count(word) != 0) return Verdict::kDuplicate;
  if (rules.min_chars > 0 || rules.max_chars > 0) {
    const int chars = CharacterCount(utf8);
    if (rules.max_chars > 0 && chars > rules.max_chars) return Verdict::kTooLong;
    if (chars < rules.min_chars) return Verdict::kHoldBack;
  }
  return Verdict::kAccept;
}

bool HarvestWorker::TurnedAwayNow(const std::string& word) const {
  if (cursor_ <= 1) return false;  // the seed itself
  const std::string utf8 = GbkToUtf8Text(word);
  return exclusions_.Matches(utf8) ||
         (settings_.rules.max_chars > 0 && CharacterCount(utf8) > settings_.rules.max_chars);
}

bool HarvestWorker::TakeUp(const ResumeStart& start) {
  const SavedHarvest& s = start.state;
  seen_.Clear();
  seen_.Insert(NormaliseSeed(seeds_[static_cast<size_t>(s.seed) - 1]));
  depths_.assign(1, 0);
  for (size_t i = 0; i < s.words.size(); ++i) {
    if (seen_.Insert(s.words[i])) depths_.push_back(s.depths[i]);
  }
  // The words written after the saved point were accepted in this order: they take their
  // places in the seen set now, their depths once the expansion that found them is made again.
  for (size_t i = start.earlier.size() - start.extras; i < start.earlier.size(); ++i) {
    if (!seen_.Insert(start.earlier[i])) continue;
    depths_.push_back(-1);
    unplaced_.emplace(start.earlier[i], seen_.Size());
  }
  unwritten_ = s.unwritten;
  turned_away_.clear();
  recheck_ = start.rules_changed;
  seed_first_row_ = s.seed_first_row;
  cursor_ = static_cast<size_t>(s.cursor);
  next_row_ = static_cast<int>(start.earlier.size()) + 1;
  run_.SetResumed(s.seed, static_cast<int>(start.earlier.size()));
  return Act([&] { view_.RefillRows(start.earlier); });
}

HarvestWorker::Step HarvestWorker::HarvestSeed(size_t n, bool taken_up) {
  const std::string& seed = seeds_[n - 1];
  const std::string normalised = NormaliseSeed(seed);
  const int number = static_cast<int>(n);
  seed_ = n;
  if (!taken_up) {
    // Across seeds, the words the seed before wrote count as had. Only those: a harvest taken
    // up knows the earlier seeds by their rows alone, and must go on as one never cut off would.
    if (settings_.rules.dedupe != Dedupe::kSeed) {
      for (size_t k = 2; k <= seen_.Size(); ++k) {
        if (k - 2 >= unwritten_.size() || !unwritten_[k - 2]) earlier_words_.insert(seen_.At(k));
      }
    }
    recheck_ = false;
    unwritten_.clear();
    turned_away_.clear();
    seed_first_row_ = next_row_;
    seen_.Clear();
    seen_.Insert(normalised);
    depths_.assign(1, 0);
    cursor_ = 0;
    unplaced_.clear();
    Step failed = Step::kGoOn;
    if (!Keep([&] { return progress_.BeginSeed(number, next_row_); }, true, failed)) {
      return failed;
    }
  }
  const std::string status =
      taken_up ? ResumeStatusText(number, seed, next_row_ - 1) : SeedStatusText(number, seed);
  if (!Act([&] {
        view_.SetStatusText(status);
        if (taken_up && recheck_) view_.SetStatusDetails(kStatusRulesChanged);
      })) {
    return Step::kStopped;
  }
  ReportSaveError();

  const HarvestRules& rules = settings_.rules;
  // How many more words the seed may write before its cap ends it.
  auto room = [&] {
    return rules.max_words_per_seed > 0 ? rules.max_words_per_seed - (next_row_ - seed_first_row_)
                                        : std::numeric_limits<int>::max();
  };
  const bool judge_forms = !exclusions_.Empty() || rules.min_chars > 0 || rules.max_chars > 0;
  while (cursor_ < kMaxExpansionsPerSeed) {
    if (room() <= 0) {
      // Ended by the cap, unless nothing was left to expand anyway.
      if (cursor_ < seen_.Size()) run_.tally.CountCapped(number);
      break;
    }
    ++cursor_;
    if (cursor_ > seen_.Size()) break;
    const std::string word = seen_.At(cursor_);
    if (depths_[cursor_ - 1] < 0) {
      // Written after the saved point, and not found again by the words before it (the
      // service answers differently now): it is as deep as the word before it.
      depths_[cursor_ - 1] = depths_[cursor_ - 2];
      unplaced_.erase(word);
    }
    const int depth = depths_[cursor_ - 1];
    // As deep as the rules go: accepted, not expanded. A harvest taken up under other rules
    // does not expand its saved words that the rules now turn away either.
    if ((rules.max_depth > 0 && depth >= rules.max_depth) || (recheck_ && TurnedAwayNow(word))) {
      if (Stopped()) return Step::kStopped;
      if (unplaced_.empty()) progress_.Reached(cursor_, seen_.Size() - 1, next_row_);
      continue;
    }

    std::string reply;
    if (const Step step = Fetch(word, reply, n); step != Step::kGoOn) return step;
    reply.resize(std::min(reply.size(), reply.find('\0')));
    const std::vector<std::string> suggestions = ParseSuggestions(reply, parser_, stop_);
    // Always the seed's characters, never those of the word being expanded.
    const std::vector<std::string> characters = SplitIntoCharacters(normalised);
    std::vector<std::string> accepted;
    std::unordered_map<std::string, std::string> forms;
    if (judge_forms && !reply_utf8_.empty()) forms = Utf8SuggestionForms(reply_utf8_, stop_);
    int left = room();
    for (const std::string& s : suggestions) {
      // A reply may hold millions of strings: a stop must not wait for all of them.
      if (Stopped()) return Step::kStopped;
      if (!ContainsAllCharacters(tester_, characters, s)) continue;
      if (!seen_.Contains(s)) {
        if (turned_away_.count(s) != 0) continue;
        Verdict verdict = Verdict::kAccept;
        if (judge_forms || !earlier_words_.empty()) {
          const auto form = forms.find(s);
          verdict = Judge(s, form != forms.end() ? form->second : GbkToUtf8Text(s));
        }
        if (verdict == Verdict::kExcluded || verdict == Verdict::kTooLong ||
            verdict == Verdict::kDuplicate) {
          turned_away_.insert(s);
          if (verdict == Verdict::kExcluded) run_.tally.CountExcluded();
          if (verdict == Verdict::kTooLong) run_.tally.CountTooLong();
          if (verdict == Verdict::kDuplicate) run_.tally.CountDuplicate();
          continue;
        }
        // The cap reached: the rest of the reply is not taken.
        if (verdict == Verdict::kAccept && left <= 0) break;
        seen_.Insert(s);
        depths_.push_back(depth + 1);
        if (verdict == Verdict::kHoldBack) {
          // Expanded, for the longer words that grow from it, but not written.
          unwritten_.resize(seen_.Size() - 1, false);
          unwritten_.back() = true;
          run_.tally.CountTooShort();
        } else {
          accepted.push_back(s);
          --left;
        }
      } else if (!unplaced_.empty()) {
        // The first expansion that finds a word written after the saved point is the one that
        // accepted it.
        if (auto it = unplaced_.find(s); it != unplaced_.end()) {
          depths_[it->second - 1] = depth + 1;
          unplaced_.erase(it);
        }
      }
    }
    // The lines first, then the rows: a word on the list is always in the file too.
    if (!judge_forms && !accepted.empty() && !reply_utf8_.empty())
      forms = Utf8SuggestionForms(reply_utf8_, stop_);
    size_t written = 0;
    const Step wrote = WriteLines(accepted, forms, depth + 1, n, written);
    if (wrote == Step::kStopped) return Step::kStopped;
    // Only the words the file holds are listed.
    accepted.resize(written);
    if (!Act([&] {
          for (const std::string& s : accepted) {
            int row = view_.InsertRow();
            view_.SetCellText(row, 1, std::to_string(view_.RowCount()));
            view_.SetCellText(row, 2, s);
          }
          view_.EnsureVisible(view_.RowCount());
        })) {
      return Step::kStopped;
    }
    run_.tally.CountWords(static_cast<int>(accepted.size()));
    next_row_ += static_cast<int>(accepted.size());
    if (wrote == Step::kFailed) return Step::kFailed;
    // Every word up to here is in the file, and each has its depth: a point to save.
    if (unplaced_.empty()) progress_.Reached(cursor_, seen_.Size() - 1, next_row_);
    Step failed = Step::kGoOn;
    if (!Keep([&] { return progress_.MaybeSave(seen_, depths_, unwritten_); }, false, failed))
      return failed;
    ReportSaveError();
    if (!PauseWithEvents(static_cast<int>(settings_.backoff.pause.count()), 0, stop_)) {
      return Step::kStopped;
    }
  }
  return Step::kGoOn;
}

HarvestWorker::Step HarvestWorker::Fetch(const std::string& word, std::string& reply, size_t n) {
  FetchRequest request = SuggestionRequest(word, settings_.endpoint);
  request.max_reply_bytes = settings_.max_reply_bytes;
  bool waited = false;
  for (;;) {
    if (Stopped()) return Step::kStopped;
    run_.tally.CountSent();
    SuggestionReply answer;
    try {
      answer = fetch_(request, stop_);
    } catch (const std::bad_alloc&) {
      // A reply too large for the address space left: a request without a reply.
      answer = SuggestionReply(std::string(), ReplyKind::kNoReply);
    }
    if (Stopped()) return Step::kStopped;
    run_.tally.Count(answer.kind);
    if (answer.kind != ReplyKind::kRefused) {
      // A request without a reply gives no suggestions, as before; only a reply ends the
      // refusals in a row.
      if (answer.kind == ReplyKind::kReply) backoff_.Answered();
      if (waited &&
          !Act([&] { view_.SetStatusText(SeedStatusText(static_cast<int>(n), seeds_[n - 1])); })) {
        return Step::kStopped;
      }
      reply = std::move(answer.text);
      reply_utf8_ = std::move(answer.utf8);
      return Step::kGoOn;
    }
    const std::chrono::milliseconds wait = backoff_.Refused(answer.retry_after);
    if (backoff_.ShouldPause()) {
      // Kept before it is said: a new start may come as soon as the button is there.
      Step failed = Step::kGoOn;
      if (!Keep([&] { return progress_.Save(seen_, depths_, unwritten_); }, false, failed))
        return failed;
      const int refusals = backoff_.RefusalsInARow();
      if (answer.retry_after.count() > 0 && !Act([&] {
            view_.Notice("the service asked for a wait of " +
                         std::to_string((answer.retry_after.count() + 999) / 1000) +
                         " s before the next request: start the harvest again after it");
          })) {
        return Step::kStopped;
      }
      if (!Act([&] {
            view_.SetStatusText(PausedStatusText(refusals));
            view_.SetStartDisabled(false);
          })) {
        return Step::kStopped;
      }
      return Step::kPaused;
    }
    run_.tally.CountWait(wait);
    Step failed = Step::kGoOn;
    if (!Keep([&] { return progress_.MaybeSave(seen_, depths_, unwritten_); }, false, failed))
      return failed;
    const int refusals = backoff_.RefusalsInARow();
    if (!WaitOut(wait, [&](long long seconds) { return WaitStatusText(seconds, refusals); })) {
      return Step::kStopped;
    }
    waited = true;
  }
}

bool HarvestWorker::WaitOut(std::chrono::milliseconds wait,
                            const std::function<std::string(long long seconds)>& status) {
  using std::chrono::milliseconds;
  const Clock::time_point deadline = Clock::now() + wait;
  long long shown = -1;
  for (;;) {
    const long long left =
        std::chrono::duration_cast<milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return !Stopped();
    const long long seconds = (left + 999) / 1000;
    if (seconds != shown) {
      const std::string text = status(seconds);
      const bool first = shown < 0;
      if (!Act([&] { first ? view_.SetStatusText(text) : view_.UpdateCountdown(text); })) {
        return false;
      }
      shown = seconds;
    }
    // Until the figure shown changes.
    if (!WaitUntil(deadline - milliseconds((seconds - 1) * 1000), stop_)) return false;
  }
}

HarvestWorker::Step HarvestWorker::WriteLines(
    const std::vector<std::string>& words,
    const std::unordered_map<std::string, std::string>& forms, int depth, size_t n,
    size_t& written) {
  const OutputFormat format = format_;
  const std::string preamble = OutputPreamble(format);
  const std::string seed = GbkToUtf8Text(seeds_[n - 1]);
  int id = next_row_;
  written = 0;
  for (const std::string& word : words) {
    // A word the reply did not give in UTF-8 (a fetch that keeps only GBK) has its GBK form's.
    const auto form = forms.find(word);
    const std::string utf8 = form != forms.end() ? form->second : GbkToUtf8Text(word);
    bool replaced = false;
    const std::string record = FormatRecord(
        format,
        {.id = id++, .word_gbk = word, .word_utf8 = utf8, .seed_utf8 = seed, .depth = depth},
        &replaced);
    FileError error;
    if (!WriteRecord(record, preamble, error)) {
      if (Stopped()) return Step::kStopped;
      // Nothing more is appended: a word after a hole would break the order, and the harvest
      // goes on from its saved point once the file takes words again.
      run_.tally.CountUnwritten(static_cast<int>(words.size() - written));
      WriteFailed(error, false);
      return Step::kFailed;
    }
    if (replaced) run_.tally.CountReplaced(1);
    ++written;
  }
  return Stopped() ? Step::kStopped : Step::kGoOn;
}

bool HarvestWorker::WriteRecord(const std::string& record, const std::string& preamble,
                                FileError& error) {
  return Persist(
      [&](FileError& why) {
        std::lock_guard<std::mutex> lock(output_mutex_);
        return !Stopped() &&
               Files().Append(settings_.output_file, record, true, preamble, &why, stop_);
      },
      error);
}

bool HarvestWorker::Persist(const std::function<bool(FileError& error)>& step, FileError& error) {
  using std::chrono::milliseconds;
  const milliseconds longest =
      std::max(milliseconds(1), std::min(settings_.backoff.cap, kLongestHeldWait));
  milliseconds wait = std::clamp(settings_.backoff.first, milliseconds(1), kFirstHeldWait);
  bool held = false;
  for (;;) {
    error = {};
    if (step(error)) {
      // The file is free again: the status says what the harvest does once more.
      if (held && seed_ > 0 && !Act([&] {
            view_.SetStatusText(SeedStatusText(static_cast<int>(seed_), seeds_[seed_ - 1]));
          })) {
        return false;
      }
      return true;
    }
    if (Stopped() || !error.held) return false;
    // A spreadsheet that has the output open denies others writing to it, an antivirus that
    // has the state open denies replacing it: wait until it lets go.
    const std::string name = Utf8ToGbk(PathText(settings_.output_file.filename()));
    if (!told_held_ && !Act([&] {
          view_.Notice(
              "a file of the harvest is held open by another program; the harvest "
              "waits until it is released (" +
              error.text + ")");
        })) {
      return false;
    }
    told_held_ = true;
    held = true;
    if (!WaitOut(wait, [&](long long seconds) { return HeldStatusText(name, seconds); })) {
      return false;
    }
    wait = std::min(wait * 2, longest);
  }
}

bool HarvestWorker::Keep(const std::function<bool()>& step, bool state, Step& failed) {
  FileError error;
  if (Persist(
          [&](FileError& why) {
            if (step()) return true;
            why = progress_.Failure();
            return false;
          },
          error)) {
    return true;
  }
  failed = Stopped() ? Step::kStopped : WriteFailed(error, state);
  return false;
}

HarvestWorker::Step HarvestWorker::WriteFailed(const FileError& error, bool state) {
  // Kept where it stood: the point saved before the failure, or a later one if it can be saved.
  if (!state) progress_.Save(seen_, depths_, unwritten_);
  const std::string name = Utf8ToGbk(PathText(settings_.output_file.filename()));
  const std::string where = state ? "the harvest's progress in " + PathText(progress_.StatePath())
                                  : "the output file " + PathText(settings_.output_file);
  Act([&] {
    view_.Notice("cannot write " + where + " (" + error.text +
                 "); the harvest is paused where it stood and goes on from there when started "
                 "again");
    view_.SetStatusText(state ? kStatusCannotSavePaused : UnwritableStatusText(name, error.full));
    view_.SetStartDisabled(false);
  });
  return Step::kFailed;
}

}  // namespace lw

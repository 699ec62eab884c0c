// What a harvest's requests came to, for the summary a person at the terminal reads at its end:
// a service that refuses or never answers must not look like a harvest that simply found few
// words.
#pragma once

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <vector>

#include "app/harvest/suggestion_reply.h"

namespace lw {

// A snapshot of a harvest's counts.
struct HarvestCounts {
  int sent = 0;
  int no_reply = 0;
  int refused = 0;
  int words = 0;      // words accepted by this run (not those listed again from an earlier one)
  int unwritten = 0;  // accepted words the output file did not take
  int waits = 0;      // back-off waits after refusals
  long long wait_ms = 0;
  int replaced = 0;  // words written in GBK with "?" for characters GBK cannot hold
  // What the harvest's rules held back, each word once a seed: words holding an exclusion
  // word, shorter or longer than the length bounds, and words an earlier seed or the output file
  // already had; and the seeds (from 1) the cap on words ended.
  int excluded = 0;
  int too_short = 0;
  int too_long = 0;
  int duplicates = 0;
  std::vector<int> capped_seeds;
};

// How a harvest ended, for the front ends.
enum class HarvestEnd {
  kRunning,
  kNothingToHarvest,  // the keyword text was empty
  kFinished,
  kStopped,
  kPaused,  // it paused itself after too many refusals in a row; a new start continues it
  // It paused itself because the output file or its state could not be written (a full disk,
  // an I/O error): a new start continues it once the cause is gone.
  kWriteFailed,
  // It did not begin: its saved state cannot be taken up, the output file is another harvest's
  // or holds another format.
  kRefused,
};

// The counts, the end and where the harvest began, for the summary line.
struct HarvestReport {
  HarvestCounts counts;
  HarvestEnd end = HarvestEnd::kRunning;
  int resumed_seed = 0;   // the seed a resumed harvest went on with; 0: it started afresh
  int earlier_words = 0;  // the words an earlier run had written, listed again
};

// Counted by the worker, read at any time from any thread.
class HarvestTally {
 public:
  void CountSent() { ++sent_; }
  void Count(ReplyKind kind);
  void CountWords(int n) { words_ += n; }
  void CountUnwritten(int n) { unwritten_ += n; }
  void CountReplaced(int n) { replaced_ += n; }
  void CountWait(std::chrono::milliseconds wait);
  void CountExcluded() { ++excluded_; }
  void CountTooShort() { ++too_short_; }
  void CountTooLong() { ++too_long_; }
  void CountDuplicate() { ++duplicates_; }
  void CountCapped(int seed);
  HarvestCounts Counts() const;

 private:
  std::atomic<int> sent_{0};
  std::atomic<int> no_reply_{0};
  std::atomic<int> refused_{0};
  std::atomic<int> words_{0};
  std::atomic<int> unwritten_{0};
  std::atomic<int> replaced_{0};
  std::atomic<int> waits_{0};
  std::atomic<long long> wait_ms_{0};
  std::atomic<int> excluded_{0};
  std::atomic<int> too_short_{0};
  std::atomic<int> too_long_{0};
  std::atomic<int> duplicates_{0};
  mutable std::mutex capped_mutex_;
  std::vector<int> capped_seeds_;
};

// "harvester: 61 requests sent, 0 without a reply, 0 refused, 60 words accepted in 12.4 s, 0
// back-off waits (0.0 s), started afresh", one line: the back-off waits, where the harvest
// began, the words the output file did not take, the words GBK output had to write with "?", what
// the rules held back and the seeds the cap ended (when there were any), and a
// hint when the service refused requests, none got a reply or the harvest paused itself.
std::string SummaryLine(const HarvestReport& report, double seconds);

}  // namespace lw

// A harvest's progress, kept in its state file so that a harvest stopped, paused or cut off
// (a closed window, kill -9, a power cut) continues where it left off when it is started again
// with the same seeds and output file.
//
// The worker tells it where the seed in progress stands after each expansion whose words are
// all in the output file (Reached), and asks it to save now and then (MaybeSave), at every
// stop and pause (Save), when a seed begins (BeginSeed) and when the harvest has finished
// (Finish). Before a saved point is written the output file is synced, so the point never
// claims words the disk does not hold. Words written after the last saved point are found
// again in the output file when the harvest is taken up (Start) and count as accepted: none is
// written twice, none is lost.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "app/harvest/harvest_state_file.h"
#include "app/harvest/seen_set.h"
#include "base/wait.h"

namespace lw {

// How often the worker's progress is saved while it runs.
inline constexpr std::chrono::milliseconds kSaveInterval{2000};

// What Start found.
struct ResumeStart {
  bool resumed = false;
  // The format the harvest writes in: a resumed one keeps the format it began with, and
  // `format_kept` says when that is not the one chosen now.
  OutputFormat format = OutputFormat::kGbk;
  bool format_kept = false;
  SavedHarvest state;  // the saved point taken up (resumed only)
  // The words of the output file since the harvest began, in order: the earlier rows (resumed
  // only). The last `extras` of them were written after the saved point.
  std::vector<std::string> earlier;
  size_t extras = 0;
  // Why a saved state was not taken up, when that needs saying (English), and whether the
  // state file itself was bad.
  std::string notice;
  bool bad_state = false;
};

class HarvestProgress {
 public:
  HarvestProgress(std::filesystem::path output, OutputFormat format = OutputFormat::kGbk);

  // Decides how the harvest of `seeds` begins. It continues the saved one when the state file
  // holds the same seeds, the output file still holds every word it records (read in the format
  // the state names, which the harvest then keeps writing in), and `fresh` is false. Otherwise it
  // starts afresh. A state that cannot be used is put aside; a line the output file holds only in
  // part (cut off while it was written) is cut away. Only an output file that is a regular file (or
  // not there yet) keeps a state at all.
  ResumeStart Start(const std::vector<std::string>& seeds, bool fresh);

  // Seed `seed` begins, its first word to be row `first_row`: saved at once.
  void BeginSeed(int seed, int first_row);
  // The seed in progress stands here: `cursor` members of the seen set expanded, its first
  // `words` words accepted and in the output file, `next_row` the next row number.
  void Reached(uint64_t cursor, size_t words, int next_row);
  // Saves the last point reached, if it changed since the last save. `seen` and `depths` (one
  // a member of `seen`) give the words.
  void Save(const SeenSet& seen, const std::vector<int>& depths);
  // Saves when the last save is kSaveInterval old.
  void MaybeSave(const SeenSet& seen, const std::vector<int>& depths);
  // The harvest has finished: the state file goes.
  void Finish();
  // The output file has lost words (it could not be written): the state file can no longer
  // describe it, so it goes, and nothing more is saved.
  void Abandon();

  // The first failure to save, once (then ""), for the status line.
  std::string TakeError();
  bool Keeping() const { return keeping_; }
  const std::filesystem::path& StatePath() const { return file_.Path(); }

 private:
  uint64_t OutputLength() const;
  void Fail(const std::string& why);
  SavedHarvest Snapshot(const SeenSet& seen, const std::vector<int>& depths) const;

  std::filesystem::path output_;
  OutputFormat format_;
  HarvestStateFile file_;
  bool keeping_ = true;
  // The harvest and the seed in progress.
  std::vector<std::string> seeds_;
  uint64_t base_offset_ = 0;
  int seed_ = 1;
  int seed_first_row_ = 1;
  uint64_t seed_offset_ = 0;
  // The last point reached and the last one saved.
  SavePoint point_;
  SavePoint saved_;
  bool rewrite_ = true;  // the next save writes the whole file
  Clock::time_point last_save_{};
  std::string error_;
  bool error_told_ = false;
};

}  // namespace lw

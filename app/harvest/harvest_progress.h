// A harvest's progress, kept in its state file so that a harvest stopped, paused or cut off
// (a closed window, kill -9, a full disk, a power cut) continues where it left off when it is
// started again with the same seeds and output file, each word in the output file once, in
// order.
//
// The worker tells it where the seed in progress stands after each expansion whose words are
// all in the output file (Reached), and asks it to save now and then (MaybeSave), at every
// stop and pause (Save), when a seed begins (BeginSeed) and when the harvest has finished
// (Finish). Before a saved point is written the output file is synced, and a point is written
// only when that worked, so the point never claims words the disk does not hold. A seed's
// first word is written only once the state names the seed, so every word after the saved
// point is the saved seed's: those words are found again in the output file when the harvest is
// taken up (Start), checked, and count as accepted: none is written twice, none is lost.
//
// The output file is locked from Start until the progress goes: a second harvest into the same
// file, from this program or another, is refused rather than mixed in.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/harvest/harvest_settings.h"
#include "app/harvest/harvest_state_file.h"
#include "app/harvest/seen_set.h"
#include "app/output/file_ops.h"
#include "base/wait.h"

namespace lw {

// What Start found.
struct ResumeStart {
  bool resumed = false;
  // The harvest must not begin: `notice` says why. `held` when another harvest has the output
  // file.
  bool refused = false;
  bool held = false;
  bool format_clash = false;  // refused: the output file holds words in another format
  bool unwritable = false;    // refused: the output file cannot be opened or looked at
  // The saved harvest had already finished (its state was left by an end cut short): there is
  // nothing more to do, and its words are in `earlier`.
  bool finished = false;
  // The format the harvest writes in: a resumed one keeps the format it began with, and
  // `format_kept` says when that is not the one chosen now.
  OutputFormat format = OutputFormat::kGbk;
  bool format_kept = false;
  SavedHarvest state;  // the saved point taken up (resumed only)
  // The harvest taken up was saved under other rules than those it now goes on under (said in
  // `notice`).
  bool rules_changed = false;
  // The words of the output file since the harvest began, in order: the earlier rows (resumed
  // only). The last `extras` of them were written after the saved point.
  std::vector<std::string> earlier;
  size_t extras = 0;
  // What needs saying about the start (English), and whether a state file was bad.
  std::string notice;
  bool bad_state = false;
};

// Whether a word found in the output file after the saved point could have been accepted for
// the seed (it holds the seed's characters).
using WordCheck = std::function<bool(const std::string& seed, const std::string& word)>;

class HarvestProgress {
 public:
  HarvestProgress(FileOps& files, std::filesystem::path output,
                  OutputFormat format = OutputFormat::kGbk,
                  std::chrono::milliseconds save_interval = kSaveInterval);

  // Decides how the harvest of `seeds` begins, and locks the output file. It continues the
  // saved harvest when the state file holds the same seeds (compared as normalised) and the
  // output file still holds every word it records (read in the format the state names, which
  // the harvest then keeps writing in). A state of other seeds is set aside under another name,
  // and the harvest starts afresh. A state of the same seeds that cannot be taken up refuses
  // the start, unless `fresh`: the harvest would otherwise write every word again. A fresh
  // harvest is refused too when the output file holds words in another format. Only an output
  // file that is a regular file (or not there yet) is locked and keeps a state at all.
  // `check` tells words written after the saved point that could be the seed's from bytes that
  // are not (those, and what follows them, are cut away).
  ResumeStart Start(const std::vector<std::string>& seeds, bool fresh, const WordCheck& check);
  // The rules the harvest runs by (HarvestRules::Record), set before Start: saved with it, and
  // compared with those of a harvest taken up.
  void SetRules(std::vector<std::pair<std::string, std::string>> rules) {
    rules_ = std::move(rules);
  }
  // The output file's length when the harvest began (after Start).
  uint64_t BaseOffset() const { return base_offset_; }

  // Seed `seed` begins, its first word to be row `first_row`: saved at once. False when that
  // cannot be saved: the seed's words must then not be written (`TakeFailure` says why).
  bool BeginSeed(int seed, int first_row);
  // The seed in progress stands here: `cursor` members of the seen set expanded, its first
  // `words` words accepted and in the output file, `next_row` the next row number.
  void Reached(uint64_t cursor, size_t words, int next_row);
  // Saves the last point reached, if it changed since the last save. `seen` and `depths` (one
  // a member of `seen`) give the words, and `unwritten` (one a word after the seed; empty when
  // every word was written) which of them were only taken into the seen set. False when the output
  // file could not be synced: the words since the last point may not be on the disk, and the
  // harvest must not go on as if they were (`TakeFailure` says why). A state file that cannot be
  // written only leaves the point before (`TakeError`).
  bool Save(const SeenSet& seen, const std::vector<int>& depths,
            const std::vector<bool>& unwritten = {});
  // Saves when the last save is older than the save interval.
  bool MaybeSave(const SeenSet& seen, const std::vector<int>& depths,
                 const std::vector<bool>& unwritten = {});
  // The harvest has finished: the output file synced, then the state file goes. False when
  // the output file could not be synced or the state could neither be removed nor marked
  // finished (`TakeFailure` says why).
  bool Finish();

  // The first failure to save the state that did not end the harvest, once (then ""), for the
  // status line.
  std::string TakeError();
  // What ended the harvest, and whether the disk was full.
  const FileError& Failure() const { return failure_; }
  bool Keeping() const { return keeping_; }
  const std::filesystem::path& StatePath() const { return file_.Path(); }

 private:
  bool OutputLength(uint64_t& length, FileError* why) const;
  void Fail(const std::string& why);
  SavedHarvest Snapshot(const SeenSet& seen, const std::vector<int>& depths,
                        const std::vector<bool>& unwritten) const;
  ResumeStart StartAfresh(ResumeStart r);
  // Syncs the output file; false for good once a sync has failed.
  bool SyncOutput(FileError& why);

  FileOps& files_;
  std::filesystem::path output_;
  OutputFormat format_;
  std::chrono::milliseconds save_interval_;
  HarvestStateFile file_;
  std::unique_ptr<FileLock> lock_;
  // Nothing is saved, nor removed, before Start has read what was saved.
  bool keeping_ = false;
  // The harvest and the seed in progress.
  std::vector<std::string> seeds_;
  std::vector<std::pair<std::string, std::string>> rules_;
  uint64_t base_offset_ = 0;
  int seed_ = 1;
  int seed_first_row_ = 1;
  uint64_t seed_offset_ = 0;
  // Which of the taken-up seed's first words were never written (see SavedHarvest).
  std::vector<bool> unwritten_;
  // The last point reached and the last one saved.
  SavePoint point_;
  SavePoint saved_;
  bool rewrite_ = true;  // the next save writes the whole file
  bool marked_ = false;  // the state file says the harvest finished
  bool sync_failed_ = false;
  Clock::time_point last_save_{};
  std::string error_;
  bool error_told_ = false;
  FileError failure_;
  FileError state_failure_;  // the last save of the state file that failed
};

}  // namespace lw

#include "app/harvest/harvest_progress.h"

#include <algorithm>
#include <utility>

#include "app/output/durable_file.h"
#include "app/output/output_readback.h"
#include "base/path_text.h"

namespace lw {

HarvestProgress::HarvestProgress(std::filesystem::path output, OutputFormat format)
    : output_(std::move(output)), format_(format), file_(HarvestStateFile::ForOutput(output_)) {}

uint64_t HarvestProgress::OutputLength() const {
  std::error_code ec;
  const uintmax_t size = std::filesystem::file_size(output_, ec);
  return ec ? 0 : static_cast<uint64_t>(size);
}

ResumeStart HarvestProgress::Start(const std::vector<std::string>& seeds, bool fresh) {
  ResumeStart r;
  r.format = format_;
  seeds_ = seeds;
  std::error_code ec;
  const std::filesystem::file_status status = std::filesystem::status(output_, ec);
  const bool exists = std::filesystem::exists(status);
  if (exists && !std::filesystem::is_regular_file(status)) {
    keeping_ = false;  // a device or a pipe: nothing to take up later
    return r;
  }
  const uint64_t length = exists ? OutputLength() : 0;
  base_offset_ = length;
  if (fresh) {
    file_.Remove();
    return r;
  }
  SavedHarvest saved;
  std::string why;
  switch (file_.Load(saved, &why)) {
    case HarvestStateFile::Read::kNone:
      return r;
    case HarvestStateFile::Read::kBad:
      r.notice = "the saved state " + PathText(file_.Path()) + " cannot be used: " + why +
                 "; it is kept as .bad and the harvest starts afresh";
      r.bad_state = true;
      file_.SetAside();
      return r;
    case HarvestStateFile::Read::kRead:
      break;
  }
  // Another harvest's state: this one replaces it when it saves.
  if (saved.seeds != seeds) return r;
  auto afresh = [&](const std::string& reason) {
    r.notice = "the saved state " + PathText(file_.Path()) + " is not taken up: " + reason +
               "; the harvest starts afresh";
    return r;
  };
  const std::optional<OutputFormat> format = StateOutputFormat(saved.format);
  if (!format) return afresh("it was saved for an output format this version does not write");
  if (length < saved.output_length) {
    return afresh("the output file is gone or shorter than the state records");
  }
  // A harvest stopped before its first word has no output file yet.
  OutputLines lines;
  if (exists && !ReadOutputLines(output_, saved.base_offset, lines, &why, *format)) {
    return afresh(why);
  }
  // The saved point falls where a line ends, after exactly the rows it counts, and the seed's
  // words are the last of those rows.
  uint64_t at = saved.base_offset;
  size_t before = 0;
  while (before < lines.words.size() && at < saved.output_length)
    at += lines.lengths[before++];
  const size_t seed_rows = static_cast<size_t>(saved.seed_first_row - 1);
  if (at != saved.output_length || before + 1 != static_cast<size_t>(saved.next_row) ||
      seed_rows + saved.words.size() != before ||
      !std::equal(saved.words.begin(), saved.words.end(), lines.words.begin() + seed_rows)) {
    return afresh("the output file does not hold the words the state records");
  }
  // A line cut off as it was written is written again, whole.
  if (lines.size > lines.end && !TruncateFile(output_, lines.end)) {
    return afresh("a line the output file holds only in part cannot be cut away");
  }
  r.resumed = true;
  r.format_kept = *format != format_;
  r.format = format_ = *format;
  r.extras = lines.words.size() - before;
  r.earlier = std::move(lines.words);
  base_offset_ = saved.base_offset;
  seed_ = saved.seed;
  seed_first_row_ = saved.seed_first_row;
  seed_offset_ = saved.seed_offset;
  point_ = {saved.cursor, saved.words.size(), saved.next_row, saved.output_length};
  // Written whole again: a save cut off at its end is dropped from the file.
  if (file_.Rewrite(saved, &why)) {
    saved_ = point_;
    rewrite_ = false;
    last_save_ = Clock::now();
  } else {
    Fail(why);
  }
  r.state = std::move(saved);
  return r;
}

void HarvestProgress::BeginSeed(int seed, int first_row) {
  seed_ = seed;
  seed_first_row_ = first_row;
  seed_offset_ = std::max(OutputLength(), base_offset_);
  point_ = {0, 0, first_row, seed_offset_};
  rewrite_ = true;
  Save(SeenSet(), {});
  // The seed's words must never pass for words of the seed before: without this seed's state,
  // none at all.
  if (rewrite_ && keeping_) file_.Remove();
}

void HarvestProgress::Reached(uint64_t cursor, size_t words, int next_row) {
  point_ = {cursor, words, next_row, std::max(OutputLength(), seed_offset_)};
}

SavedHarvest HarvestProgress::Snapshot(const SeenSet& seen, const std::vector<int>& depths) const {
  SavedHarvest s;
  s.format = StateFormatName(format_);
  s.seeds = seeds_;
  s.base_offset = base_offset_;
  s.seed = seed_;
  s.seed_first_row = seed_first_row_;
  s.seed_offset = seed_offset_;
  // Member 1 of the seen set is the seed itself; its words follow.
  for (size_t i = 0; i < point_.words; ++i) {
    s.words.push_back(seen.At(i + 2));
    s.depths.push_back(depths[i + 1]);
  }
  s.cursor = point_.cursor;
  s.next_row = point_.next_row;
  s.output_length = point_.output_length;
  return s;
}

void HarvestProgress::Save(const SeenSet& seen, const std::vector<int>& depths) {
  if (!keeping_ || (!rewrite_ && point_ == saved_)) return;
  // The output file's words up to the point are on the disk before the point says so.
  SyncFile(output_);
  std::string why;
  bool saved;
  if (rewrite_) {
    saved = file_.Rewrite(Snapshot(seen, depths), &why);
  } else {
    std::vector<std::string> words;
    std::vector<int> word_depths;
    for (size_t i = file_.WrittenWords(); i < point_.words; ++i) {
      words.push_back(seen.At(i + 2));
      word_depths.push_back(depths[i + 1]);
    }
    saved = file_.Append(words, word_depths, point_, &why);
  }
  last_save_ = Clock::now();
  if (!saved) {
    rewrite_ = true;  // whatever part of it reached the file, the next save writes it whole
    Fail(why);
    return;
  }
  rewrite_ = false;
  saved_ = point_;
}

void HarvestProgress::MaybeSave(const SeenSet& seen, const std::vector<int>& depths) {
  if (Clock::now() - last_save_ >= kSaveInterval) Save(seen, depths);
}

void HarvestProgress::Finish() {
  if (keeping_) file_.Remove();
  keeping_ = false;
}

void HarvestProgress::Abandon() {
  Finish();
}

void HarvestProgress::Fail(const std::string& why) {
  if (error_.empty() && !error_told_) error_ = why;
}

std::string HarvestProgress::TakeError() {
  if (error_.empty()) return {};
  error_told_ = true;
  return std::exchange(error_, {});
}

}  // namespace lw

#include "app/harvest/harvest_progress.h"

#include <algorithm>
#include <utility>

#include "app/harvest/harvest_texts.h"
#include "app/harvest/seed_text.h"
#include "app/output/output_readback.h"
#include "base/path_text.h"

namespace lw {
namespace {

// Seed lists compare by what the harvest makes of them: each seed normalised, in order, a blank
// line a seed of its own.
bool SameSeeds(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (NormaliseSeed(a[i]) != NormaliseSeed(b[i])) return false;
  }
  return true;
}

std::string FormatName(OutputFormat format) {
  return std::string(OutputFormatName(format));
}

}  // namespace

HarvestProgress::HarvestProgress(FileOps& files, std::filesystem::path output, OutputFormat format,
                                 std::chrono::milliseconds save_interval)
    : files_(files),
      output_(std::move(output)),
      format_(format),
      save_interval_(save_interval),
      file_(files_, HarvestStateFile::ForOutput(output_)) {}

bool HarvestProgress::OutputLength(uint64_t& length, FileError* why) const {
  return files_.Size(output_, length, why);
}

ResumeStart HarvestProgress::Start(const std::vector<std::string>& seeds, bool fresh,
                                   const WordCheck& check) {
  ResumeStart r;
  r.format = format_;
  seeds_ = seeds;
  const FileKind kind = files_.Kind(output_);
  if (kind == FileKind::kOther) return r;  // a device or a pipe: nothing to take up later
  FileError why;
  lock_ = files_.Lock(output_, &why);
  if (!lock_) {
    r.refused = true;
    r.held = why.held;
    r.unwritable = !why.held;
    r.notice = why.held ? "the output file " + PathText(output_) +
                              " is in use by another harvest (in this program or another) or held "
                              "by another program; a second harvest would mix its words in"
                        : why.text;
    return r;
  }
  // The lock created a missing output file: its name is on the disk with the first save.
  if (kind == FileKind::kMissing) files_.SyncFolder(FolderOf(output_), nullptr);
  keeping_ = true;

  auto refuse = [&](const std::string& reason) {
    r.refused = true;
    keeping_ = false;
    r.notice = "the saved state " + PathText(file_.Path()) +
               " of this harvest cannot be taken up: " + reason +
               "; nothing is written, so that no word is written twice (--fresh harvests afresh, "
               "after the words the output file holds)";
    return r;
  };
  SavedHarvest saved;
  std::string problem;
  switch (file_.Load(saved, &problem)) {
    case HarvestStateFile::Read::kNone:
      return StartAfresh(std::move(r));
    case HarvestStateFile::Read::kUnreadable:
      if (!fresh) return refuse(problem);
      file_.Remove();
      return StartAfresh(std::move(r));
    case HarvestStateFile::Read::kBad:
      r.bad_state = true;
      if (!fresh) return refuse(problem);
      if (const auto aside = file_.SetAside(".bad")) {
        r.notice = "the saved state " + PathText(file_.Path()) + " cannot be used: " + problem +
                   "; it is kept as " + PathText(*aside);
      }
      return StartAfresh(std::move(r));
    case HarvestStateFile::Read::kRead:
      break;
  }
  if (!SameSeeds(saved.seeds, seeds)) {
    // Another harvest's: kept for it, under another name.
    const auto aside = file_.SetAside(".other");
    if (!aside) {
      r.refused = true;
      keeping_ = false;
      r.notice = "the saved state " + PathText(file_.Path()) +
                 " of a harvest of other seeds cannot be set aside; nothing is written";
      return r;
    }
    r.notice = "the saved state of a harvest of other seeds is kept as " + PathText(*aside) +
               " (renamed back to " + PathText(file_.Path().filename()) +
               ", it goes on when those seeds are harvested again)";
    return StartAfresh(std::move(r));
  }
  if (fresh) {
    file_.Remove();
    return StartAfresh(std::move(r));
  }

  const std::optional<OutputFormat> format = StateOutputFormat(saved.format);
  if (!format) return refuse("it was saved for an output format this version does not write");
  uint64_t length = 0;
  if (!OutputLength(length, &why))
    return refuse("the output file cannot be looked at (" + why.text + ")");
  if (length < saved.output_length) {
    return refuse("the output file is gone or shorter than the state records");
  }
  OutputLines lines;
  if (!ReadOutputLines(files_, output_, saved.base_offset, lines, &problem, *format,
                       saved.output_length)) {
    return refuse(problem);
  }
  // The saved point falls where a line ends, after exactly the rows it counts, and the seed's
  // written words are the last of those rows.
  uint64_t at = saved.base_offset;
  size_t before = 0;
  while (before < lines.words.size() && at < saved.output_length)
    at += lines.lengths[before++];
  std::vector<std::string> written;
  for (size_t i = 0; i < saved.words.size(); ++i) {
    if (i >= saved.unwritten.size() || !saved.unwritten[i]) written.push_back(saved.words[i]);
  }
  const size_t seed_rows = static_cast<size_t>(saved.seed_first_row - 1);
  if (at != saved.output_length || before + 1 != static_cast<size_t>(saved.next_row) ||
      seed_rows + written.size() != before ||
      !std::equal(written.begin(), written.end(), lines.words.begin() + seed_rows)) {
    return refuse("the output file does not hold the words the state records");
  }
  // The words after the saved point were written by the seed in progress: each new to it and
  // holding its characters. What is not (zeros or an old block a power cut left, a line cut off
  // as it was written) ends them, and is cut away so that the next word begins where they end.
  const std::string& seed = seeds[static_cast<size_t>(saved.seed) - 1];
  SeenSet seen;
  seen.Insert(NormaliseSeed(seed));
  for (const std::string& w : saved.words)
    seen.Insert(w);
  size_t good = before;
  uint64_t cut = at;
  for (; good < lines.words.size(); ++good) {
    const std::string& w = lines.words[good];
    if (w.empty() || w.find('\0') != std::string::npos || !check(seed, w) || !seen.Insert(w)) {
      break;
    }
    cut += lines.lengths[good];
  }
  // A finished harvest's state left behind: whatever follows its words is not this harvest's to
  // cut (nothing more will be written).
  if (!saved.finished && cut < std::max(lines.size, length) &&
      !files_.Truncate(output_, cut, &why)) {
    return refuse("what the output file holds after its last whole word cannot be cut away (" +
                  why.text + ")");
  }
  lines.words.resize(good);
  r.format_kept = *format != format_;
  r.format = format_ = *format;
  r.extras = good - before;
  r.earlier = std::move(lines.words);
  if (saved.finished) {
    // Finished, its end cut short before the state went: nothing more to write.
    r.finished = true;
    keeping_ = false;
    file_.Remove();
    r.state = std::move(saved);
    return r;
  }
  r.resumed = true;
  base_offset_ = saved.base_offset;
  if (saved.rules != rules_) {
    // It goes on under the rules it is started with now; the words written stay.
    r.rules_changed = true;
    if (!r.notice.empty()) r.notice += "; ";
    r.notice += "the harvest was saved under other rules (" + DescribeRules(saved.rules) +
                "): it goes on under the rules set now (" + DescribeRules(rules_) +
                "), and the words written stay";
    saved.rules = rules_;
  }
  seed_ = saved.seed;
  seed_first_row_ = saved.seed_first_row;
  seed_offset_ = saved.seed_offset;
  unwritten_ = saved.unwritten;
  point_ = {saved.cursor, saved.words.size(), saved.next_row, saved.output_length};
  // Written whole again: a save cut off at its end is dropped from the file.
  if (file_.Rewrite(saved, &why)) {
    saved_ = point_;
    rewrite_ = false;
    last_save_ = Clock::now();
  } else {
    Fail(why.text);
  }
  r.state = std::move(saved);
  return r;
}

ResumeStart HarvestProgress::StartAfresh(ResumeStart r) {
  uint64_t length = 0;
  FileError why;
  if (!OutputLength(length, &why)) {
    r.refused = true;
    r.unwritable = true;
    keeping_ = false;
    r.notice = why.text;
    return r;
  }
  if (length > 0) {
    // One file, one format: a harvest in another one would make it unreadable.
    std::string head;
    files_.Read(output_, 0, 64 * 1024, head, nullptr);
    const std::optional<OutputFormat> held = GuessOutputFormat(head);
    if (held && *held != format_) {
      r.refused = true;
      r.format_clash = true;
      keeping_ = false;
      r.notice =
          "the output file " + PathText(output_) + " holds words in the format " +
          FormatName(*held) + "; a harvest in the format " + FormatName(format_) +
          " would mix two encodings in one file: choose another output file, or the format " +
          FormatName(*held);
      return r;
    }
    // A line cut off at the end stays the line it was: the next word begins a line of its own.
    std::string last;
    if (files_.Read(output_, length - 1, 1, last, nullptr) && last != "\n") {
      const std::string end = format_ == OutputFormat::kUtf8 ? "\n" : last == "\r" ? "\n" : "\r\n";
      files_.Append(output_, end, false, {}, nullptr);
    }
  }
  OutputLength(base_offset_, nullptr);
  return r;
}

bool HarvestProgress::BeginSeed(int seed, int first_row) {
  if (!keeping_) return true;
  uint64_t length = 0;
  if (!OutputLength(length, &failure_)) return false;
  seed_ = seed;
  seed_first_row_ = first_row;
  seed_offset_ = std::max(length, base_offset_);
  unwritten_.clear();
  point_ = {0, 0, first_row, seed_offset_};
  rewrite_ = true;
  if (!Save(SeenSet(), {})) return false;
  // The seed's words must never pass for words of the seed before: the state names this seed
  // before any of them is written.
  if (rewrite_) {
    failure_ = state_failure_;
    return false;
  }
  return true;
}

void HarvestProgress::Reached(uint64_t cursor, size_t words, int next_row) {
  // A file that cannot be looked at now leaves the point where it was.
  uint64_t length = 0;
  if (OutputLength(length, nullptr))
    point_ = {cursor, words, next_row, std::max(length, seed_offset_)};
}

SavedHarvest HarvestProgress::Snapshot(const SeenSet& seen, const std::vector<int>& depths,
                                       const std::vector<bool>& unwritten) const {
  SavedHarvest s;
  s.format = StateFormatName(format_);
  s.seeds = seeds_;
  s.rules = rules_;
  s.base_offset = base_offset_;
  s.seed = seed_;
  s.seed_first_row = seed_first_row_;
  s.seed_offset = seed_offset_;
  // Member 1 of the seen set is the seed itself; its words follow.
  for (size_t i = 0; i < point_.words; ++i) {
    s.words.push_back(seen.At(i + 2));
    s.depths.push_back(depths[i + 1]);
  }
  s.unwritten = unwritten.empty() ? unwritten_ : unwritten;
  s.unwritten.resize(std::min(s.unwritten.size(), s.words.size()));
  if (std::find(s.unwritten.begin(), s.unwritten.end(), true) == s.unwritten.end())
    s.unwritten.clear();
  s.cursor = point_.cursor;
  s.next_row = point_.next_row;
  s.output_length = point_.output_length;
  return s;
}

bool HarvestProgress::Save(const SeenSet& seen, const std::vector<int>& depths,
                           const std::vector<bool>& unwritten) {
  failure_ = {};
  if (!keeping_ || (!rewrite_ && point_ == saved_)) return true;
  // A worker stopped before it took the saved seed up has nothing to save from: the file keeps
  // the point it holds.
  if (seen.Size() < point_.words + 1 || depths.size() < point_.words + 1) {
    if (point_.words > 0) return true;
  }
  // The output file's words up to the point are on the disk before the point says so.
  FileError why;
  if (!SyncOutput(why)) return false;
  bool saved;
  if (rewrite_) {
    saved = file_.Rewrite(Snapshot(seen, depths, unwritten), &why);
  } else {
    std::vector<std::string> words;
    std::vector<int> word_depths;
    std::vector<bool> held;
    const std::vector<bool>& flags = unwritten.empty() ? unwritten_ : unwritten;
    for (size_t i = file_.WrittenWords(); i < point_.words; ++i) {
      words.push_back(seen.At(i + 2));
      word_depths.push_back(depths[i + 1]);
      held.push_back(i < flags.size() && flags[i]);
    }
    saved = file_.Append(words, word_depths, held, point_, &why);
  }
  last_save_ = Clock::now();
  if (!saved) {
    rewrite_ = true;  // whatever part of it reached the file, the next save writes it whole
    state_failure_ = why;
    Fail(why.text);
    return true;
  }
  rewrite_ = false;
  saved_ = point_;
  return true;
}

bool HarvestProgress::MaybeSave(const SeenSet& seen, const std::vector<int>& depths,
                                const std::vector<bool>& unwritten) {
  if (Clock::now() - last_save_ < save_interval_) return true;
  return Save(seen, depths, unwritten);
}

bool HarvestProgress::Finish() {
  failure_ = {};
  if (!keeping_) return true;
  FileError why;
  if (!SyncOutput(why)) return false;
  // Marked first: should the state stay (another program holds it), the next start finds the
  // harvest finished rather than taking it up again.
  marked_ = marked_ || (!rewrite_ && file_.MarkFinished(nullptr));
  if (!file_.Remove(&why) && !marked_) {
    failure_ = why;
    return false;
  }
  keeping_ = false;
  return true;
}

bool HarvestProgress::SyncOutput(FileError& why) {
  // A write-back that failed may have lost bytes that a later sync does not write again (the
  // system marks them written): from then on no point can vouch for the output file, and the
  // next start goes on from the last one saved, checking what follows it.
  if (sync_failed_) {
    why = {"an earlier sync of the output file failed", false, false};
    failure_ = why;
    return false;
  }
  if (files_.SyncData(output_, &why)) return true;
  failure_ = why;
  // Another program holding the file only kept the sync from being tried.
  sync_failed_ = !why.held;
  return false;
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

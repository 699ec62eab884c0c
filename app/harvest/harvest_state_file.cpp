/*
 * Ties the state file's format to a FileOps backend. Load reads the whole file in parts and parses
 * it. Rewrite replaces it durably with the whole state. Append adds runs of W and X records and a
 * C record, and MarkFinished adds E. written_words_ counts the words of the seed in progress that
 * the file holds: Rewrite sets it to the state's count and each Append adds its new words, so the
 * caller can tell which words the next Append must carry. SetAside renames a file that cannot be
 * taken up, and Remove deletes it.
 */
#include "app/harvest/harvest_state_file.h"

#include "app/output/durable_file.h"

namespace lw {

std::filesystem::path HarvestStateFile::ForOutput(const std::filesystem::path& output) {
  std::filesystem::path p = output;
  p += ".resume";
  return p;
}

HarvestStateFile::Read HarvestStateFile::Load(SavedHarvest& state, std::string* error,
                                              StateTrouble* trouble) const {
  if (trouble) *trouble = StateTrouble::kNone;
  // A missing file is no error: kNone, with `error` left untouched.
  if (files_.Kind(path_) == FileKind::kMissing) return Read::kNone;
  // A part at a time: a file of a long seed holds every word it accepted.
  FileError why;
  uint64_t size = 0;
  std::string bytes;
  bool read = files_.Size(path_, size, &why);
  // At most 1 MiB a call. An empty part means the file has become shorter since Size, so the loop
  // stops instead of spinning and the bytes read so far are parsed.
  while (read && bytes.size() < size) {
    std::string part;
    read =
        files_.Read(path_, bytes.size(),
                    static_cast<size_t>(std::min<uint64_t>(size - bytes.size(), uint64_t{1} << 20)),
                    part, &why);
    if (read && part.empty()) break;
    bytes += part;
  }
  if (!read) {
    if (error) *error = "it cannot be read (" + why.text + ")";
    return Read::kUnreadable;
  }
  // `torn` is not asked for, so bytes dropped after the last good record go unreported.
  return ParseHarvestState(bytes, state, error, nullptr, trouble) ? Read::kRead : Read::kBad;
}

std::optional<std::filesystem::path> HarvestStateFile::SetAside(const std::string& suffix) const {
  // Tries `suffix`, then `suffix` with 2 up to 999 added: with "x.resume.bad" taken, n = 2 gives
  // "x.resume.bad2". Nothing when all are taken.
  for (int n = 1; n < 1000; ++n) {
    std::filesystem::path aside = path_;
    aside += suffix;
    if (n > 1) aside += std::to_string(n);
    if (files_.Kind(aside) != FileKind::kMissing) continue;
    if (!files_.Replace(path_, aside, nullptr)) return std::nullopt;
    // Syncs the folder so that the rename outlasts a power cut; a failure of the sync is ignored.
    files_.SyncFolder(FolderOf(path_), nullptr);
    return aside;
  }
  return std::nullopt;
}

bool HarvestStateFile::Remove(FileError* error) const {
  // Also removes the temporary file a durable replace can leave behind; only the state file's
  // removal decides the result.
  files_.Remove(TemporaryFileFor(path_), nullptr);
  return files_.Remove(path_, error);
}

bool HarvestStateFile::Rewrite(const SavedHarvest& state, FileError* error) {
  if (!ReplaceFileDurably(files_, path_, WholeStateFile(state), error)) return false;
  written_words_ = state.words.size();
  return true;
}

bool HarvestStateFile::Append(const std::vector<std::string>& words, const std::vector<int>& depths,
                              const std::vector<bool>& unwritten, const SavePoint& point,
                              FileError* error) {
  std::string bytes;
  // Runs of written (W) and unwritten (X) words, in order.
  auto held = [&](size_t i) { return i < unwritten.size() && unwritten[i]; };
  // For four words with unwritten {false, false, true, false}: W for [0,2), X for [2,3), W for
  // [3,4), then the C record.
  for (size_t from = 0; from < words.size();) {
    size_t to = from + 1;
    while (to < words.size() && held(to) == held(from))
      ++to;
    bytes += WordsRecord(words, depths, from, to, held(from));
    from = to;
  }
  bytes += CheckpointRecord(point.cursor, point.words, point.next_row, point.output_length);
  // Runs and point go out in one append; on failure written_words_ stays as it was.
  if (!AppendDurably(files_, path_, bytes, error)) return false;
  written_words_ += words.size();
  return true;
}

bool HarvestStateFile::MarkFinished(FileError* error) {
  return AppendDurably(files_, path_, FinishedRecord(), error);
}

}  // namespace lw

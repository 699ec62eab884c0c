#include "app/harvest/harvest_state_file.h"

#include "app/output/durable_file.h"
#include "base/whole_file.h"

namespace lw {

std::filesystem::path HarvestStateFile::ForOutput(const std::filesystem::path& output) {
  std::filesystem::path p = output;
  p += ".resume";
  return p;
}

HarvestStateFile::Read HarvestStateFile::Load(SavedHarvest& state, std::string* error) const {
  std::error_code ec;
  if (!std::filesystem::exists(path_, ec) && !ec) return Read::kNone;
  std::string bytes;
  if (!ReadWholeFile(path_, bytes)) {
    if (error) *error = "it cannot be read";
    return Read::kBad;
  }
  return ParseHarvestState(bytes, state, error) ? Read::kRead : Read::kBad;
}

void HarvestStateFile::SetAside() const {
  std::filesystem::path aside = path_;
  aside += ".bad";
  std::error_code ec;
  std::filesystem::rename(path_, aside, ec);
  if (ec) std::filesystem::remove(path_, ec);
}

bool HarvestStateFile::Remove() const {
  std::error_code ec;
  std::filesystem::path temp = path_;
  temp += ".tmp";
  std::filesystem::remove(temp, ec);
  std::filesystem::remove(path_, ec);
  return !ec;
}

bool HarvestStateFile::Rewrite(const SavedHarvest& state, std::string* error) {
  if (!ReplaceFileDurably(path_, WholeStateFile(state), error)) return false;
  written_words_ = state.words.size();
  return true;
}

bool HarvestStateFile::Append(const std::vector<std::string>& words, const std::vector<int>& depths,
                              const SavePoint& point, std::string* error) {
  std::string bytes;
  if (!words.empty()) bytes = WordsRecord(words, depths, 0, words.size());
  bytes += CheckpointRecord(point.cursor, point.words, point.next_row, point.output_length);
  if (!AppendDurably(path_, bytes, error)) return false;
  written_words_ += words.size();
  return true;
}

}  // namespace lw

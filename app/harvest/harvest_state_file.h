// The state file of an unfinished harvest, beside its output file (harvest_state.h has the
// format): read, written whole, grown by the words and the point of each save, removed when
// the harvest has finished.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "app/harvest/harvest_state.h"

namespace lw {

// A saved point of the seed in progress (see SavedHarvest).
struct SavePoint {
  uint64_t cursor = 0;
  size_t words = 0;  // the seed's words the point covers
  int next_row = 1;
  uint64_t output_length = 0;
  bool operator==(const SavePoint&) const = default;
};

class HarvestStateFile {
 public:
  explicit HarvestStateFile(std::filesystem::path path) : path_(std::move(path)) {}
  // The state file of the output file `output`: its name with ".resume" added.
  static std::filesystem::path ForOutput(const std::filesystem::path& output);

  const std::filesystem::path& Path() const { return path_; }

  enum class Read { kNone, kRead, kBad };
  // kNone when there is no state file; kBad, with `error` set, when it cannot be read or used.
  Read Load(SavedHarvest& state, std::string* error) const;
  // Puts a state file that cannot be used aside (its name with ".bad" added), so that it can
  // be looked at and a new one can be written.
  void SetAside() const;
  bool Remove() const;

  // Writes the whole state: the file is then exactly `state`, with its words written.
  bool Rewrite(const SavedHarvest& state, std::string* error);
  // Appends the words the point covers beyond those written so far (`words` and `depths` are
  // those new words) and the point. After a failure the next save must be a Rewrite.
  bool Append(const std::vector<std::string>& words, const std::vector<int>& depths,
              const SavePoint& point, std::string* error);
  // How many words of the seed in progress the file holds.
  size_t WrittenWords() const { return written_words_; }

 private:
  std::filesystem::path path_;
  size_t written_words_ = 0;
};

}  // namespace lw

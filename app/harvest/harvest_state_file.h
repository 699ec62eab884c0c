// The state file of an unfinished harvest, beside its output file (harvest_state.h has the
// format): read, written whole, grown by the words and the point of each save, marked finished
// and removed when the harvest has finished.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/harvest/harvest_state.h"
#include "app/output/file_ops.h"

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
  HarvestStateFile(FileOps& files, std::filesystem::path path)
      : files_(files), path_(std::move(path)) {}
  // The state file of the output file `output`: its name with ".resume" added.
  static std::filesystem::path ForOutput(const std::filesystem::path& output);

  const std::filesystem::path& Path() const { return path_; }

  enum class Read {
    kNone,        // there is no state file
    kRead,        // read, in `state`
    kUnreadable,  // it is there but cannot be read now (an I/O error, another program holds it)
    kBad,         // it reads but cannot be taken up (`trouble` says why)
  };
  // `error` says what went wrong, for all but kNone and kRead.
  Read Load(SavedHarvest& state, std::string* error, StateTrouble* trouble = nullptr) const;
  // Renames the state file to the first free name of its name with `suffix` and a number added
  // (".bad", ".other"; "x.resume.bad" then "x.resume.bad2"...), so that it can be looked at and a
  // new one written. The name it was given, or nothing when it could not be renamed.
  std::optional<std::filesystem::path> SetAside(const std::string& suffix) const;
  bool Remove(FileError* error = nullptr) const;

  // Writes the whole state: the file is then exactly `state`, with its words written.
  bool Rewrite(const SavedHarvest& state, FileError* error);
  // Appends the words the point covers beyond those written so far (`words` and `depths` are
  // those new words, `unwritten` which of them were only taken into the seen set; empty: none)
  // and the point. After a failure the next save must be a Rewrite.
  bool Append(const std::vector<std::string>& words, const std::vector<int>& depths,
              const std::vector<bool>& unwritten, const SavePoint& point, FileError* error);
  // Appends the record that says the harvest has finished.
  bool MarkFinished(FileError* error);
  // How many words of the seed in progress the file holds.
  size_t WrittenWords() const { return written_words_; }

 private:
  FileOps& files_;
  std::filesystem::path path_;
  size_t written_words_ = 0;
};

}  // namespace lw

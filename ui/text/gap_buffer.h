// Bytes kept with a gap at the place of the last change, so that a run of changes at one place
// (typing, deleting) moves no more than the bytes between the places changed. Reading never
// moves the gap; only View, which hands out all the bytes as one run, closes it at the end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace lw {

class GapBuffer {
 public:
  size_t Size() const { return data_.size() - (gap_end_ - gap_start_); }
  void Assign(std::string_view bytes);
  // Replaces the `erase` bytes at `at` by `insert`; both must lie within the bytes.
  void Replace(size_t at, size_t erase, std::string_view insert);
  // A copy of `count` bytes from `at` (cut at the end).
  std::string Substr(size_t at, size_t count) const;
  // Whether the bytes hold `byte`.
  bool Contains(char byte) const;
  // All bytes as one run: the gap is closed at the end first, which moves every byte after it.
  // The view lasts until the next change.
  std::string_view View();
  // How many bytes moving the gap has copied so far (a measure of what edits cost).
  uint64_t MovedBytes() const { return moved_bytes_; }

 private:
  void MoveGap(size_t at);

  std::string data_;
  size_t gap_start_ = 0;
  size_t gap_end_ = 0;
  uint64_t moved_bytes_ = 0;
};

}  // namespace lw

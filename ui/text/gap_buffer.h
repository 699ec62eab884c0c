// Bytes kept with a gap at the place of the last change, so that a run of changes at one place
// (typing, deleting) moves no more than the bytes between the places changed.
#pragma once

#include <cstddef>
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
  // All bytes as one run. It closes the gap at the end, which moves the bytes after it but
  // changes nothing that is seen; the view lasts until the next change.
  std::string_view View() const;

 private:
  void MoveGap(size_t at) const;

  mutable std::string data_;
  mutable size_t gap_start_ = 0;
  mutable size_t gap_end_ = 0;
};

}  // namespace lw

/*
 * Bytes live in data_ around an unused run [gap_start_, gap_end_), which MoveGap slides to an
 * edit's place by memmove, adding the bytes shifted to moved_bytes_. Replace widens the gap over
 * the erased bytes and fills it, growing the string when the gap is too small; Substr and Contains
 * read around the gap by offset arithmetic.
 */
#include "ui/text/gap_buffer.h"

#include <algorithm>
#include <cstring>

namespace lw {

void GapBuffer::Assign(std::string_view bytes) {
  data_.assign(bytes);
  gap_start_ = gap_end_ = data_.size();
}

void GapBuffer::MoveGap(size_t at) {
  if (at < gap_start_) {
    const size_t n = gap_start_ - at;
    // Moving left, the n bytes before the gap shift to its far side: gap [10, 20) moved to 4
    // copies bytes 4..9 to 14..19, leaving the gap at [4, 14).
    std::memmove(&data_[gap_end_ - n], &data_[at], n);
    gap_start_ -= n;
    gap_end_ -= n;
    moved_bytes_ += n;
  } else if (at > gap_start_) {
    const size_t n = at - gap_start_;
    std::memmove(&data_[gap_start_], &data_[gap_end_], n);
    gap_start_ += n;
    gap_end_ += n;
    moved_bytes_ += n;
  }
}

void GapBuffer::Replace(size_t at, size_t erase, std::string_view insert) {
  MoveGap(at);
  // After MoveGap the erased bytes are the first ones past the gap, so extending gap_end_ drops
  // them without copying.
  gap_end_ += erase;
  if (insert.size() > gap_end_ - gap_start_) {
    // Grow: the bytes after the gap move to the end of a larger buffer.
    const size_t after = data_.size() - gap_end_;
    const size_t needed = gap_start_ + insert.size() + after;
    // Spare room is 64 bytes or half the need, whichever is more: needed 100 gives capacity 164,
    // needed 1000 gives 1500.
    const size_t capacity = std::max(needed + 64, needed + needed / 2);
    std::string grown(capacity, '\0');
    std::memcpy(grown.data(), data_.data(), gap_start_);
    std::memcpy(grown.data() + capacity - after, data_.data() + gap_end_, after);
    data_.swap(grown);
    gap_end_ = capacity - after;
  }
  if (!insert.empty()) std::memcpy(&data_[gap_start_], insert.data(), insert.size());
  gap_start_ += insert.size();
}

std::string GapBuffer::Substr(size_t at, size_t count) const {
  const size_t size = Size();
  if (at >= size) return {};
  count = std::min(count, size - at);
  std::string out;
  out.reserve(count);
  if (at < gap_start_) {
    const size_t before = std::min(count, gap_start_ - at);
    out.append(data_, at, before);
    at += before;
    count -= before;
  }
  if (count) out.append(data_, at + (gap_end_ - gap_start_), count);
  return out;
}

bool GapBuffer::Contains(char byte) const {
  const std::string_view all(data_);
  return all.substr(0, gap_start_).find(byte) != std::string_view::npos ||
         all.substr(gap_end_).find(byte) != std::string_view::npos;
}

std::string_view GapBuffer::View() {
  MoveGap(Size());
  return std::string_view(data_.data(), gap_start_);
}

}  // namespace lw

/*
 * Carves texts out of 64 KiB blocks named by a 32-bit address whose upper 16 bits pick the block
 * and lower 16 the offset in it. Store asks Reserve for room and copies the bytes in. Replace
 * overwrites in place when the new text fits, and otherwise releases the old text and stores the
 * new one. Release only moves bytes from the live count to the garbage count. Holds checks a
 * reference against what has been handed out, and Clear drops every block.
 */
#include "ui/text/text_arena.h"

#include <cstring>

namespace lw {

// Example: a 150000-byte text spans (150000 + 65535) / 65536 = 3 addresses' worth of blocks, so it
// gets one real block followed by two null entries, and the next block starts after them.
bool TextArena::Reserve(size_t length, uint32_t& address) {
  if (length > kBlockSize) {
    // A block of its own, spanning as many addresses as it needs; the block being filled stays
    // the one being filled.
    const size_t spans = (length + kBlockSize - 1) / kBlockSize;
    // Compared against the entries still free, so the count of blocks never passes kMaxBlocks.
    if (spans > kMaxBlocks - blocks_.size()) return false;
    address = static_cast<uint32_t>(blocks_.size() << kBlockBits);
    blocks_.push_back(std::make_unique_for_overwrite<char[]>(length));
    blocks_.resize(blocks_.size() + spans - 1);
    reserved_bytes_ += length;
    return true;
  }
  // The first small text always opens a block, because used_ starts at kBlockSize. The unused tail
  // of the old block is not counted as garbage.
  if (kBlockSize - used_ < length) {
    if (blocks_.size() >= kMaxBlocks) return false;
    blocks_.push_back(std::make_unique_for_overwrite<char[]>(kBlockSize));
    reserved_bytes_ += kBlockSize;
    current_ = blocks_.size() - 1;
    used_ = 0;
  }
  address = static_cast<uint32_t>((current_ << kBlockBits) + used_);
  used_ += length;
  return true;
}

bool TextArena::Store(std::string_view text, Ref& ref) {
  text = UpToNul(text);
  ref = {};
  if (text.empty()) return true;
  if (text.size() > UINT32_MAX) return false;
  uint32_t address = 0;
  if (!Reserve(text.size(), address)) return false;
  std::memcpy(At(address), text.data(), text.size());
  ref = {address, static_cast<uint32_t>(text.size())};
  live_bytes_ += text.size();
  return true;
}

bool TextArena::Replace(Ref& ref, std::string_view text) {
  text = UpToNul(text);
  // An empty text takes the Release-then-Store path and ends as {0, 0}. Example: replacing 10
  // bytes with 4 moves 6 bytes from live to garbage.
  if (!text.empty() && text.size() <= ref.length) {
    std::memmove(At(ref.address), text.data(), text.size());
    const size_t cut = ref.length - text.size();
    live_bytes_ -= cut;
    garbage_bytes_ += cut;
    ref.length = static_cast<uint32_t>(text.size());
    return true;
  }
  Release(ref);
  return Store(text, ref);
}

void TextArena::Release(Ref ref) {
  live_bytes_ -= ref.length;
  garbage_bytes_ += ref.length;
}

bool TextArena::Holds(Ref ref) const {
  // An empty reference is valid only as {0, 0}.
  if (ref.length == 0) return ref.address == 0;
  const size_t block = ref.address >> kBlockBits;
  const size_t offset = ref.address & (kBlockSize - 1);
  if (block >= blocks_.size() || !blocks_[block]) return false;
  // The block being filled is bounded by what is used. Any other block is bounded by its span,
  // measured as the null entries that follow it.
  if (block == current_) return offset + ref.length <= used_;
  size_t span = 1;
  while (block + span < blocks_.size() && !blocks_[block + span])
    ++span;
  return offset + ref.length <= span * kBlockSize;
}

void TextArena::Clear() {
  blocks_.clear();
  blocks_.shrink_to_fit();
  current_ = kNoBlock;
  // With current_ set to none, the next small Store opens a fresh block.
  used_ = kBlockSize;
  live_bytes_ = 0;
  garbage_bytes_ = 0;
  reserved_bytes_ = 0;
}

}  // namespace lw

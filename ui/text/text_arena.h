// One store for many short texts: the cell texts of a list.
//
// Texts are copied into blocks of 64 KiB and named by a compact reference (an address in the
// arena and a length), so a million cells cost eight bytes each beyond their bytes and no
// allocation of their own. A text longer than a block gets a block of its own. Storing never
// moves what is already stored: appending a text costs the same whatever the arena holds.
//
// Space given up by released or overwritten texts is only counted; the owner of the references
// compacts (copies the live texts into a fresh arena) when the count grows large, since only it
// knows where the references are.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace lw {

// The part of a text before its first NUL: what a NUL-terminated text holds.
inline std::string_view UpToNul(std::string_view text) {
  return text.substr(0, text.find('\0'));
}

class TextArena {
 public:
  // An empty text is {0, 0} and occupies nothing.
  struct Ref {
    uint32_t address = 0;
    uint32_t length = 0;
  };

  static constexpr size_t kBlockBits = 16;
  static constexpr size_t kBlockSize = size_t{1} << kBlockBits;
  static constexpr size_t kMaxBlocks = size_t{1} << (32 - kBlockBits);

  TextArena() = default;
  TextArena(TextArena&&) = default;
  TextArena& operator=(TextArena&&) = default;

  // Stores a copy of `text` up to its first NUL. When the arena's 4 GiB of addresses are spent,
  // answers false and an empty reference.
  bool Store(std::string_view text, Ref& ref);
  // Replaces the text of `ref` with `text` (up to its first NUL): in place when it fits,
  // otherwise the old text is released and the new one stored. Answers false (and leaves `ref`
  // empty) only when the arena is full.
  bool Replace(Ref& ref, std::string_view text);
  // Gives up the text's space (it stays readable until the arena is compacted or cleared).
  void Release(Ref ref);

  std::string_view View(Ref ref) const {
    if (ref.length == 0) return {};
    return {blocks_[ref.address >> kBlockBits].get() + (ref.address & (kBlockSize - 1)),
            ref.length};
  }
  // Whether `ref` lies inside what has been handed out (for consistency checks).
  bool Holds(Ref ref) const;

  void Clear();

  // Bytes of the texts stored and not released.
  size_t LiveBytes() const { return live_bytes_; }
  // Bytes released or cut off by shorter replacements since the last clear.
  size_t GarbageBytes() const { return garbage_bytes_; }
  // Bytes of the blocks the arena holds.
  size_t ReservedBytes() const { return reserved_bytes_; }

 private:
  // Answers the address for `length` new bytes, or false when no address is left.
  bool Reserve(size_t length, uint32_t& address);
  char* At(uint32_t address) {
    return blocks_[address >> kBlockBits].get() + (address & (kBlockSize - 1));
  }

  // Block i covers addresses [i × kBlockSize, (i + 1) × kBlockSize). A long text's block
  // covers several of them; the entries after its first are null.
  std::vector<std::unique_ptr<char[]>> blocks_;
  // The block being filled (none at first) and how much of it is used.
  static constexpr size_t kNoBlock = SIZE_MAX;
  size_t current_ = kNoBlock;
  size_t used_ = kBlockSize;
  size_t live_bytes_ = 0;
  size_t garbage_bytes_ = 0;
  size_t reserved_bytes_ = 0;
};

}  // namespace lw

// Whether a text holds any of a list of words: an Aho–Corasick automaton over the words' UTF-8
// bytes, so a text is read once whatever the list's length. ASCII letters are folded to lower
// case on both sides, as seeds are normalised; nothing else is folded.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lw {

class ExclusionMatcher {
 public:
  // An empty list matches nothing; an empty word is ignored.
  explicit ExclusionMatcher(const std::vector<std::string>& words = {});

  bool Empty() const { return nodes_.size() <= 1; }
  // Whether `text` (UTF-8) holds one of the words.
  bool Matches(std::string_view text) const;

 private:
  struct Node {
    uint32_t first_edge = 0;  // into edges_, sorted by byte
    uint32_t edge_count = 0;
    uint32_t fail = 0;
    bool ends_word = false;  // a word ends here or at a node of its failure chain
  };
  struct Edge {
    uint8_t byte;
    uint32_t to;
  };
  // The node `node` goes to on `byte`, or 0 (the root) when it has no such edge.
  uint32_t Child(uint32_t node, uint8_t byte) const;

  std::vector<Node> nodes_;
  std::vector<Edge> edges_;
};

// Lower case for ASCII capitals; every other byte as it is.
inline uint8_t FoldAscii(uint8_t c) {
  return c >= 'A' && c <= 'Z' ? static_cast<uint8_t>(c - 'A' + 'a') : c;
}

}  // namespace lw

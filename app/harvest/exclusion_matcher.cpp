/*
 * Builds the automaton in two passes: a trie of folded bytes with std::map children, flattened so
 * that each node owns a byte-sorted run in edges_ that Child binary-searches, then failure links
 * breadth-first. Matches walks the text once and stops at the first node whose ends_word is set.
 */
#include "app/harvest/exclusion_matcher.h"

#include <algorithm>
#include <map>
#include <queue>

namespace lw {

ExclusionMatcher::ExclusionMatcher(const std::vector<std::string>& words) {
  // The trie first, with ordered children, then flattened into sorted edge runs.
  std::vector<std::map<uint8_t, uint32_t>> children(1);
  std::vector<bool> ends(1, false);
  for (const std::string& word : words) {
    // An empty word would mark the root as a word's end, and every non-empty text would then
    // match.
    if (word.empty()) continue;
    uint32_t node = 0;
    for (char ch : word) {
      const uint8_t b = FoldAscii(static_cast<uint8_t>(ch));
      auto it = children[node].find(b);
      if (it == children[node].end()) {
        // Nodes are numbered in creation order, so 0 stays the root.
        const auto next = static_cast<uint32_t>(children.size());
        children[node].emplace(b, next);
        children.emplace_back();
        ends.push_back(false);
        node = next;
      } else {
        node = it->second;
      }
    }
    ends[node] = true;
  }
  nodes_.resize(children.size());
  for (size_t n = 0; n < children.size(); ++n) {
    nodes_[n].first_edge = static_cast<uint32_t>(edges_.size());
    nodes_[n].edge_count = static_cast<uint32_t>(children[n].size());
    nodes_[n].ends_word = ends[n];
    for (const auto& [byte, to] : children[n])
      edges_.push_back({byte, to});
  }
  // Failure links breadth-first: a node's link is the longest proper suffix of its path that
  // is also a path from the root.
  std::queue<uint32_t> queue;
  // A depth-one node's only proper suffix is empty, so it links to the root.
  for (const auto& [byte, to] : children[0]) {
    nodes_[to].fail = 0;
    queue.push(to);
  }
  while (!queue.empty()) {
    const uint32_t node = queue.front();
    queue.pop();
    for (const auto& [byte, to] : children[node]) {
      uint32_t f = nodes_[node].fail;
      while (f != 0 && Child(f, byte) == 0)
        f = nodes_[f].fail;
      const uint32_t link = Child(f, byte);
      nodes_[to].fail = link == to ? 0 : link;
      // Parents are dequeued before their children, so the link's flag is already final: with
      // words "abc" and "b", node "ab" links to "b" and is marked.
      nodes_[to].ends_word = nodes_[to].ends_word || nodes_[nodes_[to].fail].ends_word;
      queue.push(to);
    }
  }
}

uint32_t ExclusionMatcher::Child(uint32_t node, uint8_t byte) const {
  const Node& n = nodes_[node];
  const auto begin = edges_.begin() + n.first_edge;
  const auto end = begin + n.edge_count;
  const auto it =
      std::lower_bound(begin, end, byte, [](const Edge& e, uint8_t b) { return e.byte < b; });
  // 0 can mean no edge because no edge ever leads back to the root.
  return it != end && it->byte == byte ? it->to : 0;
}

bool ExclusionMatcher::Matches(std::string_view text) const {
  if (Empty()) return false;
  uint32_t node = 0;
  for (char ch : text) {
    const uint8_t b = FoldAscii(static_cast<uint8_t>(ch));
    uint32_t next = Child(node, b);
    // On a missing edge, fall back along failure links; at the root the byte is simply passed
    // over.
    while (next == 0 && node != 0) {
      node = nodes_[node].fail;
      next = Child(node, b);
    }
    node = next;
    if (nodes_[node].ends_word) return true;
  }
  return false;
}

}  // namespace lw

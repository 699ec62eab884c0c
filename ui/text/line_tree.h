// The lines of a text in order, each with its byte count and the size of its measured box, kept
// in a balanced tree (a treap). Every node also carries totals over its subtree, so a line's
// start and top, the line holding a byte offset, the lines around a height and the totals of
// all lines are found in logarithmic time, and replacing a run of lines costs time in
// proportion to the run, not to the whole text.
//
// Heights add up truncated: a line's top is the sum of the integer parts of the heights of the
// lines before it, while its own box keeps its fractional height.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace lw {

class LineTree {
 public:
  struct Line {
    int64_t start = 0;  // 0-based byte offset of the line's first byte
    int bytes = 0;      // the line's bytes, its CR LF included
    int64_t top = 0;    // sum of the truncated heights of the lines before it
    float width = 0;
    float height = 0;
    bool dirty = true;  // not measured since it last changed
  };
  // What a measurement gives for one line: width and height.
  using Measure = std::function<std::pair<float, float>(const Line& line, bool is_last)>;

  LineTree();

  // Replaces every line; all of them are to be measured.
  void Assign(const std::vector<int>& line_bytes);
  // Replaces the `count` lines from index `first` on by lines of these byte counts, which are to
  // be measured.
  void Replace(int first, int count, const std::vector<int>& line_bytes);

  int Count() const;
  int64_t Bytes() const;
  // The line at a 0-based index, which must be below Count().
  Line At(int index) const;
  // The index of the line that holds the byte at `offset`; the last line for the end offset.
  int IndexAtOffset(int64_t offset) const;

  void MarkAllDirty();
  bool AnyDirty() const;
  // Measures every line that is to be measured, in order, and keeps the sizes.
  void MeasureDirty(const Measure& measure);

  // The sum of the truncated heights of all lines, and the widest width (negative infinity
  // when there are no lines).
  int64_t TotalTop() const;
  float MaxWidth() const;

  // The first index at or after `from` whose box bottom (top + height) is at least `y`
  // (beyond `y` when strict), or -1.
  int FirstBottomFrom(int from, double y, bool strict) const;
  // The last index at or before `to` whose box bottom is at least `y`, or -1.
  int LastBottomUpTo(int to, double y) const;
  // The last index whose top is at most `y`, or -1.
  int LastTopAtMost(double y) const;

 private:
  struct Node {
    int left = 0;
    int right = 0;
    uint32_t priority = 0;
    int bytes = 0;
    float width = 0;
    float height = 0;
    bool dirty = true;
    // Totals over the subtree.
    bool any_dirty = false;
    int count = 0;
    int64_t sum_bytes = 0;
    int64_t sum_top = 0;    // truncated heights
    float max_width = 0;    // negative infinity for no lines
    double max_bottom = 0;  // the lowest box bottom, from the subtree's own top
  };

  int NewNode(int bytes);
  void FreeSubtree(int t);
  void Pull(int t);
  int Build(const std::vector<int>& line_bytes);
  void PullAll(int t);
  void Split(int t, int k, int& left, int& right);
  int Merge(int a, int b);
  void MarkDirty(int t);
  void MeasureSubtree(int t, int64_t start, int64_t top, int first_index, const Measure& measure);
  int FirstBottom(int t, int base, double top, int from, double y, bool strict) const;
  int LastBottom(int t, int base, double top, int to, double y) const;
  uint32_t NextPriority();

  std::vector<Node> nodes_;  // node 0 stands for "no node"
  std::vector<int> free_;
  int root_ = 0;
  uint32_t seed_ = 0x9E3779B9u;
};

}  // namespace lw

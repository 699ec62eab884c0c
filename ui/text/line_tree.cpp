/*
 * Keeps a text's lines as an implicit treap in the pool nodes_: index 0 is the empty sentinel
 * every missing child points to, and freed indexes wait in free_ for reuse. Each node holds one
 * line's bytes, width, height and dirty flag, plus subtree totals that Pull rebuilds from its
 * children. Replace splits a range of lines out by position and merges newly built ones in;
 * MeasureDirty measures only marked lines, and the searches descend by the totals to map offsets
 * and y positions to line indexes.
 */
#include "ui/text/line_tree.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace lw {
namespace {

// The sentinel's width and bottom maxima, so an empty subtree never wins a maximum in Pull.
constexpr float kNoWidth = -std::numeric_limits<float>::infinity();
constexpr double kNoBottom = -std::numeric_limits<double>::infinity();

// Tops advance by heights cut toward zero: heights 14.6 and 15.2 put the third line's top at 29,
// while a bottom adds the full height.
int64_t Truncated(float height) {
  return static_cast<int64_t>(height);
}

}  // namespace

LineTree::LineTree() {
  nodes_.resize(1);
  nodes_[0].max_width = kNoWidth;
  nodes_[0].max_bottom = kNoBottom;
}

uint32_t LineTree::NextPriority() {
  // xorshift32: a fixed sequence, so the same edits build the same tree.
  seed_ ^= seed_ << 13;
  seed_ ^= seed_ >> 17;
  seed_ ^= seed_ << 5;
  return seed_;
}

int LineTree::NewNode(int bytes) {
  int t;
  if (!free_.empty()) {
    t = free_.back();
    free_.pop_back();
  } else {
    t = static_cast<int>(nodes_.size());
    nodes_.emplace_back();
  }
  Node& n = nodes_[static_cast<size_t>(t)];
  // Reset whole, since a reused index still holds an old line's fields and child links.
  n = Node{};
  n.priority = NextPriority();
  n.bytes = bytes;
  Pull(t);
  return t;
}

void LineTree::FreeSubtree(int t) {
  std::vector<int> stack;
  if (t) stack.push_back(t);
  while (!stack.empty()) {
    int n = stack.back();
    stack.pop_back();
    if (nodes_[n].left) stack.push_back(nodes_[n].left);
    if (nodes_[n].right) stack.push_back(nodes_[n].right);
    free_.push_back(n);
  }
}

void LineTree::Pull(int t) {
  Node& n = nodes_[static_cast<size_t>(t)];
  const Node& l = nodes_[static_cast<size_t>(n.left)];
  const Node& r = nodes_[static_cast<size_t>(n.right)];
  const int64_t own_top = Truncated(n.height);
  n.count = l.count + 1 + r.count;
  n.sum_bytes = l.sum_bytes + n.bytes + r.sum_bytes;
  n.sum_top = l.sum_top + own_top + r.sum_top;
  n.max_width = std::max({l.max_width, n.width, r.max_width});
  n.max_bottom = std::max({l.max_bottom, static_cast<double>(l.sum_top) + n.height,
                           static_cast<double>(l.sum_top + own_top) + r.max_bottom});
  n.any_dirty = l.any_dirty || n.dirty || r.any_dirty;
}

int LineTree::Build(const std::vector<int>& line_bytes) {
  // Nodes in order, linked into a heap by priority with one pass over a stack of the right
  // spine; totals follow from the leaves up.
  std::vector<int> spine;
  for (int bytes : line_bytes) {
    int t = NewNode(bytes);
    int last = 0;
    // Popping lower priorities and hanging the last one popped on the left keeps a max-heap in
    // line order: priorities 5, 3, 9 give root 9, left child 5, and 3 as 5's right child.
    while (!spine.empty() && nodes_[spine.back()].priority < nodes_[t].priority) {
      last = spine.back();
      spine.pop_back();
    }
    nodes_[t].left = last;
    if (!spine.empty()) nodes_[spine.back()].right = t;
    spine.push_back(t);
  }
  if (spine.empty()) return 0;
  // Links changed after each NewNode's Pull, so totals are rebuilt bottom-up over the whole new
  // tree.
  PullAll(spine.front());
  return spine.front();
}

void LineTree::PullAll(int t) {
  if (!t) return;
  PullAll(nodes_[t].left);
  PullAll(nodes_[t].right);
  Pull(t);
}

void LineTree::Split(int t, int k, int& left, int& right) {
  if (!t) {
    left = right = 0;
    return;
  }
  int left_count = nodes_[nodes_[t].left].count;
  // When the first k lines fit in the left subtree, t and its right side go right; k of 0 sends
  // everything right.
  if (k <= left_count) {
    int a = 0, b = 0;
    Split(nodes_[t].left, k, a, b);
    nodes_[t].left = b;
    left = a;
    right = t;
  } else {
    int a = 0, b = 0;
    Split(nodes_[t].right, k - left_count - 1, a, b);
    nodes_[t].right = a;
    left = t;
    right = b;
  }
  Pull(t);
}

int LineTree::Merge(int a, int b) {
  if (!a || !b) return a ? a : b;
  if (nodes_[a].priority > nodes_[b].priority) {
    int r = Merge(nodes_[a].right, b);
    nodes_[a].right = r;
    Pull(a);
    return a;
  }
  int l = Merge(a, nodes_[b].left);
  nodes_[b].left = l;
  Pull(b);
  return b;
}

void LineTree::Assign(const std::vector<int>& line_bytes) {
  nodes_.resize(1);
  free_.clear();
  root_ = Build(line_bytes);
}

void LineTree::Replace(int first, int count, const std::vector<int>& line_bytes) {
  int before = 0, rest = 0, replaced = 0, after = 0;
  Split(root_, first, before, rest);
  Split(rest, count, replaced, after);
  FreeSubtree(replaced);
  root_ = Merge(Merge(before, Build(line_bytes)), after);
}

int LineTree::Count() const {
  return nodes_[root_].count;
}

int64_t LineTree::Bytes() const {
  return nodes_[root_].sum_bytes;
}

LineTree::Line LineTree::At(int index) const {
  Line line;
  int t = root_;
  while (t) {
    const Node& n = nodes_[t];
    const Node& l = nodes_[n.left];
    if (index < l.count) {
      t = n.left;
    } else if (index == l.count) {
      line.start += l.sum_bytes;
      line.top += l.sum_top;
      line.bytes = n.bytes;
      line.width = n.width;
      line.height = n.height;
      line.dirty = n.dirty;
      return line;
    } else {
      index -= l.count + 1;
      // Going right adds the left subtree's and this line's bytes and truncated height, so start
      // and top sum all earlier lines.
      line.start += l.sum_bytes + n.bytes;
      line.top += l.sum_top + Truncated(n.height);
      t = n.right;
    }
  }
  return line;
}

int LineTree::IndexAtOffset(int64_t offset) const {
  // Offsets past the end map to the last line, and an empty tree answers -1; an offset at a line's
  // end belongs to the next line.
  if (offset >= Bytes()) return Count() - 1;
  int index = 0;
  int t = root_;
  while (t) {
    const Node& n = nodes_[t];
    const Node& l = nodes_[n.left];
    if (offset < l.sum_bytes) {
      t = n.left;
    } else if (offset < l.sum_bytes + n.bytes) {
      return index + l.count;
    } else {
      offset -= l.sum_bytes + n.bytes;
      index += l.count + 1;
      t = n.right;
    }
  }
  return Count() - 1;
}

void LineTree::MarkDirty(int t) {
  if (!t) return;
  MarkDirty(nodes_[t].left);
  MarkDirty(nodes_[t].right);
  nodes_[t].dirty = true;
  nodes_[t].any_dirty = true;
}

void LineTree::MarkAllDirty() {
  MarkDirty(root_);
}

bool LineTree::AnyDirty() const {
  return nodes_[root_].any_dirty;
}

void LineTree::MeasureSubtree(int t, int64_t start, int64_t top, int first_index,
                              const Measure& measure) {
  // A subtree with no dirty line is skipped whole; otherwise lines go in order, so each measured
  // line gets its start and top from the already remeasured lines before it.
  if (!t || !nodes_[t].any_dirty) return;
  const int left = nodes_[t].left;
  MeasureSubtree(left, start, top, first_index, measure);
  start += nodes_[left].sum_bytes;
  top += nodes_[left].sum_top;
  const int index = first_index + nodes_[left].count;
  if (nodes_[t].dirty) {
    Line line{start, nodes_[t].bytes, top, 0, 0, true};
    auto [width, height] = measure(line, index == Count() - 1);
    nodes_[t].width = width;
    nodes_[t].height = height;
    nodes_[t].dirty = false;
  }
  const int64_t next_top = top + Truncated(nodes_[t].height);
  MeasureSubtree(nodes_[t].right, start + nodes_[t].bytes, next_top, index + 1, measure);
  Pull(t);
}

void LineTree::MeasureDirty(const Measure& measure) {
  MeasureSubtree(root_, 0, 0, 0, measure);
}

int64_t LineTree::TotalTop() const {
  return nodes_[root_].sum_top;
}

float LineTree::MaxWidth() const {
  return nodes_[root_].max_width;
}

int LineTree::FirstBottom(int t, int base, double top, int from, double y, bool strict) const {
  if (!t) return -1;
  const Node& n = nodes_[t];
  // max_bottom is relative to the subtree's top, so one test rules out a subtree none of whose
  // lines reaches y.
  const double lowest = top + n.max_bottom;
  // Without strict, a bottom equal to y counts: a line from 0 to 15 is found for y 15 only when
  // strict is false.
  if ((strict ? lowest <= y : lowest < y) || base + n.count <= from) return -1;
  const Node& l = nodes_[n.left];
  int found = FirstBottom(n.left, base, top, from, y, strict);
  if (found >= 0) return found;
  const int index = base + l.count;
  const double own_top = top + static_cast<double>(l.sum_top);
  const double bottom = own_top + n.height;
  if (index >= from && (strict ? bottom > y : bottom >= y)) return index;
  return FirstBottom(n.right, index + 1, own_top + static_cast<double>(Truncated(n.height)), from,
                     y, strict);
}

int LineTree::FirstBottomFrom(int from, double y, bool strict) const {
  return FirstBottom(root_, 0, 0, std::max(from, 0), y, strict);
}

int LineTree::LastBottom(int t, int base, double top, int to, double y) const {
  if (!t) return -1;
  const Node& n = nodes_[t];
  // The right side is searched first, so the first hit is the highest index no later than to whose
  // bottom reaches y.
  if (top + n.max_bottom < y || base > to) return -1;
  const Node& l = nodes_[n.left];
  const int index = base + l.count;
  const double own_top = top + static_cast<double>(l.sum_top);
  int found =
      LastBottom(n.right, index + 1, own_top + static_cast<double>(Truncated(n.height)), to, y);
  if (found >= 0) return found;
  if (index <= to && own_top + n.height >= y) return index;
  return LastBottom(n.left, base, top, to, y);
}

int LineTree::LastBottomUpTo(int to, double y) const {
  return LastBottom(root_, 0, 0, to, y);
}

int LineTree::LastTopAtMost(double y) const {
  int found = -1;
  int base = 0;
  double top = 0;
  int t = root_;
  while (t) {
    const Node& n = nodes_[t];
    const Node& l = nodes_[n.left];
    const double own_top = top + static_cast<double>(l.sum_top);
    // A top at most y moves the candidate to later lines: tops 0, 14, 29 with y 20 answer 1, and y
    // below 0 answers -1.
    if (own_top <= y) {
      found = base + l.count;
      base += l.count + 1;
      top = own_top + static_cast<double>(Truncated(n.height));
      t = n.right;
    } else {
      t = n.left;
    }
  }
  return found;
}

}  // namespace lw

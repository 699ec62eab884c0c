// Reading a list's rows from the screen: how far its rows moved between two readings, which
// pixel rows changed (a selection coming), and where a scroll bar's thumb lies.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/screen_image.h"

namespace lw::test {

// Each pixel row's text and lines: where a pixel makes a strong step from its left neighbour
// (a soft background gradient under the rows never does).
inline std::vector<std::vector<int>> RowEdges(const ScreenImage& image) {
  std::vector<std::vector<int>> rows(size_t(image.height));
  for (int y = 0; y < image.height; ++y) {
    for (int x = 1; x < image.width; ++x) {
      if (StrongStep(image.At(x - 1, y), image.At(x, y))) rows[size_t(y)].push_back(x);
    }
  }
  return rows;
}

// How many pixel columns of `image` hold an edge of text: a caret, one or two columns wide,
// holds one or two; a word of a few letters, far more.
inline int InkedColumns(const ScreenImage& image) {
  std::vector<bool> inked(size_t(std::max(image.width, 0)));
  for (const std::vector<int>& row : RowEdges(image)) {
    for (int x : row)
      inked[size_t(x)] = true;
  }
  return int(std::count(inked.begin(), inked.end(), true));
}

// How far down the rows of `before` lie in `after`: the shift under which the most pixel rows
// that show anything agree, and the share that agree; 0 pixels when no shift down makes most
// of them agree.
struct RowShift {
  int pixels = 0;
  double agreeing = 0;
};
inline RowShift FindRowShift(const ScreenImage& before, const ScreenImage& after) {
  RowShift best;
  if (before.width != after.width || before.height != after.height) return best;
  const auto a = RowEdges(before), b = RowEdges(after);
  for (int s = 1; s < before.height * 3 / 4; ++s) {
    int considered = 0, agree = 0;
    for (int y = 0; y + s < before.height; ++y) {
      if (a[size_t(y)].empty() && b[size_t(y + s)].empty()) continue;
      ++considered;
      agree += a[size_t(y)] == b[size_t(y + s)];
    }
    if (considered < 20) continue;
    const double share = double(agree) / considered;
    if (share > best.agreeing) best = {s, share};
  }
  if (best.agreeing < 0.6) best.pixels = 0;
  return best;
}

// The pixel rows in which most pixels changed (by more than `tolerance` in a channel): a row
// coming into the selection, whose background takes the selection's tint.
inline int ChangedRows(const ScreenImage& a, const ScreenImage& b, int tolerance = 8) {
  if (a.width != b.width || a.height != b.height) return -1;
  int rows = 0;
  for (int y = 0; y < a.height; ++y) {
    int changed = 0;
    for (int x = 0; x < a.width; ++x)
      changed += !ChannelsNear(a.At(x, y), b.At(x, y), tolerance);
    rows += changed * 2 > a.width;
  }
  return rows;
}

// A scroll bar's thumb in a strip whose first column lies on the rows beside the bar (their
// background, no text): the longest run down a column of pixels that differ from that first
// column's pixel on the same line, shorter than the strip (a frame line runs all the way down);
// the bar's track shows the rows' background through it.
struct Thumb {
  bool found = false;
  int x = 0, top = 0, bottom = 0;  // in the strip
};
inline Thumb FindThumb(const ScreenImage& strip, int tolerance = 24) {
  Thumb best;
  int best_run = 0;
  for (int x = 1; x < strip.width; ++x) {
    int run = 0;
    for (int y = 0; y <= strip.height; ++y) {
      if (y < strip.height && !ChannelsNear(strip.At(x, y), strip.At(0, y), tolerance)) {
        ++run;
        continue;
      }
      if (run > best_run && run <= strip.height * 9 / 10) {
        best_run = run;
        best = {true, x, y - run, y};
      }
      run = 0;
    }
  }
  return best_run >= 8 ? best : Thumb{};
}

// Whether `run` stands in `words` as consecutive entries.
inline bool IsRunOf(const std::vector<std::string>& run, const std::vector<std::string>& words) {
  return !run.empty() &&
         std::search(words.begin(), words.end(), run.begin(), run.end()) != words.end();
}

}  // namespace lw::test

// A part of the screen as a person sees it (read from the root window), and comparing two such
// parts.
#pragma once

#include <cstdint>
#include <vector>

#include "tests/support/pixel_compare.h"

namespace lw::test {

struct ScreenImage {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;  // 0xRRGGBB, row after row

  bool Empty() const { return pixels.empty(); }
  uint32_t At(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

// The part (left, top, width, height) of `image`, clipped to it.
inline ScreenImage Crop(const ScreenImage& image, int left, int top, int width, int height) {
  ScreenImage out;
  if (left < 0 || top < 0 || width <= 0 || height <= 0 || left + width > image.width ||
      top + height > image.height) {
    return out;
  }
  out.width = width;
  out.height = height;
  for (int y = top; y < top + height; ++y) {
    for (int x = left; x < left + width; ++x)
      out.pixels.push_back(image.At(x, y));
  }
  return out;
}

// The share of pixels whose channels differ by more than `tolerance` (1 when the sizes differ).
inline double ShareDiffering(const ScreenImage& a, const ScreenImage& b, int tolerance) {
  if (a.width != b.width || a.height != b.height || a.pixels.empty()) return 1;
  size_t differing = 0;
  for (size_t i = 0; i < a.pixels.size(); ++i)
    differing += !ChannelsNear(a.pixels[i], b.pixels[i], tolerance);
  return double(differing) / double(a.pixels.size());
}

// Whether two neighbouring pixels differ by more than 64 in a channel: an edge of text or of a
// line (a window's own background is a soft gradient, where neighbouring pixels never differ by
// that much).
inline bool StrongStep(uint32_t a, uint32_t b) {
  for (int shift : {0, 8, 16}) {
    const int d = int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF);
    if (d > 64 || d < -64) return true;
  }
  return false;
}

// Whether `image` shows text or lines: at least `edges` places where a pixel makes a strong
// step from its left neighbour.
inline bool ShowsLines(const ScreenImage& image, int edges = 20) {
  int seen = 0;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 1; x < image.width; ++x)
      seen += StrongStep(image.At(x - 1, y), image.At(x, y));
  }
  return seen >= edges;
}

}  // namespace lw::test

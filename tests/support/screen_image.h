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

}  // namespace lw::test

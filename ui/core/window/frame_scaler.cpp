/*
 * Resamples premultiplied 32-bit pixels to another size, and turns alpha into opaque or fully
 * transparent pixels for displays that cannot blend. ScaleFrame builds one Tap per target column
 * and row, covering only the requested area. It then blends two source columns in each of two
 * source rows with the fixed-point Mix; equal sizes skip the filter and copy rows. ScaledArea
 * widens a changed source rectangle by one source pixel per side before mapping it, so repainting
 * that target area also covers the neighbours the filter reads. FlattenAlpha and MakeOpaque
 * rewrite rows of `width` pixels in place.
 */
#include "ui/core/window/frame_scaler.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace lw::ws {
namespace {

// Assumes r is ordered; a rectangle wholly outside ends with right <= left or bottom <= top, which
// callers test as empty.
RectI Clamp(const RectI& r, int width, int height) {
  return {std::max(0, r.left), std::max(0, r.top), std::min(width, r.right),
          std::min(height, r.bottom)};
}

// One axis of the filter: for each target position the two source positions and the weight
// of the second, in 1/256.
struct Tap {
  int first;
  int second;
  uint32_t weight;
};

std::vector<Tap> Taps(int begin, int end, int source_size, int target_size) {
  std::vector<Tap> taps;
  taps.reserve(static_cast<size_t>(std::max(0, end - begin)));
  const double step = static_cast<double>(source_size) / target_size;
  for (int t = begin; t < end; ++t) {
    // Maps the target pixel's centre into source coordinates: scaling 2 source pixels to 3 makes
    // step 2/3, so t = 1 gives s = 1.5 × 2/3 − 0.5 = 0.5, which means first 0, second 1, weight
    // 128.
    double s = (t + 0.5) * step - 0.5;
    // Keeps edge pixels from reading outside the source: in the same example t = 0 gives s = −1/6,
    // clamped to 0, so source pixel 0 is used alone with weight 0.
    s = std::clamp(s, 0.0, static_cast<double>(source_size - 1));
    const int first = static_cast<int>(std::floor(s));
    // At the last source pixel second equals first, so the weight cannot change the result there.
    const int second = std::min(first + 1, source_size - 1);
    // The weight lies in 0 to 256; at 256 the second pixel is taken whole and the first gets a
    // factor of 0.
    const auto weight = static_cast<uint32_t>(std::lround((s - first) * 256));
    taps.push_back({first, second, weight});
  }
  return taps;
}

uint32_t Mix(uint32_t a, uint32_t b, uint32_t weight) {
  // Per channel: a + (b - a) × weight / 256, on the two pairs of channels at once.
  const uint32_t keep = 256 - weight;
  // Masking with 0x00FF00FF leaves two channels 16 bits apart; each channel's sum is at most 255 ×
  // 256 + 128 = 65408, so it never spills into its neighbour, and the 0x80 per channel rounds to
  // nearest before the shift.
  const uint32_t rb =
      (((a & 0x00FF00FF) * keep + (b & 0x00FF00FF) * weight + 0x00800080) >> 8) & 0x00FF00FF;
  const uint32_t ag =
      ((((a >> 8) & 0x00FF00FF) * keep + ((b >> 8) & 0x00FF00FF) * weight + 0x00800080) >> 8) &
      0x00FF00FF;
  // rb holds red and blue in place; ag holds alpha and green shifted down by 8, so shifting it
  // back restores the ARGB layout.
  return rb | (ag << 8);
}

uint32_t Over(uint32_t p, uint32_t background) {
  // Adds the grey background, scaled by the uncovered share, to each premultiplied channel with
  // rounding: at alpha 128 over 255, a channel of 100 becomes 100 + 127 = 227; min stops a channel
  // above its alpha from overflowing.
  const uint32_t a = p >> 24, inv = 255 - a;
  auto channel = [&](int shift) {
    const uint32_t v = (p >> shift) & 0xFF;
    return std::min<uint32_t>(255, v + (background * inv + 127) / 255) << shift;
  };
  return 0xFF000000u | channel(16) | channel(8) | channel(0);
}

}  // namespace

void ScaleFrame(const uint8_t* source, int source_width, int source_height, int source_stride,
                uint32_t* target, int target_width, int target_height, const RectI& target_area) {
  if (!source || !target || source_width <= 0 || source_height <= 0 || target_width <= 0 ||
      target_height <= 0) {
    return;
  }
  const RectI area = Clamp(target_area, target_width, target_height);
  if (area.right <= area.left || area.bottom <= area.top) return;
  // Source rows are reached through the stride, so padding after a row is skipped; target rows are
  // packed at target_width pixels.
  auto row = [&](int y) { return reinterpret_cast<const uint32_t*>(source + y * source_stride); };
  if (source_width == target_width && source_height == target_height) {
    for (int y = area.top; y < area.bottom; ++y) {
      // With equal sizes the pixels line up one to one, so only the clamped area is copied, 4
      // bytes per pixel.
      std::memcpy(target + static_cast<size_t>(y) * target_width + area.left, row(y) + area.left,
                  static_cast<size_t>(area.right - area.left) * 4);
    }
    return;
  }
  // Taps are computed once per axis for the area alone, and every row reuses the same horizontal
  // ones.
  const std::vector<Tap> xs = Taps(area.left, area.right, source_width, target_width);
  const std::vector<Tap> ys = Taps(area.top, area.bottom, source_height, target_height);
  for (int y = area.top; y < area.bottom; ++y) {
    const Tap& ty = ys[static_cast<size_t>(y - area.top)];
    const uint32_t* upper = row(ty.first);
    const uint32_t* lower = row(ty.second);
    uint32_t* out = target + static_cast<size_t>(y) * target_width;
    for (int x = area.left; x < area.right; ++x) {
      const Tap& tx = xs[static_cast<size_t>(x - area.left)];
      const uint32_t top = Mix(upper[tx.first], upper[tx.second], tx.weight);
      const uint32_t bottom = Mix(lower[tx.first], lower[tx.second], tx.weight);
      // Blends across in both source rows first, then between the two results by the row's weight.
      out[x] = Mix(top, bottom, ty.weight);
    }
  }
}

RectI ScaledArea(const RectI& source_area, int source_width, int source_height, int target_width,
                 int target_height) {
  if (source_width <= 0 || source_height <= 0) return {};
  if (source_width == target_width && source_height == target_height) {
    return Clamp(source_area, target_width, target_height);
  }
  const double sx = static_cast<double>(target_width) / source_width;
  const double sy = static_cast<double>(target_height) / source_height;
  // Widens by one source pixel on each side, rounding outward with floor and ceil: at 2×, a change
  // of source x 10 to 11 reaches target x 18 to 24.
  const RectI r{static_cast<int>(std::floor((source_area.left - 1) * sx)),
                static_cast<int>(std::floor((source_area.top - 1) * sy)),
                static_cast<int>(std::ceil((source_area.right + 1) * sx)),
                static_cast<int>(std::ceil((source_area.bottom + 1) * sy))};
  return Clamp(r, target_width, target_height);
}

// The area is used as given, so it must lie within the buffer.
void FlattenAlpha(uint32_t* pixels, int width, const RectI& area, uint8_t background) {
  for (int y = area.top; y < area.bottom; ++y) {
    uint32_t* row = pixels + static_cast<size_t>(y) * width;
    for (int x = area.left; x < area.right; ++x) {
      row[x] = (row[x] >> 24) < 128 ? 0 : Over(row[x], background);
    }
  }
}

void MakeOpaque(uint32_t* pixels, int width, const RectI& area, uint8_t background) {
  for (int y = area.top; y < area.bottom; ++y) {
    uint32_t* row = pixels + static_cast<size_t>(y) * width;
    for (int x = area.left; x < area.right; ++x)
      row[x] = Over(row[x], background);
  }
}

}  // namespace lw::ws

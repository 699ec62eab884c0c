/*
 * Composes 32-bit premultiplied pixels, alpha in the top byte and then red, green and blue.
 * SourcePixel and OpacityByte turn colours and opacities into bytes, and Over composes one pixel.
 * WholePixelAreas turns a clip into integer rectangles. FillPixels, FillBox and BlendImage
 * intersect their own rectangle with each of those areas and write the target's rows in place.
 * LineBox and OutlineBox turn strokes into the boxes FillBox fills.
 */
#include "ui/core/gfx/pixel_blend.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "ui/core/gfx/bitmap.h"

namespace lw::gfx::internal {

namespace {

// A value from 0 to 1 to a byte the way Cairo stores a colour: to 16 bits, rounded, then the
// high byte.
uint32_t ByteOf(double value) {
  // 0.5 gives 32768 >> 8 = 128, and 1.0 gives 65535 >> 8 = 255.
  return static_cast<uint32_t>(value * 65535.0 + 0.5) >> 8;
}

// When the rectangles do not overlap, the result is clamped to zero width or height, so loops over
// it run no times.
RectI Intersect(const RectI& a, const RectI& b) {
  RectI r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
          std::min(a.bottom, b.bottom)};
  if (r.right < r.left) r.right = r.left;
  if (r.bottom < r.top) r.bottom = r.top;
  return r;
}

// Rows start y × Stride bytes in, and x then indexes 32-bit pixels; callers keep y inside the
// bitmap.
uint32_t* Row(Bitmap& b, int y) {
  return reinterpret_cast<uint32_t*>(b.MutableData() + static_cast<size_t>(y) * b.Stride());
}

const uint32_t* Row(const Bitmap& b, int y) {
  return reinterpret_cast<const uint32_t*>(b.Data() + static_cast<size_t>(y) * b.Stride());
}

}  // namespace

uint32_t SourcePixel(Argb color) {
  // With alpha 128 and red 255, a ≈ 0.502, and both the alpha and red bytes come out as 128.
  const double a = AlphaOf(color) / 255.0;
  auto channel = [a](uint32_t v) { return ByteOf(v / 255.0 * a); };
  return (ByteOf(a) << 24) | (channel(RedOf(color)) << 16) | (channel(GreenOf(color)) << 8) |
         channel(BlueOf(color));
}

uint32_t OpacityByte(float opacity) {
  return ByteOf(std::clamp(static_cast<double>(opacity), 0.0, 1.0));
}

uint32_t Over(uint32_t src, uint32_t dst, uint32_t opacity_byte) {
  // At 255 the source is used as it is.
  if (opacity_byte < 255) {
    uint32_t scaled = 0;
    for (int shift = 0; shift < 32; shift += 8)
      scaled |= MulByte((src >> shift) & 0xFF, opacity_byte) << shift;
    src = scaled;
  }
  // This is the share of the destination that shows through the source.
  const uint32_t rest = 255 - (src >> 24);
  // An opaque source simply replaces the destination.
  if (rest == 0) return src;
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const uint32_t v = ((src >> shift) & 0xFF) + MulByte((dst >> shift) & 0xFF, rest);
    out |= std::min<uint32_t>(v, 255) << shift;
  }
  return out;
}

bool WholePixels(const RectF& rect, RectI& out) {
  const float edges[] = {rect.left, rect.top, rect.right(), rect.bottom()};
  for (float e : edges) {
    // An edge within 1e-4 of an integer counts as whole; magnitudes above 1e7 are refused so that
    // lround fits an int.
    if (std::fabs(e - std::round(e)) > 1e-4f || std::fabs(e) > 1e7f) return false;
  }
  // RectI holds edges, not sizes: {2, 3, 4, 5} as a RectF gives {2, 3, 6, 8}.
  out = {static_cast<int>(std::lround(rect.left)), static_cast<int>(std::lround(rect.top)),
         static_cast<int>(std::lround(rect.right())), static_cast<int>(std::lround(rect.bottom()))};
  return true;
}

bool WholePixelAreas(int width, int height, const std::vector<RectF>* clip,
                     std::vector<RectI>& areas) {
  const RectI whole{0, 0, width, height};
  areas.clear();
  if (!clip) {
    areas.push_back(whole);
    return true;
  }
  for (const RectF& r : *clip) {
    RectI area;
    // One fractional rectangle makes the whole answer false, and areas is then left partly filled.
    if (!WholePixels(r, area)) return false;
    area = Intersect(area, whole);
    // Areas outside the target are dropped, so a clip entirely outside it, or an empty clip,
    // leaves no areas and nothing is drawn.
    if (area.width() > 0 && area.height() > 0) areas.push_back(area);
  }
  return true;
}

void FillPixels(Bitmap& target, const RectI& rect, uint32_t pixel, bool copy,
                const std::vector<RectI>& areas) {
  for (const RectI& area : areas) {
    const RectI r = Intersect(rect, area);
    for (int y = r.top; y < r.bottom; ++y) {
      uint32_t* row = Row(target, y);
      for (int x = r.left; x < r.right; ++x)
        row[x] = copy ? pixel : Over(pixel, row[x]);
    }
  }
}

namespace {

float HalfPixelShift(float width) {
  // Only an odd whole width shifts: width 1 gives 0.5, while 2 and 1.5 give 0.
  const long whole = std::lround(width);
  return std::fabs(width - float(whole)) < 1e-3f && whole % 2 == 1 ? 0.5f : 0.0f;
}

}  // namespace

void FillBox(Bitmap& target, const RectF& box, uint32_t pixel, bool antialias,
             const std::vector<RectI>& areas, const RectF* hole) {
  if (box.width <= 0 || box.height <= 0) return;
  if (hole && (hole->width <= 0 || hole->height <= 0)) hole = nullptr;
  // These are all the pixels the box touches even partly.
  const RectI reach{static_cast<int>(std::floor(box.left)), static_cast<int>(std::floor(box.top)),
                    static_cast<int>(std::ceil(box.right())),
                    static_cast<int>(std::ceil(box.bottom()))};
  // The share of pixel (x, y) that `r` covers: its area with anti-aliasing, else all or
  // nothing by the pixel's centre.
  const auto cover = [antialias](const RectF& r, int x, int y) {
    if (!antialias) {
      const float cx = float(x) + 0.5f, cy = float(y) + 0.5f;
      return cx >= r.left && cx < r.right() && cy >= r.top && cy < r.bottom() ? 1.0f : 0.0f;
    }
    const auto share = [](int i, float from, float to) {
      // This is how much of pixel [i, i+1) lies in [from, to): a box from 0.25 to 1.5 covers 0.75
      // of pixel 0 and 0.5 of pixel 1.
      return std::max(0.0f, std::min(float(i + 1), to) - std::max(float(i), from));
    };
    return share(x, r.left, r.right()) * share(y, r.top, r.bottom());
  };
  for (const RectI& area : areas) {
    const RectI r = Intersect(reach, area);
    for (int y = r.top; y < r.bottom; ++y) {
      uint32_t* row = Row(target, y);
      for (int x = r.left; x < r.right; ++x) {
        // The hole's coverage is taken from the box's, and the result is clamped so it cannot go
        // negative.
        const float share = cover(box, x, y) - (hole ? cover(*hole, x, y) : 0.0f);
        const uint32_t amount =
            static_cast<uint32_t>(std::lround(std::clamp(share, 0.0f, 1.0f) * 255.0f));
        // Coverage acts as the opacity byte, and untouched pixels are skipped.
        if (amount > 0) row[x] = Over(pixel, row[x], amount);
      }
    }
  }
}

bool LineBox(float x1, float y1, float x2, float y2, float width, RectF& box) {
  box = {};
  // A point-like line (both ends equal) returns true with an empty box.
  if (x1 != x2 && y1 != y2) return false;
  const float shift = HalfPixelShift(width), half = width / 2;
  if (y1 == y2 && x1 != x2) {
    // A 1-pixel line from (0, 5) to (10, 5) gives {0.5, 5, 10, 1}, which is exactly pixel row 5.
    box = {std::min(x1, x2) + shift, y1 + shift - half, std::fabs(x2 - x1), width};
  } else if (x1 == x2 && y1 != y2) {
    box = {x1 + shift - half, std::min(y1, y2) + shift, width, std::fabs(y2 - y1)};
  }
  return true;
}

void OutlineBox(const RectF& rect, float width, RectF& outer, RectF& inner) {
  const float shift = HalfPixelShift(width), half = width / 2;
  // Rect {0, 0, 10, 10} with width 1 gives outer {0, 0, 11, 11} and inner {1, 1, 9, 9}.
  outer = {rect.left + shift - half, rect.top + shift - half, rect.width + width,
           rect.height + width};
  inner = {outer.left + width, outer.top + width, rect.width - width, rect.height - width};
  // An empty inner box is what FillBox ignores as a hole.
  if (inner.width <= 0 || inner.height <= 0) inner = {};
}

void BlendImage(Bitmap& target, const RectI& dest, const Bitmap& image, int sx, int sy, bool copy,
                uint32_t opacity_byte, const std::vector<RectI>& areas) {
  // Only where the image has pixels.
  const RectI from_image{dest.left - sx, dest.top - sy, dest.left - sx + image.Width(),
                         dest.top - sy + image.Height()};
  for (const RectI& area : areas) {
    // Intersect leaves later edges clamped, so an area that misses dest or the image gives empty
    // loops.
    const RectI r = Intersect(Intersect(dest, area), from_image);
    for (int y = r.top; y < r.bottom; ++y) {
      uint32_t* out = Row(target, y);
      // The pointer is offset so that in[x] reads image column x − dest.left + sx.
      const uint32_t* in = Row(image, y - dest.top + sy) + (sx - dest.left);
      if (copy && opacity_byte == 255) {
        // Each pixel is 4 bytes, so a plain copy at full opacity moves the row in one call.
        std::memmove(out + r.left, in + r.left, static_cast<size_t>(r.width()) * 4);
        continue;
      }
      for (int x = r.left; x < r.right; ++x)
        out[x] = Over(in[x], out[x], opacity_byte);
    }
  }
}

}  // namespace lw::gfx::internal

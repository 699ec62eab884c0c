/*
 * Implements Bitmap's pixel storage and conversions: an owned buffer of premultiplied 32-bit
 * pixels, calloc'd so it starts transparent, with a DeviceGrid and logical size that map it onto
 * logical pixels. ForDrawing and DrawnAt set that mapping, while Clone and the copy assignment
 * copy pixels row by row. Colours cross the public interface in straight alpha through Premultiply
 * and Unpremultiply, so GetPixel and SetPixel convert on every call.
 */
#include "ui/core/gfx/bitmap.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace lw::gfx {

uint32_t Premultiply(Argb c) {
  uint32_t a = AlphaOf(c);
  // Rounds to nearest: 200 at alpha 128 gives (25600 + 127) / 255 = 100.
  auto mul = [a](uint32_t v) { return (v * a + 127) / 255; };
  return (a << 24) | (mul(RedOf(c)) << 16) | (mul(GreenOf(c)) << 8) | mul(BlueOf(c));
}

Argb Unpremultiply(uint32_t p) {
  uint32_t a = p >> 24;
  // A fully transparent pixel has lost its colour, so it comes back as 0.
  if (a == 0) return 0;
  // Rounds and clamps to 255: 100 at alpha 128 gives (25500 + 64) / 128 = 199, so a round trip can
  // shift a channel by one.
  auto div = [a](uint32_t v) { return std::min<uint32_t>(255, (v * 255 + a / 2) / a); };
  return (a << 24) | (div((p >> 16) & 0xFF) << 16) | (div((p >> 8) & 0xFF) << 8) | div(p & 0xFF);
}

Bitmap::Bitmap(int width, int height) {
  // A failed size leaves the bitmap null with width and height 0.
  if (width < 1 || height < 1) return;
  // A row's bytes must fit an int (the stride), the whole a size_t.
  if (width > std::numeric_limits<int>::max() / 4) return;
  // The division check catches a width × height that wraps size_t, and the second test catches a
  // byte count (× 4) that would.
  const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
  if (count / static_cast<size_t>(width) != static_cast<size_t>(height) ||
      count > std::numeric_limits<size_t>::max() / 4) {
    return;
  }
  // Zeroed by the allocator: a large frame's pages are only touched once drawn on.
  pixels_.reset(static_cast<uint32_t*>(std::calloc(count, 4)));
  if (!pixels_) return;
  width_ = width;
  height_ = height;
}

Bitmap Bitmap::ForDrawing(float width, float height, const DeviceGrid& grid) {
  // An identity grid truncates fractional sizes.
  if (grid.IsIdentity()) return Bitmap(static_cast<int>(width), static_cast<int>(height));
  if (!(grid.scale > 0) || !(width > 0) || !(height > 0)) return Bitmap();
  // The pixel size is the distance between the rounded device edges: at scale 1.5, width 10.3
  // spans Round(15.45) − 0 = 15 pixels.
  Bitmap b(grid.EdgeX(width) - grid.EdgeX(0), grid.EdgeY(height) - grid.EdgeY(0));
  if (b.IsNull()) return b;
  b.grid_ = grid;
  b.logical_width_ = width;
  b.logical_height_ = height;
  return b;
}

void Bitmap::DrawnAt(double scale) {
  // Scale 1, a non-positive or NaN scale, or no pixels resets the grid, making the logical size
  // the pixel size.
  if (scale == 1 || !(scale > 0) || IsNull()) {
    grid_ = {};
    return;
  }
  grid_ = DeviceGrid::OfScale(scale);
  // E.g. 300 pixels drawn at scale 2 give a logical width of 150.
  logical_width_ = static_cast<float>(width_ / scale);
  logical_height_ = static_cast<float>(height_ / scale);
}

Bitmap Bitmap::FromArgb(int width, int height, const uint32_t* pixels) {
  Bitmap b(width, height);
  if (b.IsNull()) return b;
  uint32_t* out = b.pixels_.get();
  const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
  for (size_t i = 0; i < count; ++i)
    out[i] = Premultiply(pixels[i]);
  return b;
}

Bitmap::Bitmap(const Bitmap& other) {
  *this = other;
}

// The copy constructor reaches here with default members, so a copy of a null bitmap stays null.
Bitmap& Bitmap::operator=(const Bitmap& other) {
  if (this == &other) return *this;
  if (other.IsNull()) {
    *this = Bitmap();
    return *this;
  }
  *this = other.Clone({0, 0, other.Width(), other.Height()});
  grid_ = other.grid_;
  logical_width_ = other.logical_width_;
  logical_height_ = other.logical_height_;
  return *this;
}

Bitmap::Bitmap(Bitmap&& other) noexcept
    : width_(other.width_),
      height_(other.height_),
      grid_(other.grid_),
      logical_width_(other.logical_width_),
      logical_height_(other.logical_height_),
      pixels_(std::move(other.pixels_)) {
  other.width_ = other.height_ = 0;
  other.grid_ = {};
}

Bitmap& Bitmap::operator=(Bitmap&& other) noexcept {
  if (this == &other) return *this;
  pixels_ = std::move(other.pixels_);
  width_ = other.width_;
  height_ = other.height_;
  grid_ = other.grid_;
  logical_width_ = other.logical_width_;
  logical_height_ = other.logical_height_;
  // The source keeps its logical size, which is unused once its grid is the identity.
  other.width_ = other.height_ = 0;
  other.grid_ = {};
  return *this;
}

Bitmap::~Bitmap() = default;

Argb Bitmap::GetPixel(int x, int y) const {
  if (!pixels_ || x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  // Row-major index in size_t, so large bitmaps do not overflow int.
  return Unpremultiply(
      pixels_.get()[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)]);
}

void Bitmap::SetPixel(int x, int y, Argb color) {
  if (!pixels_ || x < 0 || y < 0 || x >= width_ || y >= height_) return;
  pixels_.get()[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)] =
      Premultiply(color);
}

Bitmap Bitmap::Clone(const RectI& area) const {
  // An area partly outside the bitmap is clamped; one wholly outside or empty gives a null bitmap,
  // since the constructor rejects sizes below 1.
  int left = std::max(0, area.left), top = std::max(0, area.top);
  int right = std::min(Width(), area.right), bottom = std::min(Height(), area.bottom);
  Bitmap out(right - left, bottom - top);
  if (out.IsNull()) return out;
  const uint8_t* src = Data();
  uint8_t* dst = out.MutableData();
  for (int y = top; y < bottom; ++y) {
    // Each row is copied in one block, since a stride is exactly 4 × width with no padding.
    std::memcpy(dst + static_cast<size_t>(y - top) * static_cast<size_t>(out.Stride()),
                src + static_cast<size_t>(y) * static_cast<size_t>(Stride()) +
                    static_cast<size_t>(left) * 4,
                static_cast<size_t>(right - left) * 4);
  }
  return out;
}

}  // namespace lw::gfx

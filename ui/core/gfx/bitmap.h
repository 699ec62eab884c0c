// A 32-bit ARGB bitmap: what every host frame, control image and decoded picture is. Its pixels
// are a plain buffer of our own, premultiplied, which the drawing layer (Cairo on Linux, GDI+
// on Windows) draws into in place and the window system presents from.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "ui/core/gfx/device_grid.h"
#include "ui/core/gfx/geometry.h"
#include "ui/core/gfx/gfx_types.h"

namespace lw::gfx {

class Bitmap {
 public:
  Bitmap() = default;  // no pixels
  // A fully transparent bitmap of w × h pixels (no pixels when either is below 1, or when
  // so many cannot be had).
  Bitmap(int width, int height);
  // A fully transparent bitmap for a drawing of `width` × `height` logical pixels on `grid`: its
  // pixels are the device pixels the drawing covers. A scale of 1 at origin (0, 0) is a plain
  // bitmap of that size.
  static Bitmap ForDrawing(float width, float height, const DeviceGrid& grid);
  // Takes its pixels for a picture drawn `scale` times as large as its logical size (a form
  // made for a display at that scale): its logical size becomes its pixel size over `scale`.
  void DrawnAt(double scale);
  // From straight-alpha 0xAARRGGBB pixels, row after row.
  static Bitmap FromArgb(int width, int height, const uint32_t* pixels);

  Bitmap(const Bitmap& other);  // a copy of the pixels
  Bitmap& operator=(const Bitmap& other);
  Bitmap(Bitmap&& other) noexcept;  // the other is left without pixels
  Bitmap& operator=(Bitmap&& other) noexcept;
  ~Bitmap();

  bool IsNull() const { return !pixels_; }
  // Its size in (device) pixels.
  int Width() const { return width_; }
  int Height() const { return height_; }
  // How a drawing's logical pixels fall on its pixels, and the drawing's size in logical
  // pixels: the pixel size for a plain bitmap.
  const DeviceGrid& Grid() const { return grid_; }
  float LogicalWidth() const { return grid_.IsIdentity() ? float(width_) : logical_width_; }
  float LogicalHeight() const { return grid_.IsIdentity() ? float(height_) : logical_height_; }

  // The colour at (x, y) with straight alpha; 0 outside the bitmap.
  Argb GetPixel(int x, int y) const;
  void SetPixel(int x, int y, Argb color);
  // A copy of `area` (clamped to the bitmap), a plain bitmap.
  Bitmap Clone(const RectI& area) const;

  // The pixels as they are stored: premultiplied ARGB, one native-order 32-bit word a pixel
  // (0xAARRGGBB read as a word: bytes B, G, R, A in memory), `Stride()` = 4 × width bytes a
  // row, top row first. Null without pixels.
  const uint8_t* Data() const { return reinterpret_cast<const uint8_t*>(pixels_.get()); }
  uint8_t* MutableData() { return reinterpret_cast<uint8_t*>(pixels_.get()); }
  int Stride() const { return width_ * 4; }
  // Nothing to do: drawing reads the buffer as it is. Kept for writers through MutableData().
  void MarkDirty() {}

 private:
  struct Free {
    void operator()(uint32_t* p) const { std::free(p); }
  };
  int width_ = 0;
  int height_ = 0;
  DeviceGrid grid_;
  float logical_width_ = 0;
  float logical_height_ = 0;
  std::unique_ptr<uint32_t, Free> pixels_;
};

// Premultiplied from straight alpha, and back (0 for a fully transparent pixel).
uint32_t Premultiply(Argb color);
Argb Unpremultiply(uint32_t pixel);

}  // namespace lw::gfx

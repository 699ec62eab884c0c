/*
 * Holds copies of bitmaps at one fixed size, drawing any image of another size into a new bitmap
 * of that size with bicubic interpolation; an index is a position in images_, and AddFromBytes
 * goes through Add with the decoded frame.
 */
#include "ui/text/image_list.h"

#include <algorithm>
#include <memory>

#include "ui/core/gfx/graphics.h"
#include "ui/core/gfx/image.h"
#include "ui/core/toolkit.h"

namespace lw {

ImageList::ImageList(int width, int height)
    : width_(std::max(0, width)), height_(std::max(0, height)) {
  // One zero side makes both zero, so HasSize fails and Add answers -1 for every image, as for 16
  // × 0.
  if (width_ == 0 || height_ == 0) width_ = height_ = 0;
}

int ImageList::Add(const gfx::Bitmap& image) {
  if (image.IsNull() || !HasSize()) return -1;
  if (image.Width() == width_ && image.Height() == height_) {
    images_.push_back(image);
  } else {
    gfx::Bitmap sized(width_, height_);
    gfx::Graphics g(sized);
    g.SetInterpolationMode(gfx::InterpolationMode::kHighQualityBicubic);
    g.DrawImage(image, RectF{0, 0, float(width_), float(height_)});
    images_.push_back(std::move(sized));
  }
  return Count() - 1;
}

int ImageList::AddFromBytes(std::span<const uint8_t> bytes) {
  std::unique_ptr<gfx::Image> decoded = LoadImageFromBytes(bytes, false, false);
  return decoded ? Add(decoded->Frame()) : -1;
}

const gfx::Bitmap* ImageList::Image(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return &images_[static_cast<size_t>(index)];
}

}  // namespace lw

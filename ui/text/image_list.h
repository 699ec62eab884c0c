// A store of small pictures of one size, addressed by index from 0: the icons a list view draws
// in its header and its cells. A list view keeps its own copy of each image list it is given.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "ui/core/gfx/bitmap.h"

namespace lw {

class ImageList {
 public:
  // No pictures and a size of 0 × 0: a list view given it draws no icons.
  ImageList() = default;
  // Pictures of width × height pixels (a size below 1 counts as 0).
  ImageList(int width, int height);

  // Appends a copy of `image`, stretched to the list's size when its own differs. Answers its
  // index, or -1 for an image without pixels or a list of size 0.
  int Add(const gfx::Bitmap& image);
  // Decodes a picture file (PNG, GIF, JPEG, BMP; its first frame) and adds it; -1 when the
  // bytes are no picture.
  int AddFromBytes(std::span<const uint8_t> bytes);

  int Width() const { return width_; }
  int Height() const { return height_; }
  int Count() const { return static_cast<int>(images_.size()); }
  // Whether the list has a size: only then does a list view make room for icons.
  bool HasSize() const { return width_ > 0 && height_ > 0; }
  // The picture at `index`; null for an index out of range.
  const gfx::Bitmap* Image(int index) const;

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<gfx::Bitmap> images_;
};

}  // namespace lw

/*
 * Converts icons to and from ARGB bitmaps. FromBitmap copies the pixels row by row and sets the
 * mask wherever a pixel's alpha is 0. ToBitmap keeps the colour alpha when any pixel has some;
 * otherwise it builds opacity from the mask.
 */
#include "ui/core/gfx/icon.h"

#include <algorithm>

namespace lw::gfx {

bool Icon::IsNull() const {
  // An icon is null when either side is under 1 or the colour count is not exactly width × height;
  // a 2×3 icon needs 6 colours.
  return width < 1 || height < 1 ||
         color.size() != static_cast<size_t>(width) * static_cast<size_t>(height);
}

bool Icon::HasAlpha() const {
  return std::any_of(color.begin(), color.end(), [](uint32_t c) { return AlphaOf(c) != 0; });
}

Icon Icon::FromBitmap(const Bitmap& bitmap) {
  Icon icon;
  if (bitmap.IsNull()) return icon;
  icon.width = bitmap.Width();
  icon.height = bitmap.Height();
  for (int y = 0; y < icon.height; ++y) {
    for (int x = 0; x < icon.width; ++x) {
      const Argb c = bitmap.GetPixel(x, y);
      icon.color.push_back(c);
      // Only alpha 0 sets the mask, so a pixel of alpha 1 stays unmasked.
      icon.mask.push_back(AlphaOf(c) == 0 ? 1 : 0);
    }
  }
  return icon;
}

Bitmap Icon::ToBitmap() const {
  if (IsNull()) return {};
  if (HasAlpha()) return Bitmap::FromArgb(width, height, color.data());
  // A mask of the wrong length is ignored and every pixel becomes opaque. With a clear mask,
  // 0x00112233 becomes 0xFF112233.
  const bool masked = mask.size() == color.size();
  std::vector<uint32_t> argb(color.size());
  for (size_t i = 0; i < color.size(); ++i)
    argb[i] = masked && mask[i] ? 0 : (0xFF000000u | (color[i] & 0xFFFFFFu));
  return Bitmap::FromArgb(width, height, argb.data());
}

}  // namespace lw::gfx

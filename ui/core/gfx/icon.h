// An icon as the window system hands one over: colour pixels and a one-bit mask, the way an
// X11 icon pixmap comes with its mask. An icon of the newer kind carries alpha in its colour
// pixels, its own soft edges; one of the older kind has none (every alpha byte 0) and its
// mask cuts it out.
#pragma once

#include <cstdint>
#include <vector>

#include "ui/core/gfx/bitmap.h"

namespace lw::gfx {

struct Icon {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> color;  // straight 0xAARRGGBB, row after row
  std::vector<uint8_t> mask;    // a byte a pixel, non-zero where the icon is transparent; may
                                // be empty (nothing is cut out)

  bool IsNull() const;
  // Whether any colour pixel has a non-zero alpha byte.
  bool HasAlpha() const;
  // The icon of an ARGB bitmap (how the window system keeps a window's icons): its pixels
  // with their alpha, masked where they are fully transparent.
  static Icon FromBitmap(const Bitmap& bitmap);
  // The icon as an ARGB bitmap: one with alpha keeps it, one without is opaque where its mask
  // is clear and transparent where it is set. No pixels for a null icon.
  Bitmap ToBitmap() const;
};

}  // namespace lw::gfx

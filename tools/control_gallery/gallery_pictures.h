// The pictures the control gallery draws for itself: its window background (the program's
// background with a dark band for the labels' automatic contrast), a card for the nine-grid
// picture, and an icon without alpha. Encoded as PNG files, as the controls take pictures.
#pragma once

#include <cstdint>
#include <vector>

#include "ui/core/gfx/bitmap.h"
#include "ui/core/gfx/geometry.h"
#include "ui/core/gfx/icon.h"

namespace lw::gallery {

// The PNG file of a bitmap; empty when it has no pixels.
std::vector<uint8_t> PngFile(const gfx::Bitmap& bitmap);

// The background of a window `width` × `height`, to be stretched over its inside (5 pixels in
// from each side): the program's background picture with a dark band at `dark` (window
// pixels).
gfx::Bitmap GalleryBackground(int width, int height, const RectF& dark);

// A 36 × 36 card: a rounded frame with a bright rim and a soft fill, whose corners should not
// stretch. kCardGrid is where a nine-grid cuts it ({left, top, right, bottom}, image pixels).
gfx::Bitmap NineGridCard();
inline constexpr RectI kCardGrid{12, 12, 24, 24};

// The icon of the same pixels as an icon of the older kind: no alpha, the transparent part cut
// out by its mask.
gfx::Icon MaskedIcon(const gfx::Bitmap& bitmap);

}  // namespace lw::gallery

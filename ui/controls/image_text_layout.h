// How an image and a text share a rectangle (a button's face, a list cell, a tile).
#pragma once

#include "ui/core/gfx/geometry.h"

namespace lw {

struct ImageTextRects {
  RectF image;  // image width × image height
  RectF text;   // (text width + 2) × (text height + 2) unless the mode says otherwise
};

// Lays out an image of `image_width` × `image_height` (0 × 0 for none) and a measured text of
// `text_width` × `text_height` in `content` by `mode`, moved by (offset_x, offset_y), with
// `gap` pixels between them:
//   0 image left of the text, the pair centred;  1 text left of the image, the pair centred;
//   2 image above the text, the pair centred;    3 both centred on each other;
//   4 image at the left edge, the text after it filling the rest (width W − iw − gap − dx);
//   5 text at the left edge filling the rest, the image after it;
//   6 image at the top, centred; the text below it, centred, tw + 5 wide.
// An item h high is centred vertically at dy + top + (H − h) / 2. Every result is truncated
// to a whole pixel. Any other mode lays out as 0.
ImageTextRects LayoutImageAndText(const RectF& content, float image_width, float image_height,
                                  float text_width, float text_height, int mode, float offset_x,
                                  float offset_y, float gap);

}  // namespace lw

// Compositing premultiplied pixels where nothing is filtered or anti-aliased: a solid fill of
// whole pixels and an unscaled image at whole pixels. The arithmetic is Cairo's image backend's
// to the bit (colours to 16 bits and then 8, the exact division by 255), so that where the GDI+
// backend composes such pixels itself, both platforms give the same pixels; GDI+ on its own
// rounds differently and, under Wine, loses a step through straight alpha.
#pragma once

#include <cstdint>
#include <vector>

#include "ui/core/gfx/geometry.h"
#include "ui/core/gfx/gfx_types.h"

namespace lw::gfx {
class Bitmap;
}

namespace lw::gfx::internal {

// x × y / 255, rounded, for bytes.
inline uint32_t MulByte(uint32_t x, uint32_t y) {
  const uint32_t t = x * y + 0x80;
  return ((t >> 8) + t) >> 8;
}

// The premultiplied pixel a straight-alpha colour set as the source paints.
uint32_t SourcePixel(Argb color);
// The byte an opacity from 0 to 1 scales a source by.
uint32_t OpacityByte(float opacity);
// `src` (premultiplied, scaled by `opacity_byte` first when below 255) over `dst`.
uint32_t Over(uint32_t src, uint32_t dst, uint32_t opacity_byte = 255);

// The whole-pixel rectangles drawing is limited to within a w × h target: the target itself
// without a clip, else the clip's rectangles cut to it. False when a clip rectangle has a
// fractional edge (the library then draws, with its own coverage at the edge).
bool WholePixelAreas(int width, int height, const std::vector<RectF>* clip,
                     std::vector<RectI>& areas);

// A whole-pixel rectangle of `area` in float coordinates, if `rect` is one.
bool WholePixels(const RectF& rect, RectI& out);

// Fills `rect` ∩ each area with `pixel`, copied or over what is there.
void FillPixels(Bitmap& target, const RectI& rect, uint32_t pixel, bool copy,
                const std::vector<RectI>& areas);
// Fills `box` less `hole` (if any), whose edges may fall inside pixels, with `pixel` over what
// is there. With anti-aliasing a pixel takes the share of it the shape covers; without, the
// shape takes the pixels whose centres it holds (a centre on a left or top edge included, on a
// right or bottom edge not), as Cairo rasterises it.
void FillBox(Bitmap& target, const RectF& box, uint32_t pixel, bool antialias,
             const std::vector<RectI>& areas, const RectF* hole = nullptr);
// The box a solid stroke of `width` along the axis-aligned line (x1, y1)–(x2, y2) covers (butt
// ends; empty for no length); false for a slanted line. An odd whole width is moved half a pixel
// onto the pixels the coordinates name.
bool LineBox(float x1, float y1, float x2, float y2, float width, RectF& box);
// The outline of `rect` stroked with `width` (mitred corners): the outer box less the inner one
// (empty when the stroke fills the rectangle), moved as LineBox moves a line.
void OutlineBox(const RectF& rect, float width, RectF& outer, RectF& inner);

// Puts `image`'s pixels from (sx, sy) at `dest`'s top-left, copied or over what is there, within
// `dest` ∩ each area.
void BlendImage(Bitmap& target, const RectI& dest, const Bitmap& image, int sx, int sy, bool copy,
                uint32_t opacity_byte, const std::vector<RectI>& areas);

}  // namespace lw::gfx::internal

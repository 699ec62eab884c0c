/*
 * Draws the gallery's own pictures into gfx::Bitmaps with the toolkit's Graphics, and turns a
 * bitmap into PNG bytes by having Cairo write a surface over the bitmap's pixels into a vector.
 */
#include "tools/control_gallery/gallery_pictures.h"

#include <cairo.h>

#include "assets/embedded.h"
#include "ui/core/draw_helpers.h"
#include "ui/core/gfx/graphics.h"
#include "ui/core/toolkit.h"

namespace lw::gallery {
namespace {

// Cairo stream callback: appends each chunk to the vector given as closure and always reports
// success.
cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length) {
  auto* out = static_cast<std::vector<uint8_t>*>(closure);
  out->insert(out->end(), data, data + length);
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

std::vector<uint8_t> PngFile(const gfx::Bitmap& bitmap) {
  std::vector<uint8_t> out;
  // A null bitmap gives an empty result without touching Cairo.
  if (bitmap.IsNull()) return out;
  // The bitmap's pixels are what Cairo's image surfaces hold: premultiplied native-order ARGB.
  cairo_surface_t* surface =
      cairo_image_surface_create_for_data(const_cast<uint8_t*>(bitmap.Data()), CAIRO_FORMAT_ARGB32,
                                          bitmap.Width(), bitmap.Height(), bitmap.Stride());
  // A failed write leaves no partial file: the caller gets a complete PNG or nothing.
  if (cairo_surface_write_to_png_stream(surface, AppendBytes, &out) != CAIRO_STATUS_SUCCESS) {
    out.clear();
  }
  // The surface only wraps the bitmap's memory, so destroying it leaves the pixels to the bitmap.
  cairo_surface_destroy(surface);
  return out;
}

gfx::Bitmap GalleryBackground(int width, int height, const RectF& dark) {
  // The host stretches the picture over its inside, 5 pixels in from each side.
  constexpr float kInset = 5;
  // For an 860 × 664 window the picture is 850 × 654.
  gfx::Bitmap picture(width - 2 * int(kInset), height - 2 * int(kInset));
  gfx::Graphics g(picture);
  g.SetSmoothingMode(gfx::SmoothingMode::kAntiAlias);
  g.SetInterpolationMode(gfx::InterpolationMode::kHighQualityBilinear);
  if (auto program = LoadImageFromBytes(assets::WindowBackground(), false, false)) {
    g.DrawImage(program->Frame(), RectF{0, 0, float(picture.Width()), float(picture.Height())});
  } else {
    // Used when the embedded background does not decode.
    g.Clear(0xFFF2F6FB);
  }
  // Moves the band from window to picture pixels: a band at window x 400 is drawn at 395.
  const RectF band{dark.left - kInset, dark.top - kInset, dark.width, dark.height};
  g.FillPath(
      gfx::Brush::Gradient(band, 0xFF243242, 0xFF3A4F66, gfx::LinearGradientMode::kHorizontal),
      RoundedPath(band, 10));
  return picture;
}

gfx::Bitmap NineGridCard() {
  gfx::Bitmap card(36, 36);
  gfx::Graphics g(card);
  g.SetSmoothingMode(gfx::SmoothingMode::kAntiAlias);
  const RectF outer{0, 0, 36, 36};
  g.FillPath(
      gfx::Brush::Gradient(outer, 0xFFFFFFFF, 0xFFD6E6F7, gfx::LinearGradientMode::kVertical),
      RoundedPath(outer, 20));
  DrawRounded(g, outer, 20, 0xFF2F7FD8, gfx::DashStyle::kSolid, 2);
  const RectF inner{4, 4, 28, 28};
  DrawRounded(g, inner, 14, 0x902F7FD8);
  return card;
}

gfx::Icon MaskedIcon(const gfx::Bitmap& bitmap) {
  gfx::Icon icon = gfx::Icon::FromBitmap(bitmap);
  for (size_t i = 0; i < icon.color.size(); ++i) {
    // Pixels with alpha below 128 go into the mask. For example, 0x7FFF0000 gets mask 1 and colour
    // 0x00FF0000.
    icon.mask[i] = gfx::AlphaOf(icon.color[i]) < 128 ? 1 : 0;
    icon.color[i] &= 0x00FFFFFFu;
  }
  return icon;
}

}  // namespace lw::gallery

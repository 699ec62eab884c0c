/*
 * Draws text with an optional glow or outline, and picks black or white text from the host's
 * background, both using one luminance test: a colour is dark when its weighted red, green and
 * blue sum is under 192. EffectColor chooses the shade behind the text and BackgroundIsDark
 * samples the host's background image or colour. ContrastColor turns that into white or black with
 * the caller's alpha, and DrawEffectText paints the shade first and the text over it.
 */
#include "ui/controls/text_effects.h"

#include <cmath>

#include "ui/core/draw_helpers.h"
#include "ui/core/ui_host.h"

namespace lw {

bool IsDark(gfx::Argb color) {
  const double luminance =
      0.299 * gfx::RedOf(color) + 0.587 * gfx::GreenOf(color) + 0.114 * gfx::BlueOf(color);
  // Pure red gives 0.299 × 255 ≈ 76 and is dark; white gives 255 and is not.
  return luminance < 192;
}

gfx::Argb EffectColor(gfx::Argb text_color, gfx::Argb glow) {
  if (glow != 0) return glow;
  return IsDark(text_color) ? Argb(0xFFFFFF, 85) : Argb(0x000000, 75);
}

bool BackgroundIsDark(const UiHost* host, const RectF& rect) {
  if (!host) return false;
  const gfx::Bitmap* image = host->BackgroundImage();
  if (!image) return IsDark(Argb(host->BackgroundColor()));
  // Samples sit at 20, 50 and 80 percent along each side: for {10, 10, 100, 50} the points are x =
  // 30, 60, 90 by y = 20, 35, 50.
  static constexpr double kAt[] = {0.2, 0.5, 0.8};
  int dark = 0;
  for (double fy : kAt) {
    for (double fx : kAt) {
      // Rounded, so that a point meant to be whole stays on its pixel.
      const long x = std::lround(rect.left + fx * rect.width);
      const long y = std::lround(rect.top + fy * rect.height);
      dark += IsDark(image->GetPixel(static_cast<int>(x), static_cast<int>(y)));
    }
  }
  // More than 4 of the 9 samples is a strict majority, so no tie can occur.
  return dark > 4;
}

gfx::Argb ContrastColor(const UiHost* host, const RectF& rect, gfx::Argb color) {
  const gfx::Argb alpha = color & 0xFF000000u;
  // A dark background keeps the alpha with white RGB; otherwise the RGB is 0, which is black.
  return BackgroundIsDark(host, rect) ? (alpha | 0x00FFFFFFu) : alpha;
}

void DrawEffectText(gfx::Graphics& g, std::u16string_view text, const gfx::Font* font,
                    const gfx::StringFormat* format, const RectF& rect, gfx::Argb color,
                    int text_effect, gfx::Argb glow) {
  if (!font || !format) return;
  const RectF r{std::trunc(rect.left), std::trunc(rect.top), std::trunc(rect.width),
                std::trunc(rect.height)};
  if (text_effect == effect::kGlow || text_effect == effect::kOutline) {
    // Glow shrinks the shade to a third and stretches it back, which blurs it; outline uses factor
    // 1 and keeps the shade sharp.
    const int factor = text_effect == effect::kGlow ? 3 : 1;
    // For a 100 × 20 rectangle the shade is 107 × 27, and for a glow the small bitmap is 35 × 9.
    const int w = static_cast<int>(r.width) + 7, h = static_cast<int>(r.height) + 7;
    const int small_w = w / factor, small_h = h / factor;
    // When either bitmap would be empty the shade is skipped, but the plain text below is still
    // drawn.
    if (w > 0 && h > 0 && small_w > 0 && small_h > 0) {
      // The shade: the text five times, one pixel to each side and once in the middle.
      gfx::Bitmap shade(w, h);
      {
        gfx::Graphics sg(shade);
        sg.SetSmoothingMode(gfx::SmoothingMode::kAntiAlias);
        sg.SetTextRenderingHint(gfx::TextRenderingHint::kAntiAliasGridFit);
        const gfx::Brush brush = gfx::Brush::Solid(EffectColor(color, glow));
        // The copies centre on (4, 4), leaving room for the one-pixel spread inside the 7-pixel
        // margin; drawing the shade back at left − 4 and top − 4 lines the centre copy up with the
        // text.
        static constexpr float kOffsets[][2] = {{5, 4}, {3, 4}, {4, 3}, {4, 5}, {4, 4}};
        for (const auto& [x, y] : kOffsets)
          sg.DrawString(text, *font, {x, y, r.width, r.height}, *format, brush);
      }
      // Shrunk and enlarged again: the glow's blur.
      gfx::Bitmap small(small_w, small_h);
      {
        gfx::Graphics sg(small);
        sg.SetSmoothingMode(gfx::SmoothingMode::kAntiAlias);
        sg.SetCompositingQuality(3);  // gamma-corrected
        sg.SetInterpolationMode(gfx::InterpolationMode::kHighQualityBilinear);
        sg.DrawImage(shade, {0, 0, float(small_w), float(small_h)});
      }
      // Stretches the small shade over the shade's full area; for an outline this is a same-size
      // copy.
      g.DrawImage(small, {r.left - 4, r.top - 4, r.width + 7, r.height + 7});
    }
  }
  // Drawn last so the text sits on top of any shade.
  g.DrawString(text, *font, r, *format, gfx::Brush::Solid(color));
}

}  // namespace lw

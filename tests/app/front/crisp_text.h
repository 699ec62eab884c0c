// Whether text on the screen was drawn at the display's scale or stretched: its ink (the pixels
// darker than mid grey) against the ink of the same text drawn directly at the scaled size, at
// the placement where they agree best.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/screen_image.h"
#include "ui/core/gfx/graphics.h"

namespace lw::test {

struct InkMask {
  int width = 0, height = 0;
  std::vector<uint8_t> ink;
  bool At(int x, int y) const { return ink[size_t(y) * size_t(width) + size_t(x)] != 0; }
  int Count() const { return static_cast<int>(std::count(ink.begin(), ink.end(), 1)); }
};

inline InkMask InkOf(const ScreenImage& image) {
  InkMask mask{image.width, image.height, {}};
  for (uint32_t p : image.pixels) {
    const int luminance =
        (299 * int((p >> 16) & 0xFF) + 587 * int((p >> 8) & 0xFF) + 114 * int(p & 0xFF)) / 1000;
    mask.ink.push_back(luminance < 128 ? 1 : 0);
  }
  return mask;
}

// A bitmap as the screen would show it over white.
inline ScreenImage OverWhite(const gfx::Bitmap& b) {
  ScreenImage out{b.Width(), b.Height(), {}};
  for (int y = 0; y < b.Height(); ++y) {
    for (int x = 0; x < b.Width(); ++x) {
      const gfx::Argb c = b.GetPixel(x, y);
      const uint32_t a = gfx::AlphaOf(c);
      auto over = [a](uint32_t v) { return (v * a + 255 * (255 - a) + 127) / 255; };
      out.pixels.push_back(over(gfx::RedOf(c)) << 16 | over(gfx::GreenOf(c)) << 8 |
                           over(gfx::BlueOf(c)));
    }
  }
  return out;
}

// `text` in the program's interface font of `size` pixels and `color`, from (2, 2) of a bitmap
// just big enough.
inline gfx::Bitmap TextImage(const std::u16string& text, float size, gfx::Argb color) {
  auto family = gfx::FontFamily::FromName(u"宋体");
  if (!family) return {};
  const gfx::Font font(*family, size, gfx::kRegular);
  gfx::StringFormat format;
  gfx::Bitmap probe(1, 1);
  const RectF box = gfx::Graphics(probe).MeasureString(text, font, {}, format);
  gfx::Bitmap image(static_cast<int>(box.width) + 4, static_cast<int>(box.height) + 4);
  gfx::Graphics g(image);
  g.SetTextRenderingHint(gfx::TextRenderingHint::kAntiAliasGridFit);
  g.DrawString(text, font, {2, 2, 0, 0}, format, gfx::Brush::Solid(color));
  return image;
}

// `image` stretched `scale` times, as a frame stretcher shows a frame drawn at 1.
inline gfx::Bitmap Stretched(const gfx::Bitmap& image, double scale, gfx::InterpolationMode mode) {
  gfx::Bitmap out(static_cast<int>(image.Width() * scale + 0.5),
                  static_cast<int>(image.Height() * scale + 0.5));
  gfx::Graphics g(out);
  g.SetInterpolationMode(mode);
  g.DrawImage(image, {0, 0, float(out.Width()), float(out.Height())});
  return out;
}

// The share of the reference's ink that `area` gets wrong (ink missing or ink extra, within the
// reference's box) at the placement in `area` where the two agree best; 1 when it fits nowhere.
inline double BestInkMismatch(const InkMask& reference, const InkMask& area) {
  const int ink = reference.Count();
  if (ink == 0) return 1;
  double best = 1;
  for (int dy = 0; dy + reference.height <= area.height; ++dy) {
    for (int dx = 0; dx + reference.width <= area.width; ++dx) {
      int wrong = 0;
      for (int y = 0; y < reference.height && wrong < ink; ++y) {
        for (int x = 0; x < reference.width; ++x)
          wrong += reference.At(x, y) != area.At(dx + x, dy + y);
      }
      best = std::min(best, double(wrong) / ink);
    }
  }
  return best;
}

}  // namespace lw::test

// What the tests of the simple controls share: the host fixture, where a control's drawing
// lies, and background pictures made to order.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

#include "tests/ui/host_fixture.h"
#include "ui/core/gfx/bitmap.h"
#include "ui/core/gfx/geometry.h"

namespace lw::test {

// A control of a class with a PreviewEvent hook (a label, a button) that writes down every
// event it gets, and on which thread.
template <class Class>
class Noting : public Class {
 public:
  int Count(uint32_t code) const {
    int n = 0;
    for (uint32_t c : codes)
      n += c == code;
    return n;
  }
  std::vector<uint32_t> codes;
  std::vector<std::thread::id> threads;

 protected:
  ~Noting() override = default;
  ws::LResult PreviewEvent(uint32_t code, ws::WParam, ws::LParam) override {
    codes.push_back(code);
    threads.push_back(std::this_thread::get_id());
    return -1;
  }
};

// The smallest rectangle (right and bottom exclusive) holding every pixel of `b` inside
// `within` (all of it when left out) that `take` accepts; nothing when there is none.
inline std::optional<RectI> InkBox(const gfx::Bitmap& b, const std::function<bool(gfx::Argb)>& take,
                                   std::optional<RectI> within = std::nullopt) {
  const RectI area = within.value_or(RectI{0, 0, b.Width(), b.Height()});
  std::optional<RectI> box;
  for (int y = area.top; y < area.bottom; ++y) {
    for (int x = area.left; x < area.right; ++x) {
      if (!take(b.GetPixel(x, y))) continue;
      if (!box) {
        box = RectI{x, y, x + 1, y + 1};
      } else {
        box->left = std::min(box->left, x);
        box->top = std::min(box->top, y);
        box->right = std::max(box->right, x + 1);
        box->bottom = std::max(box->bottom, y + 1);
      }
    }
  }
  return box;
}

// Pixels that are there at all.
inline bool Drawn(gfx::Argb c) {
  return gfx::AlphaOf(c) > 0;
}
// Dark, well covered pixels: text ink in black.
inline bool DarkInk(gfx::Argb c) {
  return gfx::AlphaOf(c) > 150 && gfx::RedOf(c) < 100 && gfx::GreenOf(c) < 100;
}

// A 24-bit BMP file of w × h pixels whose colour (0xRRGGBB) at (x, y) is `rgb(x, y)`.
inline std::vector<uint8_t> BmpFile(int w, int h, const std::function<uint32_t(int, int)>& rgb) {
  const int row = (w * 3 + 3) / 4 * 4;
  const uint32_t pixels = static_cast<uint32_t>(row * h), size = 54 + pixels;
  std::vector<uint8_t> f(size, 0);
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
      f[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  f[0] = 'B';
  f[1] = 'M';
  put32(2, size);
  put32(10, 54);
  put32(14, 40);
  put32(18, static_cast<uint32_t>(w));
  put32(22, static_cast<uint32_t>(h));
  f[26] = 1;
  f[28] = 24;
  put32(34, pixels);
  for (int y = 0; y < h; ++y) {
    uint8_t* line = &f[54 + static_cast<size_t>((h - 1 - y) * row)];  // bottom row first
    for (int x = 0; x < w; ++x) {
      const uint32_t c = rgb(x, y);
      line[3 * x] = c & 0xFF;
      line[3 * x + 1] = (c >> 8) & 0xFF;
      line[3 * x + 2] = (c >> 16) & 0xFF;
    }
  }
  return f;
}

}  // namespace lw::test

// What a popup menu and a tooltip look like on the screen, checked on the pixels a person sees
// (a ScreenImage of the popup window's rectangle): the parts each draws where it draws them.
// Each check answers "" when the image shows the popup, else what is wrong.
//
// A menu: white over the whole inside, the icon stripe (the accent colour, faint) down the left
// at x 8..32, each entry's text from x 38 in its 22-pixel row, each separator's line in its
// 3-pixel row; the rows start 8 pixels down. A tooltip: an ivory inside, a grey frame and dark
// text.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/screen_image.h"

namespace lw::test {

inline int MinChannel(uint32_t p) {
  return std::min({int((p >> 16) & 0xFF), int((p >> 8) & 0xFF), int(p & 0xFF)});
}

inline int MaxChannel(uint32_t p) {
  return std::max({int((p >> 16) & 0xFF), int((p >> 8) & 0xFF), int(p & 0xFF)});
}

inline std::string PixelProblem(const char* what, int x, int y, uint32_t p) {
  char text[96];
  std::snprintf(text, sizeof text, "%s at (%d, %d) is #%06X", what, x, y, unsigned(p));
  return text;
}

// What a part of the menu drawn at `alpha` (0-255) leaves of `under`, the pixel beneath it:
// the screen pixel less that, each channel.
inline uint32_t Uncovered(uint32_t screen, uint32_t under, int alpha) {
  uint32_t out = 0;
  for (int shift : {16, 8, 0}) {
    const int v =
        int((screen >> shift) & 0xFF) - int((under >> shift) & 0xFF) * (255 - alpha) / 255;
    out |= uint32_t(std::clamp(v, 0, 255)) << shift;
  }
  return out;
}

// The menu's default look, where the menu is partly see-through: its white is drawn at alpha
// 234, the icon stripe over it ends at about 242, so a little of what lies under the menu
// (`under`, of the menu's size: the screen before the menu came under a compositor, or the
// backend's own light backdrop without one) shows through and is taken off before comparing.
// `rows`: 'I' for an entry, 'S' for a separator, in display order.
inline std::string MenuLookProblem(const ScreenImage& m, const ScreenImage& under,
                                   const std::string& rows) {
  const int w = m.width, h = m.height;
  const int entries = int(std::count(rows.begin(), rows.end(), 'I'));
  const int separators = int(rows.size()) - entries;
  if (m.Empty()) return "nothing read";
  if (h != 16 + 22 * entries + 3 * separators) return "a menu of another height";
  if (under.width != w || under.height != h) return "nothing read under it";
  constexpr int kWhite = 234, kStripe = 242;
  // The background: the column right of every text and arrow, inside the frame, white.
  auto background = [&](int x, int y) { return Uncovered(m.At(x, y), under.At(x, y), kWhite); };
  for (int y = 10; y < h - 10; ++y) {
    if (!ChannelsNear(background(w - 9, y), 0xEAEAEA, 3))
      return PixelProblem("background", w - 9, y, m.At(w - 9, y));
  }
  // The icon stripe: the column left of every icon, even all the way down and off the white.
  const uint32_t stripe = Uncovered(m.At(9, h / 2), under.At(9, h / 2), kStripe);
  for (int y = 12; y < h - 12; ++y) {
    if (!ChannelsNear(Uncovered(m.At(9, y), under.At(9, y), kStripe), stripe, 3))
      return PixelProblem("icon stripe", 9, y, m.At(9, y));
  }
  if (ChannelsNear(m.At(9, h / 2), m.At(w - 9, h / 2), 3))
    return PixelProblem("icon stripe (as the background)", 9, h / 2, m.At(9, h / 2));
  // Clearly darker than the white would be there.
  auto darker = [&](int x, int y, int by) {
    const int expected = kWhite + MinChannel(under.At(x, y)) * (255 - kWhite) / 255;
    return MinChannel(m.At(x, y)) + by <= expected;
  };
  int top = 8;
  for (size_t row = 0; row < rows.size(); ++row) {
    if (rows[row] == 'S') {
      // One line across, in one of the separator's three rows.
      bool line = false;
      for (int y = top; y < top + 3 && !line; ++y) {
        int dark = 0, all = 0;
        for (int x = 36; x < w - 12; ++x, ++all)
          dark += darker(x, y, 0x18);
        line = dark * 10 >= all * 9;
      }
      if (!line) return "no separator line in row " + std::to_string(row);
      top += 3;
      continue;
    }
    // Text right of the stripe (half as dark for a disabled entry).
    int ink = 0;
    for (int y = top + 3; y < top + 19; ++y) {
      for (int x = 38; x < w - 12; ++x)
        ink += darker(x, y, 0x40);
    }
    if (ink < 10) return "no text in row " + std::to_string(row);
    top += 22;
  }
  return "";
}

// The light backdrop the X11 backend lays a menu over where no compositor shows alpha.
inline ScreenImage Backdrop(int width, int height) {
  return {width, height, std::vector<uint32_t>(size_t(width) * size_t(height), 0xF0F0F0)};
}

inline std::string TooltipLookProblem(const ScreenImage& t) {
  const int w = t.width, h = t.height;
  if (t.Empty() || w < 12 || h < 12) return "nothing read";
  // The ivory inside, left of the text, and the frame around it.
  for (int y = 2; y < h - 2; ++y) {
    if (!ChannelsNear(t.At(2, y), 0xFFFFF0, 4)) return PixelProblem("inside", 2, y, t.At(2, y));
  }
  for (int x = 0; x < w; ++x) {
    for (int y : {0, h - 1}) {
      if (MaxChannel(t.At(x, y)) > 0xC0) return PixelProblem("frame", x, y, t.At(x, y));
    }
  }
  for (int y = 0; y < h; ++y) {
    for (int x : {0, w - 1}) {
      if (MaxChannel(t.At(x, y)) > 0xC0) return PixelProblem("frame", x, y, t.At(x, y));
    }
  }
  int ink = 0;
  for (int y = 2; y < h - 2; ++y) {
    for (int x = 4; x < w - 2; ++x)
      ink += MaxChannel(t.At(x, y)) < 0x80;
  }
  return ink < 10 ? "no text" : "";
}

}  // namespace lw::test

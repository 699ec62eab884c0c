// What the text store's tests, fuzz target and benchmark share: what an edit box measures its
// lines with, set up without any window (a small bitmap's graphics, the "宋体" font and the edit
// box's string format for a scroll mode), and the plain walk over the line boxes that LineAtY
// must agree with.
#pragma once

#include <memory>

#include "ui/core/gfx/graphics.h"
#include "ui/text/ui_text_model.h"

namespace lw::test {

struct EditMeasuring {
  explicit EditMeasuring(float size = 12)
      : font(std::make_unique<gfx::Font>(*gfx::FontFamily::FromName(u"宋体"), size,
                                         gfx::kRegular)) {}

  // No font fallback, trailing spaces measured, no clipping, a line limit when wrapping; one
  // tab stop every 8 pixels after an offset of 1.
  static gfx::StringFormat Format(int scroll_mode) {
    gfx::StringFormat f;
    f.flags = gfx::kNoFontFallback | gfx::kMeasureTrailingSpaces | gfx::kNoClip;
    if (scroll_mode == UiTextModel::kWrapScrollMode) f.flags |= gfx::kLineLimit;
    f.trimming = gfx::StringTrimming::kNone;
    f.first_tab_offset = 1;
    f.tab_stops = {8};
    return f;
  }

  void Layout(UiTextModel& model, int scroll_mode, float width = 200) {
    model.Layout(graphics, {3, 3, width, 120}, *font, Format(scroll_mode), scroll_mode);
  }

  gfx::Bitmap bitmap{16, 16};
  gfx::Graphics graphics{bitmap};
  std::unique_ptr<gfx::Font> font;
};

// The line LineAtY answers, found by walking line by line from `start` (line 1 when invalid) in
// the direction of y until a line's box holds it.
inline int WalkToY(const UiTextModel& m, double y, int start) {
  auto holds = [&](int line) {
    RectF b = m.LineBox(line);
    return b.top <= y && y <= b.top + b.height;
  };
  int line = m.IsValidLine(start) ? start : 1;
  if (holds(line)) return line;
  const int step = y >= m.LineBox(line).top ? 1 : -1;
  for (line += step; m.IsValidLine(line); line += step) {
    if (holds(line)) return line;
  }
  return y > 0 ? m.LineCount() : 0;
}

}  // namespace lw::test

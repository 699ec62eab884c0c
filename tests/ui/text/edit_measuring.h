// What an edit box measures its lines with, set up without any window: a small bitmap's
// graphics, the "宋体" font and the edit box's string format for a scroll mode.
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

}  // namespace lw::test

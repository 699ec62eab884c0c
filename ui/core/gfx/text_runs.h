// What the drawing library does for the text layout: it measures a run of text in one font
// and draws one where the layout puts it. A run holds no line break; a tab in it takes no room
// (the layout places what follows a tab itself). Each platform implements this class in its
// own file: Pango on Linux (text_runs_pango.cpp), GDI+ on Windows (text_runs_gdiplus.cpp).
#pragma once

#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "ui/core/gfx/brush.h"
#include "ui/core/gfx/device_grid.h"
#include "ui/core/gfx/font.h"

namespace lw::gfx {
class Graphics;
}

namespace lw::gfx::internal {

class TextRuns {
 public:
  // Runs measured and drawn on `graphics` (its text rendering hint counts) in `font`. On a
  // target drawn at a scale the font is that many times larger on the device pixels, and every
  // measure is given back in logical pixels.
  TextRuns(Graphics& graphics, const Font& font);
  ~TextRuns();
  TextRuns(const TextRuns&) = delete;
  TextRuns& operator=(const TextRuns&) = delete;

  // The distance from one line's top to the next.
  float LineHeight();
  // The offset from the run's start of every boundary between UTF-16 units of `run`:
  // run.size() + 1 values, the first 0, none smaller than the one before. A boundary inside a
  // surrogate pair or a cluster has the offset of the cluster's end, so that the cluster's
  // first unit carries its whole width.
  void Measure(std::u16string_view run, std::vector<float>& offsets);
  // Draws `run` (no tabs) with its line's top-left corner at (x, top), underlining the units
  // [first, first + length) of each of `underlined`.
  void Draw(std::u16string_view run, float x, float top, const Brush& brush,
            const std::vector<std::pair<int, int>>& underlined);

  struct Native;

 private:
  DeviceGrid grid_;
  std::unique_ptr<Native> native_;
};

}  // namespace lw::gfx::internal

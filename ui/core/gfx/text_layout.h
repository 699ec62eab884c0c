// Laying a string out as a string format asks, the same way on every platform: hot-key
// prefixes, line breaks, wrapping at the layout width, tab stops, ellipsis trimming, alignment,
// the line limit and clipping are all decided here; the drawing library only measures and
// draws runs of text (TextRuns). Used by Graphics for drawing, measuring and character ranges.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ui/core/gfx/geometry.h"
#include "ui/core/gfx/string_format.h"
#include "ui/core/gfx/text_runs.h"

namespace lw::gfx::internal {

class TextLayout {
 public:
  TextLayout(TextRuns& runs, std::u16string_view text, const RectF& layout,
             const StringFormat& format);

  // A stretch of a line drawn as one run: units [first, first + length) of Shown(), or the
  // ellipsis; at `x` from the line's left.
  struct Piece {
    int first = 0;
    int length = 0;
    float x = 0;
    bool ellipsis = false;
  };
  struct Line {
    float left = 0;  // on the graphics
    float top = 0;
    float width = 0;  // as measured (trailing spaces only when the format measures them)
    std::vector<Piece> pieces;
    // The units shown: [first, cut), and with a middle ellipsis also [resume, end).
    int first = 0;
    int cut = 0;
    int resume = 0;
    int end = 0;
    float resume_shift = 0;  // added to the offsets of [resume, end)
    std::vector<float> x;    // offsets of the unit boundaries first..end from the line's left
  };

  // The lines shown, top to bottom.
  const std::vector<Line>& Lines() const { return lines_; }
  // The text as shown: without the hot-key prefixes.
  const std::u16string& Shown() const { return shown_; }
  // The units of Shown() a hot-key prefix underlines.
  const std::vector<int>& Underlined() const { return underlined_; }
  const std::u16string& Ellipsis() const { return ellipsis_; }
  float LineHeight() const { return line_height_; }

  // Whether drawing is clipped, to clip_rect().
  bool clips() const { return clips_; }
  const RectF& clip_rect() const { return clip_rect_; }
  // The laid-out text's box on the graphics.
  RectF Box() const;
  // The rectangles, one per line shown, of the units [first, first + length) of the text
  // given (hot-key prefixes counted).
  std::vector<RectF> RangeRows(int first, int length) const;

 private:
  struct Paragraph {
    int first;
    int end;
  };
  struct Broken {  // a line as wrapping made it, before trimming and placing
    int first;
    int end;
    std::vector<float> x;
  };
  void StripPrefixes(std::u16string_view text, HotkeyPrefix prefix);
  void BreakParagraph(const Paragraph& p, std::vector<Broken>& out);
  float NextTabStop(float x);
  // Ends the line in an ellipsis where it is too wide, or where `more_follows` it unshown.
  void Trim(Line& line, bool more_follows);
  void AddPieces(Line& line, int from, int to, float shift);
  float MeasuredWidth(const Line& line) const;

  TextRuns& runs_;
  const StringFormat& format_;
  RectF layout_;
  std::u16string shown_;
  std::vector<int> shown_of_unit_;  // the unit of Shown() each unit of the text given became
  std::vector<int> underlined_;
  std::u16string ellipsis_ = u"\u2026";
  float ellipsis_width_ = -1;
  float default_tab_ = -1;
  float width_ = 0;   // the layout's width, 0 when unbounded
  float height_ = 0;  // likewise
  bool wrap_ = false;
  bool ellipsis_trimming_ = false;
  float line_height_ = 0;
  float text_x_ = 0;  // where an empty text sits
  float text_y_ = 0;
  std::vector<Line> lines_;
  bool clips_ = false;
  RectF clip_rect_;
};

}  // namespace lw::gfx::internal

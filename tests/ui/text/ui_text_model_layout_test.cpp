// Measuring: line boxes, totals, wrapping, and lines measured after edits equal to the same
// text measured from scratch.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "tests/ui/text/text_model_kit.h"
#include "ui/text/ui_text_model.h"

namespace lw {
namespace {

using test::EditMeasuring;

// A line wider than 100 pixels at the tests' font sizes, which the wrapping tests rely on to take
// several rows at 40 or 60 pixels.
const std::string kLong =
    "\xCF\xC4\xBC\xBE\xD0\xC2\xBF\xEE\xC1\xAC\xD2\xC2\xC8\xB9 dress "
    "\xC5\xAE\xD7\xB0\xBA\xAB\xB0\xE6";  // 夏季新款连衣裙 dress 女装韩版

// Builds a multi-line model from the text, mode and mask; nothing is measured until Layout.
UiTextModel Made(std::string_view text, int mode = 0, std::string_view mask = "*") {
  UiTextModel m;
  m.SetText(text, true, mode, mask);
  return m;
}

// Lines of seed words, some long enough to wrap at narrow widths, some empty.
std::string Seeds(int lines) {
  std::string text;
  for (int i = 0; i < lines; ++i) {
    if (i) text += "\r\n";
    if (i % 7 == 3) continue;
    text += (i % 5 == 1) ? kLong : "seed " + std::to_string(i);
  }
  return text;
}

TEST(UiTextModelLayout, AnEmptyTextHasZeroTotalsAndAZeroBox) {
  EditMeasuring kit;
  // In every scroll mode an empty text totals zero, yet the line height and char width still come
  // from the font, within loose bounds for a 12-point font.
  for (int scroll_mode : {0, 1, 2, 3}) {
    SCOPED_TRACE(scroll_mode);
    UiTextModel m = Made("");
    kit.Layout(m, scroll_mode);
    EXPECT_EQ(m.TotalHeight(), 0);
    EXPECT_EQ(m.MaxWidth(), 0);
    EXPECT_EQ(m.LineBox(1), RectF{});
    EXPECT_GE(m.LineHeight(), 12);
    EXPECT_LE(m.LineHeight(), 20);
    EXPECT_GE(m.CharWidth(), 8);
    EXPECT_LE(m.CharWidth(), 16);
  }
}

TEST(UiTextModelLayout, OutsideWrapModeEveryLineHasTheLineHeight) {
  EditMeasuring kit(12.5f);
  kit.graphics.SetTextRenderingHint(gfx::TextRenderingHint::kAntiAlias);
  // Modes 0, 1 and 3 never wrap, so each box starts at (line - 1) * LineHeight and has exactly
  // that height, whatever the 40-pixel width.
  for (int scroll_mode : {0, 1, 3}) {
    SCOPED_TRACE(scroll_mode);
    UiTextModel m = Made("a\r\n\r\n" + kLong + "\r\nb");
    kit.Layout(m, scroll_mode, 40);
    const int h = m.LineHeight();
    float widest = 0;
    for (int line = 1; line <= 4; ++line) {
      RectF box = m.LineBox(line);
      EXPECT_EQ(box.left, 0);
      EXPECT_EQ(box.top, static_cast<float>((line - 1) * h));
      EXPECT_EQ(box.height, static_cast<float>(h));
      widest = std::max(widest, box.width);
    }
    EXPECT_EQ(m.LineBox(2).width, 2);    // an empty line cannot be measured
    EXPECT_GT(m.LineBox(3).width, 100);  // never wrapped at the 40-pixel text width
    EXPECT_EQ(m.TotalHeight(), 4 * h);
    // MaxWidth is the widest box's float width, truncated.
    EXPECT_EQ(m.MaxWidth(), static_cast<int>(widest));
  }
}

TEST(UiTextModelLayout, WrapModeMakesLongLinesTallerAtTheTextWidth) {
  EditMeasuring kit(12.5f);
  kit.graphics.SetTextRenderingHint(gfx::TextRenderingHint::kAntiAlias);
  UiTextModel m = Made("ab\r\n" + kLong + "\r\n\r\nc");
  kit.Layout(m, 2, 60);
  const RectF one = m.LineBox(1), wrapped = m.LineBox(2), empty = m.LineBox(3);
  EXPECT_LT(one.height, 1.5f * m.LineHeight());
  // More than 2.5 times a single row's height means the long line takes at least three rows at 60
  // pixels.
  EXPECT_GT(wrapped.height, 2.5f * one.height);
  EXPECT_LE(wrapped.width, 60.5f);
  EXPECT_EQ(empty.width, 2);
  // The reference glyph's own height (fractional with some fonts and sizes), which the line
  // height truncates.
  EXPECT_EQ(static_cast<int>(empty.height), m.LineHeight());
  EXPECT_GE(empty.height, m.LineHeight());
  // Tops and the total add up the truncated heights.
  int total = 0;
  for (int line = 1; line <= 4; ++line) {
    EXPECT_EQ(m.LineBox(line).top, static_cast<float>(total));
    total += static_cast<int>(m.LineBox(line).height);
  }
  EXPECT_EQ(m.TotalHeight(), total);
  // Narrower, the same line takes more rows.
  kit.Layout(m, 2, 40);
  EXPECT_GT(m.LineBox(2).height, wrapped.height);
  // Wrapped, a range of the line has one rectangle per row.
  const int units = static_cast<int>(m.DisplayText(2).size());
  // Measuring the whole line inside a 40-pixel rectangle gives one rectangle per wrapped row, each
  // ending within 40 pixels plus rounding.
  auto rows = UiTextModel::MeasureRange(kit.graphics, *kit.font, EditMeasuring::Format(2),
                                        m.DisplayText(2), {0, 0, 40, 0}, 0, units)
                  .Scans();
  EXPECT_GE(rows.size(), 4u);
  for (const RectF& r : rows)
    EXPECT_LE(r.right(), 40.5f);
  // An empty range takes nothing.
  EXPECT_TRUE(UiTextModel::MeasureRange(kit.graphics, *kit.font, EditMeasuring::Format(2),
                                        m.DisplayText(2), {0, 0, 40, 0}, 3, 0)
                  .Scans()
                  .empty());
}

TEST(UiTextModelLayout, SpacesJumpToTheNextEightPixelTabStop) {
  EditMeasuring kit;
  const auto format = EditMeasuring::Format(3);
  // Measuring one unit at offset 2 finds where the b starts: after "a " it is 9 = 1 + 8, and after
  // two spaces it is 17 = 1 + 2 * 8.
  for (auto [text, stop] : {std::pair{"a b", 9.0f}, {"  b", 17.0f}}) {
    SCOPED_TRACE(text);
    UiTextModel m = Made(text);
    kit.Layout(m, 3);
    auto rows =
        UiTextModel::MeasureRange(kit.graphics, *kit.font, format, m.DisplayText(1), {}, 2, 1)
            .Scans();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_NEAR(rows[0].left, stop, 0.5f);
    EXPECT_GT(m.LineBox(1).width, stop + 3);
  }
}

TEST(UiTextModelLayout, PasswordLinesAreMeasuredAsTheirMasks) {
  EditMeasuring kit;
  const auto format = EditMeasuring::Format(3);
  UiTextModel m = Made("ab\xC4\xE3\r\nx", UiTextModel::kPasswordMode, "#");
  kit.Layout(m, 3);
  // The first line's width must equal that of the mask string given here, so the password text
  // itself is never measured.
  EXPECT_EQ(m.LineBox(1).width, kit.graphics.MeasureString(u"###", *kit.font, {}, format).width);
  // An empty mask leaves nothing to measure: the fallback width, in wrap mode with the
  // reference glyph's height.
  UiTextModel bare = Made("ab", UiTextModel::kPasswordMode, "");
  // With an empty mask in wrap mode, the line falls back to width 2 and to a height that truncates
  // to the line height.
  kit.Layout(bare, 2);
  EXPECT_EQ(bare.LineBox(1).width, 2);
  EXPECT_EQ(static_cast<int>(bare.LineBox(1).height), bare.LineHeight());
}

// After any edit, LineBox reads zero until the next Layout, while the totals and the line height
// keep their last measured values.
TEST(UiTextModelLayout, BoxesReadZeroFromAnEditUntilTheNextLayout) {
  EditMeasuring kit;
  UiTextModel m = Made("ab\r\ncd");
  kit.Layout(m, 2);
  const int total = m.TotalHeight(), widest = m.MaxWidth(), height = m.LineHeight();
  const RectF second = m.LineBox(2);
  // An empty range from 3 to 3 removes nothing, but still counts as an edit.
  m.DeleteRange(3, 3, true);  // changes nothing, still an edit
  EXPECT_EQ(m.LineBox(2), RectF{});
  EXPECT_EQ(m.TotalHeight(), total);
  EXPECT_EQ(m.MaxWidth(), widest);
  EXPECT_EQ(m.LineHeight(), height);
  EXPECT_EQ(m.LineAtY(0, 2), 2);
  EXPECT_EQ(m.LineAtY(3, 1), 2);  // past every (zero) box
  kit.Layout(m, 2);
  EXPECT_EQ(m.LineBox(2), second);
}

TEST(UiTextModelLayout, MovingTheTextRectKeepsEveryMeasure) {
  EditMeasuring kit;
  for (int scroll_mode : {2, 3}) {
    SCOPED_TRACE(scroll_mode);
    const auto format = EditMeasuring::Format(scroll_mode);
    UiTextModel m = Made(Seeds(9));
    m.Layout(kit.graphics, {3, 3, 90, 100}, *kit.font, format, scroll_mode);
    m.InsertText(m.LineStart(4), "moved ", true);
    // The rectangle moves and changes height; every box must still match a model measured only at
    // the new rectangle.
    m.Layout(kit.graphics, {57.5f, 31, 90, 40}, *kit.font, format, scroll_mode);
    UiTextModel fresh = Made(m.Text());
    fresh.Layout(kit.graphics, {57.5f, 31, 90, 40}, *kit.font, format, scroll_mode);
    for (int line = 1; line <= m.LineCount(); ++line)
      EXPECT_EQ(m.LineBox(line), fresh.LineBox(line)) << "line " << line;
    EXPECT_EQ(m.TotalHeight(), fresh.TotalHeight());
    EXPECT_EQ(m.MaxWidth(), fresh.MaxWidth());
  }
}

// The line DrawLines stops after: the first from `first` whose bottom lies below `bottom`.
int WalkToLastDrawn(const UiTextModel& m, int first, double bottom) {
  for (int line = std::max(first, 1); line <= m.LineCount(); ++line) {
    if (m.LineBox(line).bottom() > bottom) return line;
  }
  return m.LineCount();
}

TEST(UiTextModelLayout, LineAtYAndTheLastLineToDrawAgreeWithAWalkOverTheBoxes) {
  // Fractional heights make neighbouring boxes overlap, so where the walk starts matters.
  EditMeasuring kit(12.5f);
  kit.graphics.SetTextRenderingHint(gfx::TextRenderingHint::kAntiAlias);
  for (int scroll_mode : {2, 3}) {
    UiTextModel m = Made(Seeds(23));
    kit.Layout(m, scroll_mode, 70);
    const int count = m.LineCount();
    int checked = 0;
    // y steps by a quarter pixel from 3 above the text to 20 below it, and start steps by 3 from
    // -1 to past the count, so invalid start lines are compared as well.
    for (double y = -3; y <= m.TotalHeight() + 20; y += 0.25) {
      for (int start = -1; start <= count + 1; start += 3) {
        ASSERT_EQ(m.LineAtY(y, start), test::WalkToY(m, y, start))
            << "y " << y << " from " << start << " mode " << scroll_mode;
        ASSERT_EQ(m.LastLineToDraw(start, y), WalkToLastDrawn(m, start, y))
            << "bottom " << y << " from " << start;
        ++checked;
      }
    }
    // Guards against the loops running too few times to mean anything.
    EXPECT_GT(checked, 1000);
  }
}

// --- Lines measured after edits equal the same text measured from scratch ---

struct Step {
  // kSet replaces the text, kInsert and kDelete edit it, and kLayout measures and then compares
  // the result with a fresh model.
  enum Kind { kSet, kInsert, kDelete, kLayout } kind;
  // Positions: `a` and `b` bytes after the start of lines `line_a` and `line_b` (absolute
  // positions when a line is 0).
  int line_a = 0;
  int a = 0;
  int line_b = 0;
  int b = 0;
  std::string text;
  bool multi_line = true;
  int mode = 0;
  std::string mask = "*";
  int scroll_mode = 2;
  float width = 200;
  float font_size = 12;
};

Step Set(std::string text, int mode = 0, std::string mask = "*", bool multi_line = true) {
  // Fields are filled in order, so the scroll mode, width and font size keep their defaults.
  return {Step::kSet, 0, 0, 0, 0, std::move(text), multi_line, mode, std::move(mask)};
}
Step Insert(int line, int a, std::string text, bool multi_line = true) {
  return {Step::kInsert, line, a, 0, 0, std::move(text), multi_line};
}
Step Delete(int line_a, int a, int line_b, int b, bool multi_line = true) {
  return {Step::kDelete, line_a, a, line_b, b, "", multi_line};
}
Step Layout(int scroll_mode = 2, float width = 200, float font_size = 12) {
  // Built from an empty insert so the position fields are zero; only the kind and the three layout
  // fields matter.
  Step s = Insert(0, 0, "");
  s.kind = Step::kLayout;
  s.scroll_mode = scroll_mode;
  s.width = width;
  s.font_size = font_size;
  return s;
}

struct Sequence {
  std::string_view name;
  std::vector<Step> steps;
};

void ExpectSameAsFresh(const UiTextModel& m, EditMeasuring& kit, const Step& layout) {
  UiTextModel fresh;
  // The fresh model gets the edited text, mode and mask, always as multi-line, and is laid out
  // with the same step.
  fresh.SetText(m.Text(), true, m.Mode(), m.MaskText());
  kit.Layout(fresh, layout.scroll_mode, layout.width);
  ASSERT_EQ(m.LineCount(), fresh.LineCount());
  for (int line = 1; line <= m.LineCount(); ++line) {
    ASSERT_EQ(m.LineStart(line), fresh.LineStart(line)) << "line " << line;
    ASSERT_EQ(m.LineBox(line), fresh.LineBox(line)) << "line " << line;
  }
  EXPECT_EQ(m.TotalHeight(), fresh.TotalHeight());
  EXPECT_EQ(m.MaxWidth(), fresh.MaxWidth());
  EXPECT_EQ(m.LineHeight(), fresh.LineHeight());
  EXPECT_EQ(m.CharWidth(), fresh.CharWidth());
}

TEST(UiTextModelLayout, LinesMeasuredAfterEditsEqualAFreshLayout) {
  const Sequence sequences[] = {
      {"typing, Enter and Backspace in a long text",
       {Set(Seeds(40)), Layout(), Insert(20, 2, "x"), Layout(), Insert(20, 3, "y"),
        Insert(10, 1, "\r\n"), Layout(), Delete(11, 0, 11, -2), Layout(),
        Insert(5, 0, kLong + kLong), Layout(), Delete(40, 0, 40, -2), Layout()}},
      {"pasting lines, then narrowing the box",
       {Set(Seeds(5)), Layout(), Insert(3, 2, Seeds(30) + "\r\n"), Layout(), Layout(2, 80),
        Delete(4, 1, 14, 3), Layout(2, 80), Delete(1, 0, 0, 1 << 20), Layout(2, 80)}},
      {"scroll modes and fonts changing between edits",
       {Set(Seeds(12)), Layout(3), Insert(6, 0, "new "), Layout(2, 120), Layout(0),
        Insert(2, 1, "\r\n\r\n"), Layout(1, 200, 14), Layout(2, 90, 14), Layout(2, 90)}},
      {"a password box, then a plain one",
       {Set(Seeds(6), UiTextModel::kPasswordMode, "*"), Layout(), Insert(2, 2, "abc"), Layout(),
        Set(Seeds(6), UiTextModel::kPasswordMode, "##"), Layout(), Set(Seeds(6)), Layout()}},
      {"a single-line box",
       {Set("abc", 0, "*", false), Layout(0), Insert(0, 2, "x\r\ny", false), Layout(0),
        Insert(0, 1, "  ", false), Layout(0), Delete(0, 1, 0, 99, false), Layout(0)}},
      {"many edits between two layouts",
       {Set(Seeds(30)), Layout(), Insert(3, 0, "a"), Insert(25, 1, "\r\nb\r\n"), Delete(7, 0, 9, 0),
        Insert(1, 0, "\n"), Insert(12, 2, "\r"), Insert(12, 3, "\n"), Layout()}},
      {"emptying and refilling",
       {Set("a\r\nb"), Layout(), Delete(0, 1, 0, 5), Layout(), Insert(0, 1, "xy\r\n"), Layout(),
        Delete(0, 3, 0, 5), Layout()}},
      {"breaking and mending CR LF pairs",
       {Set(Seeds(8)), Layout(), Insert(3, -1, "z"), Layout(), Insert(2, -1, "\r"), Layout(),
        Delete(5, -2, 5, -1), Layout(), Insert(5, -1, "\r\n"), Layout()}},
      {"edits at both ends",
       {Set(Seeds(4)), Layout(), Insert(0, 1, "first "), Insert(0, 1 << 20, " last"), Layout(),
        Insert(0, 1 << 20, "\r\n"), Layout(), Delete(0, 1 << 20, 4, -2), Layout(),
        Delete(0, 1, 2, 0), Layout()}},
  };
  // Holds one kit per font size, built the first time that size is used and reused afterwards.
  std::map<float, EditMeasuring> kits;
  for (const Sequence& sequence : sequences) {
    SCOPED_TRACE(sequence.name);
    UiTextModel m;
    int index = 0;
    for (const Step& s : sequence.steps) {
      SCOPED_TRACE("step " + std::to_string(++index));
      // Positions are resolved against the model as it stands before the step; kLayout steps
      // compute them too but ignore them.
      const int a = (s.line_a ? m.LineStart(s.line_a) : 0) + s.a;
      const int b = (s.line_b ? m.LineStart(s.line_b) : 0) + s.b;
      switch (s.kind) {
        case Step::kSet:
          m.SetText(s.text, s.multi_line, s.mode, s.mask);
          break;
        case Step::kInsert:
          m.InsertText(a, s.text, s.multi_line);
          break;
        case Step::kDelete:
          m.DeleteRange(a, b, s.multi_line);
          break;
        case Step::kLayout: {
          // try_emplace constructs EditMeasuring(font_size) only when no kit exists yet for that
          // size.
          EditMeasuring& kit = kits.try_emplace(s.font_size, s.font_size).first->second;
          kit.Layout(m, s.scroll_mode, s.width);
          ExpectSameAsFresh(m, kit, s);
          break;
        }
      }
    }
  }
}

}  // namespace
}  // namespace lw

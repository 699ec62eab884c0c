/*
 * Checks measuring and drawing text through Graphics with the 宋体 family. It covers families found
 * by name, CJK line widths, wrapping, character ranges, tab stops, layout sizes that cannot bound
 * anything, ellipsis trimming, hotkey prefixes, alignment and clipping. SongTi makes each test's
 * font. Render draws a string in opaque black on a fresh bitmap with anti-aliased grid-fitted
 * hinting, and Ink finds the box of the pixels it inked, so a drawing can be compared with what
 * MeasureString and MeasureCharacterRanges report. Measuring needs only a Graphics, so most tests
 * build one over a 10×10 bitmap that is never read.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "ui/core/gfx/graphics.h"

namespace lw::gfx {
namespace {

// Makes a regular 宋体 font of `size` pixels, 12 by default, and fails the calling test if the
// family is not found.
std::unique_ptr<Font> SongTi(float size = 12) {
  auto family = FontFamily::FromName(u"宋体");
  EXPECT_TRUE(family.has_value());
  return std::make_unique<Font>(*family, size, kRegular);
}

// The box of the pixels with ink (alpha above 64); all zero when there are none.
RectI Ink(const Bitmap& b) {
  // Starts inverted, with left and top at the far edges and right and bottom at zero, so the first
  // inked pixel sets all four sides. On a 300×60 bitmap whose only inked pixel is (5,7), the box
  // becomes {5,7,6,8}.
  RectI box{b.Width(), b.Height(), 0, 0};
  for (int y = 0; y < b.Height(); ++y) {
    for (int x = 0; x < b.Width(); ++x) {
      if (AlphaOf(b.GetPixel(x, y)) > 64) {
        box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
               std::max(box.bottom, y + 1)};
      }
    }
  }
  // Any inked x gives right ≥ x + 1 ≥ 1, so right is still 0 only when no pixel passed the alpha
  // test.
  return box.right == 0 ? RectI{} : box;
}

Bitmap Render(std::u16string_view text, const Font& font, const RectF& layout,
              const StringFormat& format, int w = 300, int h = 60) {
  // A fresh w×h bitmap, 300×60 by default, so the only ink Ink can find comes from this one
  // DrawString.
  Bitmap b(w, h);
  Graphics g(b);
  g.SetTextRenderingHint(TextRenderingHint::kAntiAliasGridFit);
  g.DrawString(text, font, layout, format, Brush::Solid(0xFF000000));
  return b;
}

TEST(Text, MappedFamiliesExistAndUnknownOnesDoNot) {
  // Both the CJK names and their Latin names must resolve to a family.
  for (const char16_t* name : {u"宋体", u"SimSun", u"微软雅黑", u"Microsoft YaHei"}) {
    EXPECT_TRUE(FontFamily::FromName(name).has_value());
  }
  EXPECT_TRUE(FontFamily::FromName(u"WenQuanYi Micro Hei").has_value());
  EXPECT_FALSE(FontFamily::FromName(u"No Such Family 42").has_value());
  // An empty name gives no family, just as an unknown one does.
  EXPECT_FALSE(FontFamily::FromName(u"").has_value());
}

TEST(Text, ACjkLineGrowsWithItsLength) {
  auto font = SongTi();
  EXPECT_GT(font->Height(), 12.0f);
  EXPECT_LT(font->Height(), 20.0f);
  Bitmap b(10, 10);
  Graphics g(b);
  StringFormat f;
  f.flags = kNoWrap;
  // An empty layout rectangle with kNoWrap measures the line at its natural, unwrapped width.
  float one = g.MeasureString(u"长尾词", *font, {}, f).width;
  float two = g.MeasureString(u"长尾词长尾词", *font, {}, f).width;
  EXPECT_GT(one, 30.0f);  // three 12-pixel characters
  // Doubling the text doubles the width within 2 pixels, so the width grows per character rather
  // than carrying a fixed overhead.
  EXPECT_NEAR(two, 2 * one, 2.0f);
  // Drawn, it shows ink in a CJK font of about that width.
  RectI ink = Ink(Render(u"长尾词", *font, {0, 0, 0, 0}, f));
  // Ink differs from the advance width by the glyphs' side bearings, hence the 4-pixel tolerance.
  EXPECT_NEAR(ink.width(), one, 4);
  EXPECT_GE(ink.height(), 9);
}

TEST(Text, WrappingAtAWidthGivesSeveralRows) {
  auto font = SongTi();
  Bitmap b(10, 10);
  Graphics g(b);
  StringFormat f;
  const std::u16string text = u"夏季新款连衣裙女装韩版宽松显瘦长款";
  // One range over the whole text, so the result holds a single region whose Scans are its
  // rectangles, one per wrapped row.
  f.ranges = {{0, static_cast<int>(text.size())}};
  // At roughly 12 pixels a character, about five fit in 60 pixels, so the 17 characters take well
  // over the three rows asked for.
  auto rows = g.MeasureCharacterRanges(text, *font, {0, 0, 60, 0}, f)[0].Scans();
  EXPECT_GE(rows.size(), 3u);
  for (const RectF& r : rows)
    EXPECT_LE(r.left + r.width, 60.5f);
  RectF box = g.MeasureString(text, *font, {0, 0, 60, 0}, f);
  // More than 2.5 line heights shows that the measured box covers every row, not just the first.
  EXPECT_GT(box.height, 2.5f * font->Height());
  EXPECT_LE(box.width, 60.5f);
}

TEST(Text, ARangeAcrossAWrapGivesOneRectanglePerRow) {
  auto font = SongTi();
  Bitmap b(10, 10);
  Graphics g(b);
  StringFormat f;
  // The ranges are {start 3, length 4}, which crosses the wrap, {0,1} on the first row, and {2,0},
  // which is empty. Regions come back in this same order.
  f.ranges = {{3, 4}, {0, 1}, {2, 0}};
  // Five 12-pixel characters fit in 62 pixels: characters 3..6 straddle the wrap.
  auto regions = g.MeasureCharacterRanges(u"一二三四五六七八九十", *font, {0, 0, 62, 0}, f);
  ASSERT_EQ(regions.size(), 3u);
  auto rows = regions[0].Scans();
  ASSERT_EQ(rows.size(), 2u);
  // The second row's top is more than a pixel below the first row's top.
  EXPECT_LT(rows[0].top + 1, rows[1].top);
  // Character 3 starts near 3 × 12 = 36 pixels.
  EXPECT_GT(rows[0].left, 30.0f);  // starts at the fourth character
  EXPECT_NEAR(rows[1].left, 0.0f, 0.5f);
  EXPECT_EQ(regions[1].Scans().size(), 1u);
  // A zero-length range gives an empty region.
  EXPECT_TRUE(regions[2].IsEmpty());
}

// One line, trailing spaces measured, a tab stop 1 + 8 pixels on and then every 8 pixels: the
// edit box's format.
StringFormat EightPixelTabs() {
  StringFormat f;
  // kNoWrap keeps one line, and kMeasureTrailingSpaces keeps a trailing tab or space in the
  // measured width.
  f.flags = kNoWrap | kMeasureTrailingSpaces;
  f.first_tab_offset = 1.0f;
  f.tab_stops = {8.0f};
  return f;
}

TEST(Text, ATabJumpsToTheNextEightPixelStop) {
  auto font = SongTi();
  Bitmap b(10, 10);
  Graphics g(b);
  StringFormat f = EightPixelTabs();
  // Range {2,1} is the 'b' after the tab, so its left edge is where the tab ended.
  f.ranges = {{2, 1}};
  // The first stop is at 1 + 8 = 9; then every 8 pixels.
  float after_one = g.MeasureCharacterRanges(u"a\tb", *font, {5, 0, 0, 0}, f)[0].Bounds().left;
  // The layout starts at x = 5 and the first stop is at 9, so 'b' lands at 14 whatever width 'a'
  // has below the stop.
  EXPECT_NEAR(after_one, 5 + 9, 0.5f);
  f.ranges = {{4, 1}};
  float after_three = g.MeasureCharacterRanges(u"aaa\tb", *font, {5, 0, 0, 0}, f)[0].Bounds().left;
  // Removing the layout origin and the first-tab offset leaves a multiple of 8. If "aaa" ends past
  // 17, the tab reaches 25, and stop = 25 − 1 = 24.
  float stop = after_three - 5 - 1;
  EXPECT_GT(stop, 8.5f);
  EXPECT_NEAR(std::fmod(stop, 8.0f), 0.0f, 0.5f);
}

TEST(Text, TabStopsGoOnEveryEightPixelsFarAlongALine) {
  auto font = SongTi();
  Bitmap b(10, 10);
  Graphics g(b);
  StringFormat f = EightPixelTabs();
  // Stops at 9, 17, 25, ...: the 700th at 1 + 700 × 8, far past any a short text uses.
  for (int tabs : {1, 2, 40, 700}) {
    // `tabs` tabs followed by an 'x'. Range {tabs,1} selects the 'x', whose left edge is the last
    // stop reached: 5 + 1 + 8 × tabs, so 22 for two tabs and 5606 for 700.
    const std::u16string text = std::u16string(static_cast<size_t>(tabs), u'\t') + u"x";
    f.ranges = {{tabs, 1}};
    const float x = g.MeasureCharacterRanges(text, *font, {5, 0, 0, 0}, f)[0].Bounds().left;
    EXPECT_NEAR(x, 5 + 1 + 8 * tabs, 0.5f) << tabs;
  }
  // Stops of two distances: the last one repeats.
  f.tab_stops = {8.0f, 20.0f};
  f.ranges = {{5, 1}};
  const float x = g.MeasureCharacterRanges(u"\t\t\t\t\tx", *font, {0, 0, 0, 0}, f)[0].Bounds().left;
  // With stops {8, 20}, the first tab reaches 1 + 8 = 9 and each of the four after it adds the
  // last distance, 20, giving 9 + 80 = 90.
  EXPECT_NEAR(x, 1 + 8 + 4 * 20, 0.5f);
}

TEST(Text, AWidthTooLargeOrNoNumberAtAllIsUnbounded) {
  auto font = SongTi();
  Bitmap b(10, 10);
  Graphics g(b);
  const std::u16string text = u"夏季新款连衣裙女装韩版宽松显瘦长款 a long line";
  // Both without trimming and with word-ellipsis trimming, a layout size that cannot bound the
  // text must be ignored.
  for (StringTrimming trimming : {StringTrimming::kNone, StringTrimming::kEllipsisWord}) {
    StringFormat f;
    f.trimming = trimming;
    // The all-zero layout rectangle is the reference: a single row wider than 200 pixels.
    const RectF unbounded = g.MeasureString(text, *font, {0, 0, 0, 0}, f);
    EXPECT_GT(unbounded.width, 200.0f);
    EXPECT_LT(unbounded.height, 2 * font->Height());  // one row
    // Huge, infinite, NaN and negative widths, paired with zero, huge, infinite and NaN heights,
    // must all measure exactly like the reference. That is 25 pairs for each trimming, and none
    // may wrap or trim.
    for (float w : {3e6f, 1e30f, INFINITY, NAN, -5.0f}) {
      for (float h : {0.0f, 3e6f, 1e30f, INFINITY, NAN}) {
        const RectF box = g.MeasureString(text, *font, {0, 0, w, h}, f);
        EXPECT_EQ(box.width, unbounded.width) << w << " " << h;
        EXPECT_EQ(box.height, unbounded.height) << w << " " << h;
      }
    }
  }
}

TEST(Text, EllipsisTrimmingShortensTheLine) {
  auto font = SongTi();
  const std::u16string text = u"夏季新款连衣裙女装韩版宽松";
  StringFormat plain;
  // kNoClip lets the untrimmed line draw past the 70-pixel layout width, so its ink shows the full
  // length for comparison.
  plain.flags = kNoWrap | kNoClip;
  plain.trimming = StringTrimming::kNone;
  StringFormat trimmed = plain;
  trimmed.trimming = StringTrimming::kEllipsisCharacter;
  RectI full = Ink(Render(text, *font, {0, 0, 70, 20}, plain));
  RectI cut = Ink(Render(text, *font, {0, 0, 70, 20}, trimmed));
  // Untrimmed ink runs past 100 pixels. Trimmed ink ends inside the 70-pixel box, allowing one
  // pixel of anti-aliasing, yet still spans more than 40 pixels of text and ellipsis.
  EXPECT_GT(full.right, 100);
  EXPECT_LE(cut.right, 71);
  EXPECT_GT(cut.right, 40);
}

TEST(Text, AnAmpersandPrefixUnderlinesTheNextCharacter) {
  auto font = SongTi(16);
  StringFormat show;
  show.flags = kNoWrap;
  show.hotkey_prefix = HotkeyPrefix::kShow;
  StringFormat none = show;
  none.hotkey_prefix = HotkeyPrefix::kNone;
  // Three renders at the same origin: a plain 'S', then '&S' with the prefix shown, then '&S' with
  // prefixes off, where the ampersand is drawn as text.
  RectI s = Ink(Render(u"S", *font, {10, 5, 0, 0}, none));
  RectI prefixed = Ink(Render(u"&S", *font, {10, 5, 0, 0}, show));
  RectI literal = Ink(Render(u"&S", *font, {10, 5, 0, 0}, none));
  // No "&" is drawn: the ink starts where a lone "S" starts, and is no wider than it plus
  // the underline; the underline reaches below the letter.
  EXPECT_NEAR(prefixed.left, s.left, 1);
  EXPECT_LE(prefixed.right, s.right + 2);
  EXPECT_GT(prefixed.bottom, s.bottom);
  EXPECT_GT(literal.right, s.right + 5);  // without the prefix, "&" is text
  Bitmap b(10, 10);
  Graphics g(b);
  // Measuring drops the '&' as well: the prefixed string measures as wide as 'S' within half a
  // pixel.
  EXPECT_NEAR(g.MeasureString(u"&S", *font, {}, show).width,
              g.MeasureString(u"S", *font, {}, none).width, 0.5f);
}

TEST(Text, AlignmentAndClipping) {
  auto font = SongTi();
  StringFormat centred;
  centred.flags = kNoWrap;
  centred.alignment = StringAlignment::kCenter;
  centred.line_alignment = StringAlignment::kCenter;
  // One character centred both ways in a 100×40 layout the same size as the bitmap, so its ink
  // centre falls near (50, 20).
  RectI ink = Ink(Render(u"词", *font, {0, 0, 100, 40}, centred, 100, 40));
  EXPECT_NEAR((ink.left + ink.right) / 2.0, 50, 2);
  EXPECT_NEAR((ink.top + ink.bottom) / 2.0, 20, 3);
  // Clipped to the layout rectangle unless told not to.
  StringFormat clipped;
  clipped.flags = kNoWrap;
  // Six characters need about 72 pixels, but without kNoClip the ink stops at the 30-pixel layout
  // edge.
  EXPECT_LE(Ink(Render(u"长尾词长尾词", *font, {0, 0, 30, 20}, clipped)).right, 30);
}

}  // namespace
}  // namespace lw::gfx

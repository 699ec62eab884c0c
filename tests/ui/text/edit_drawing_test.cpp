// What the edit box draws: the selection band, masks in password mode, wrapping and the
// scroll bars by scroll mode, the view following the caret, and the blinking caret drawn on the
// host's frame and taken off it again.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/ui/controls/controls_fixture.h"
#include "tests/ui/text/edit_fixture.h"
#include "ui/core/draw_helpers.h"

namespace lw::test {
namespace {

using EditDrawingTest = EditTest;

bool Near(gfx::Argb a, gfx::Argb b, int tolerance = 3) {
  return std::abs(int(gfx::AlphaOf(a)) - int(gfx::AlphaOf(b))) <= tolerance &&
         std::abs(int(gfx::RedOf(a)) - int(gfx::RedOf(b))) <= tolerance &&
         std::abs(int(gfx::GreenOf(a)) - int(gfx::GreenOf(b))) <= tolerance &&
         std::abs(int(gfx::BlueOf(a)) - int(gfx::BlueOf(b))) <= tolerance;
}

// The box's own image, as the host composes it.
gfx::Bitmap ImageOf(UiEdit& e) {
  return e.OnHostThread([&] { return e.Image(); });
}

TEST_F(EditDrawingTest, SelectedTextIsWhiteOnTheBlueBand) {
  UiEdit& e = Make();
  e.Text("abc\r\nxyz");
  const gfx::Bitmap plain = ImageOf(e);
  EXPECT_FALSE(InkBox(plain, [](gfx::Argb c) { return Near(c, UiEdit::kSelectionColor); }));
  // The second line: on the first the text rect's clip cuts the band's top off.
  Press(ws::VK_DOWN);
  Press(ws::VK_HOME);
  With(ws::VK_SHIFT, ws::VK_END);
  const gfx::Bitmap selected = ImageOf(e);
  auto band = InkBox(selected, [](gfx::Argb c) { return Near(c, UiEdit::kSelectionColor); });
  ASSERT_TRUE(band.has_value());
  // Over the second line only, reaching 2 pixels above its box.
  const RectF text = e.TextRect();
  const int line_top = int(text.top) + e.LineHeight();
  EXPECT_EQ(band->top, line_top - 2);
  EXPECT_LT(band->bottom, line_top + e.LineHeight() + 4);
  EXPECT_GT(band->width(), 15);
  // White text inside the band, none outside it.
  auto white = InkBox(selected, [](gfx::Argb c) {
    return gfx::AlphaOf(c) > 200 && gfx::RedOf(c) > 200 && gfx::GreenOf(c) > 200 &&
           gfx::BlueOf(c) > 200;
  });
  ASSERT_TRUE(white.has_value());
  EXPECT_GE(white->left, band->left);
  EXPECT_LE(white->right, band->right);
  // A selection made leftwards covers the same pixels.
  Press(ws::VK_END);
  With(ws::VK_SHIFT, ws::VK_HOME);
  auto leftwards = InkBox(ImageOf(e), [](gfx::Argb c) { return Near(c, UiEdit::kSelectionColor); });
  EXPECT_EQ(leftwards, band);
}

TEST_F(EditDrawingTest, APasswordIsDrawnAsOneMaskPerCharacter) {
  UiEdit& masked = Make(SingleLine(edit::kPassword));
  masked.Text(Gbk("你好吗"));
  const gfx::Bitmap three_masks = ImageOf(masked);
  UiEdit& plain = Make(SingleLine());
  plain.Text("***");
  const gfx::Bitmap stars = ImageOf(plain);
  for (int y = 0; y < stars.Height(); ++y) {
    for (int x = 0; x < stars.Width(); ++x) {
      ASSERT_EQ(three_masks.GetPixel(x, y), stars.GetPixel(x, y)) << x << ", " << y;
    }
  }
  plain.Text("****");
  EXPECT_NE(InkBox(ImageOf(plain), DarkInk), InkBox(three_masks, DarkInk));
}

TEST_F(EditDrawingTest, ScrollModeTwoWrapsAtTheTextWidthBesideTheVerticalBar) {
  const std::string long_line = Gbk("夏季新款连衣裙女装韩版宽松显瘦长款碎花雪纺裙");
  UiEdit& wrapping = Make(MultiLine(2));
  wrapping.Text(long_line);
  EXPECT_EQ(wrapping.TextRect().width, kWidth - 4 - 10);
  EXPECT_GT(wrapping.TotalHeight(), 2 * wrapping.LineHeight());
  EXPECT_EQ(wrapping.VerticalBar().Visible(), 1);
  EXPECT_EQ(wrapping.HorizontalBar().Visible(), 0);
  EXPECT_EQ(wrapping.VerticalBar().Rect().left, kLeft + 2 + kWidth - 4 - 10);
  // Scroll mode 3: never wrapped, both bars.
  UiEdit& scrolling = Make(MultiLine(3));
  scrolling.Text(long_line);
  EXPECT_EQ(scrolling.TotalHeight(), scrolling.LineHeight());
  EXPECT_EQ(scrolling.VerticalBar().Visible(), 1);
  EXPECT_EQ(scrolling.HorizontalBar().Visible(), 1);
  EXPECT_GT(scrolling.HorizontalBar().Maximum(), 100);
  // The caret at the end scrolls the view sideways.
  Press(ws::VK_END);
  EXPECT_LT(scrolling.HorizontalOffset(), -100);
  EXPECT_EQ(scrolling.HorizontalBar().Position(), -scrolling.HorizontalOffset());
}

TEST_F(EditDrawingTest, SettingTheTextWithTheCaretToEndFlagShowsTheLastLine) {
  UiEdit& e = Make();
  std::string text;
  for (int i = 1; i <= 30; ++i)
    text += "seed " + std::to_string(i) + (i < 30 ? "\r\n" : "");
  e.Text(text, 1);
  EXPECT_EQ(e.CurrentSelection(), Sel(30, 7, 30, 7));
  EXPECT_EQ(e.VerticalOffset(), static_cast<int>(-(e.TotalHeight() - e.TextRect().height)));
  EXPECT_GT(e.FirstVisibleLine(), 20);
  // Drawn where it says: "seed 30" is in the image, the first lines are not.
  const RectF caret = e.CaretRect();
  EXPECT_GT(caret.top, 0);
  EXPECT_LT(caret.top + caret.height, e.TextRect().top + e.TextRect().height + 1);
  e.Text(text);
  EXPECT_EQ(e.CurrentSelection(), Sel(1, 0, 1, 0));
  EXPECT_EQ(e.VerticalOffset(), 0);
  EXPECT_EQ(e.FirstVisibleLine(), 1);
}

TEST_F(EditDrawingTest, ASingleLineBoxScrollsBackAFifthOfItsWidthFurther) {
  UiEdit& e = Make(SingleLine(), {kLeft, kTop, 80, 24});
  e.Text("the quick brown fox jumps over the lazy dog");
  Press(ws::VK_END);
  ASSERT_LT(e.HorizontalOffset(), -100);
  const RectF text = e.TextRect();
  bool scrolled = false;
  for (int steps = 0; steps < 60 && !scrolled; ++steps) {
    const int before = e.HorizontalOffset();
    Press(ws::VK_LEFT);
    scrolled = e.HorizontalOffset() != before;  // the caret went past the left edge
  }
  ASSERT_TRUE(scrolled);
  EXPECT_LT(e.HorizontalOffset(), -20);
  EXPECT_NEAR(e.CaretRect().left, text.left + text.width / 5, 1.5f);
}

// The pixels of the window at the caret's column.
std::vector<gfx::Argb> CaretColumn(const gfx::Bitmap& shown, const RectI& at) {
  std::vector<gfx::Argb> c;
  for (int y = at.top; y < at.bottom; ++y)
    c.push_back(shown.GetPixel(at.left, y));
  return c;
}

TEST_F(EditDrawingTest, TheCaretBlinksOnTheHostsFrameAndItsPixelsComeBack) {
  UiEdit& e = Make();
  e.Text("blink blink");
  auto press_at = [&](PointF p) {
    ws::headless::ClickIn(window_, int(p.x), int(p.y));
    Pump();
    const RectF caret = e.CaretRect();
    const int x = int(kLeft + caret.left), top = int(kTop + caret.top);
    return RectI{x, top, x + 1, top + int(caret.height)};
  };
  auto blink = [&] {
    backend_->AdvanceTime(UiEdit::kBlinkMs);
    Pump();
  };
  const RectI at = press_at(PointOf(1, 2));  // shows the caret, keeping the pixels under it
  EXPECT_EQ(at.height(), e.LineHeight() + 1);
  // The system caret follows, for the input method's windows.
  EXPECT_EQ(ws::GetCaretPos(), (ws::PointI{at.left, at.top}));
  const std::vector<gfx::Argb> with_caret = CaretColumn(Shown(), at);
  EXPECT_TRUE(DarkInk(with_caret[at.height() / 2]));
  blink();
  const std::vector<gfx::Argb> without = CaretColumn(Shown(), at);
  EXPECT_NE(without, with_caret);
  // What is left is what the host composes there: the box's image has no caret.
  host_->RedrawRect(FromSystemRect(at), true);
  EXPECT_EQ(CaretColumn(Shown(), at), without);
  blink();
  EXPECT_EQ(CaretColumn(Shown(), at), with_caret);
  // A press and its release both show the caret: the second keeps what lay under the first.
  const RectI again = press_at(PointOf(1, 5));
  ASSERT_NE(again, at);
  blink();
  const std::vector<gfx::Argb> left = CaretColumn(Shown(), again);
  host_->RedrawRect(FromSystemRect(again), true);
  EXPECT_EQ(CaretColumn(Shown(), again), left);
  EXPECT_FALSE(DarkInk(left[again.height() / 2]));
}

TEST_F(EditDrawingTest, EndPutsTheCaretBehindTheGlyphsOfAPastedEuroSignAndLetter) {
  UiEdit& e = Make();
  backend_->SetForeignClipboard("€a");
  With(ws::VK_CONTROL, 'V');
  Press(ws::VK_HOME);
  Press(ws::VK_END);
  // The glyphs, in the box's own image (which has no caret).
  const RectF t = e.TextRect();
  const auto ink =
      InkBox(ImageOf(e), DarkInk, RectI{int(t.left), int(t.top), int(t.right()), int(t.bottom())});
  ASSERT_TRUE(ink.has_value());
  // The caret on the screen: dark, at or right of the last glyph's right edge.
  const RectF caret = e.CaretRect();
  const int x = int(kLeft + caret.left), top = int(kTop + caret.top);
  const std::vector<gfx::Argb> column =
      CaretColumn(Shown(), RectI{x, top, x + 1, top + int(caret.height)});
  EXPECT_TRUE(DarkInk(column[column.size() / 2]));
  EXPECT_GE(int(caret.left), ink->right - 1);
  // One step left it stands between the two glyphs.
  Press(ws::VK_LEFT);
  EXPECT_GT(int(e.CaretRect().left), ink->left + 1);
  EXPECT_LT(int(e.CaretRect().left), ink->right - 2);
}

TEST_F(EditDrawingTest, TheCaretIsNotDrawnWhileScrolledOutOfView) {
  UiEdit& e = Make();
  std::string text;
  for (int i = 0; i < 40; ++i)
    text += "row\r\n";
  e.Text(text);
  ClickAt(kLeft + 10, kTop + 10);  // line 1
  for (int i = 0; i < 3; ++i)
    ws::headless::Wheel(100, 100, -120);
  Pump();
  ASSERT_LT(e.CaretRect().top, 0);
  backend_->RecordFrames(window_, true);
  for (int i = 0; i < 4; ++i) {
    backend_->AdvanceTime(UiEdit::kBlinkMs);
    Pump();
  }
  EXPECT_TRUE(backend_->RecordedFrames(window_).empty());
}

TEST_F(EditDrawingTest, AnEmptyLineShowsTheCaretAtItsLeftEnd) {
  UiEdit& e = Make();
  e.Text("abc\r\n\r\nx");
  Press(ws::VK_DOWN);
  const RectF caret = e.CaretRect();
  EXPECT_NEAR(caret.left, e.TextRect().left + 1, 1.01f);
  EXPECT_EQ(caret.height, e.LineHeight() + 1);
  EXPECT_EQ(caret.width, 1);
}

}  // namespace
}  // namespace lw::test

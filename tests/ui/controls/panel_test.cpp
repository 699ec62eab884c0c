// The panel: where its caption goes, the gap it leaves in the border, the frame styles, and
// the controls inside it.
#include "base/codepage.h"
#include "tests/ui/controls/controls_fixture.h"
#include "ui/controls/ui_label.h"
#include "ui/controls/ui_panel.h"

namespace lw::test {
namespace {

// The alpha is 254, not 255; Red still accepts it, since it asks only for alpha above 200.
constexpr gfx::Argb kRed = 0xFEFF0000;

// Blue is never looked at, and the thresholds accept colours near kRed as well as kRed itself.
bool Red(gfx::Argb c) {
  return gfx::AlphaOf(c) > 200 && gfx::RedOf(c) > 200 && gfx::GreenOf(c) < 60;
}

TEST(PanelLayout, TheCaptionSitsLeftCentredOrRight) {
  struct Case {
    const char* what;
    int alignment;
    RectF expected;
  };
  // A caption 40 × 14 in a 200-pixel panel, whose frame is 198 wide.
  const Case cases[] = {
      {"left", 0, {8, 2, 39, 14}},
      {"centred: (198 - 14 - 40) / 2 + 8", 1, {80, 2, 39, 14}},
      {"right", 2, {150, 2, 39, 14}},
      {"any other value is right", 5, {150, 2, 39, 14}},
  };
  // Each expected width is one less than the caption's (39 for 40), and the top is 2. The
  // right-hand left edge is 150 = 198 − 40 − 8, mirroring the left case's 8.
  for (const Case& c : cases) {
    EXPECT_EQ(UiPanel::CaptionRectangle(198, 40, 14, c.alignment), c.expected) << c.what;
  }
  // (198 − 14 − 41) / 2 + 8 = 71.5 + 8 = 79.5.
  EXPECT_EQ(UiPanel::CaptionRectangle(198, 41, 14, 1).left, 79);  // 79.5, truncated
}

class PanelTest : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    AttachPlain(255);
  }
  // The top row of the border of `panel`: where it is red.
  static std::vector<bool> TopBorder(UiPanel& panel) {
    // The border's top line runs through the middle of the caption. With no caption the height is
    // 0, so the row is 1, the frame's top edge.
    const int row = static_cast<int>(panel.CaptionHeight() / 2) + 1;
    std::vector<bool> red;
    for (int x = 0; x < panel.Image().Width(); ++x)
      red.push_back(Red(panel.Image().GetPixel(x, row)));
    return red;
  }
};

TEST_F(PanelTest, ACentredCaptionInterruptsTheBorderWhereItStands) {
  Control<UiPanel> panel;
  panel.CreatePanel(window_, 20, 40, 200, 100, Utf8ToGbk("设置"),
                    {.caption_alignment = 1, .border_color = kRed, .rounded = 0});
  const int cw = panel.CaptionWidth();
  ASSERT_GT(cw, 10);
  ASSERT_GT(panel.CaptionHeight(), 8);
  // Worked out the same way as CaptionRectangle's centred case, in float and then cut to an int.
  const int left = static_cast<int>((198.0f - 14 - cw) / 2 + 8);
  std::vector<bool> red = TopBorder(panel);
  for (int x = 1; x <= 198; ++x) {
    // The gap spans cw − 1 pixels, as the caption rectangle is one narrower than the caption.
    const bool in_gap = x >= left && x < left + cw - 1;
    EXPECT_EQ(red[x], !in_gap) << "x " << x << ", gap from " << left;
  }
  // The caption is drawn in the gap.
  std::optional<RectI> ink = InkBox(panel.Image(), DarkInk);
  ASSERT_TRUE(ink);
  EXPECT_GE(ink->left, left);
  // The ink may run up to 5 pixels past the gap's measured width.
  EXPECT_LE(ink->right, left + cw + 5);
  EXPECT_GE(ink->top, 2);
}

TEST_F(PanelTest, WithoutACaptionTheBorderHasNoGapAndStartsAtOneOne) {
  Control<UiPanel> panel;
  panel.CreatePanel(window_, 20, 40, 200, 100, "", {.border_color = kRed, .rounded = 0});
  EXPECT_EQ(panel.CaptionHeight(), 0);
  std::vector<bool> red = TopBorder(panel);
  for (int x = 1; x <= 198; ++x)
    EXPECT_TRUE(red[x]) << x;
  // A 200-wide panel's frame covers columns 1 to 198, so columns 0 and 199 stay outside it.
  EXPECT_FALSE(red[0]);
  EXPECT_FALSE(red[199]);
  for (int y = 1; y <= 98; ++y) {
    EXPECT_TRUE(Red(panel.Image().GetPixel(1, y))) << y;
    EXPECT_TRUE(Red(panel.Image().GetPixel(198, y))) << y;
  }
  // Nothing is drawn on row 0, above the frame.
  for (int x = 0; x < 200; ++x)
    EXPECT_EQ(gfx::AlphaOf(panel.Image().GetPixel(x, 0)), 0) << x;
  // A caption set later opens the gap.
  panel.SetCaption("Options");
  EXPECT_GT(panel.CaptionHeight(), 0);
  red = TopBorder(panel);
  // Column 12 lies inside the gap of a left-aligned caption starting at 8. Column 190 lies past
  // the end of that caption.
  EXPECT_FALSE(red[12]);
  EXPECT_TRUE(red[190]);
}

TEST_F(PanelTest, ASquareBorderOfColour2IsTheRaisedFrame) {
  Control<UiPanel> raised, plain;
  raised.CreatePanel(window_, 20, 40, 100, 60, "", {.border_color = 2, .rounded = 0});
  plain.CreatePanel(window_, 140, 40, 100, 60, "", {.rounded = 0});
  // Frame (1, 1, 98, 58): dark at the bottom and right, light at the top and left.
  const gfx::Bitmap& r = raised.Image();
  // In a 100 × 60 panel the frame's bottom row is y 58 and its right column is x 98.
  const gfx::Argb bottom = r.GetPixel(50, 58), right = r.GetPixel(98, 30);
  EXPECT_NEAR(gfx::AlphaOf(bottom), 168, 3);
  EXPECT_NEAR(gfx::AlphaOf(right), 168, 3);
  EXPECT_EQ(bottom & 0xFFFFFF, 0u);
  int light = 0;
  // The light edge may land on row 0 or row 1; either one passes.
  for (int y : {0, 1})
    light += gfx::AlphaOf(r.GetPixel(50, y)) > 0 && gfx::RedOf(r.GetPixel(50, y)) > 200;
  EXPECT_GT(light, 0);
  // The default border is black at alpha 80 on every side.
  const gfx::Bitmap& p = plain.Image();
  for (auto [x, y] : {std::pair{50, 1}, {1, 30}, {50, 58}, {98, 30}}) {
    EXPECT_NEAR(gfx::AlphaOf(p.GetPixel(x, y)), 80, 3) << x << "," << y;
    EXPECT_EQ(p.GetPixel(x, y) & 0xFFFFFF, 0u) << x << "," << y;
  }
}

TEST_F(PanelTest, ARoundedPanelFillsAndOutlinesItsRoundedFrame) {
  Control<UiPanel> panel;
  panel.CreatePanel(window_, 20, 40, 100, 60, "",
                    {.background_color = 0xFF0000FF, .border_color = kRed});
  EXPECT_EQ(panel.Image().GetPixel(50, 30), 0xFF0000FFu);
  EXPECT_TRUE(Red(panel.Image().GetPixel(50, 1)));
  EXPECT_LT(gfx::AlphaOf(panel.Image().GetPixel(1, 1)), 40);  // the corner is cut
}

TEST_F(PanelTest, ControlsInsideAPanelMoveWithIt) {
  Control<UiPanel> panel;
  panel.CreatePanel(window_, 20, 40, 200, 100, "Group");
  Control<UiLabel> inside;
  inside.CreateLabel(panel.Handle(), 30, 60, 80, 20, "inside");
  EXPECT_EQ(inside.Parent(), panel.Handle());
  // The panel moves from (20, 40) to (30, 45), so the label moves by (10, 5), from (30, 60) to
  // (40, 65).
  panel.Move(30.0f, 45.0f);
  EXPECT_EQ(inside.CurrentRect(), (RectF{40, 65, 80, 20}));
}

}  // namespace
}  // namespace lw::test

// The label: where its text goes, when it repaints, its transitions, automatic contrast and
// the glow, checked on its pixels.
#include "base/codepage.h"
#include "tests/ui/controls/controls_fixture.h"
#include "ui/controls/text_effects.h"
#include "ui/controls/ui_label.h"
#include "ui/core/draw_helpers.h"

namespace lw::test {
namespace {

using NotingLabel = Noting<UiLabel>;

// Each case calls the static TextRectangle with a measured height of 12 and a font height of 14
// and compares the whole rectangle. For 40 high and bottom-aligned, the inner height is 36, so the
// top is 2 + 36 − 12 − 2 = 24. An alignment of 7 falls back to centring. With wrapping, the top
// stays at 2 and the height becomes 40 + 14 + 3 = 57.
TEST(LabelLayout, TheTextRectangleFollowsTheVerticalAlignment) {
  struct Case {
    const char* what;
    RectF paint;
    int alignment;
    bool wrap;
    RectF expected;
  };
  // Measured height 12, font height 14. The inner rectangle is 2 in from each side.
  const Case cases[] = {
      {"20 high, centred: 2 + (16 - 12) / 2", {0, 0, 100, 20}, 1, false, {2, 4, 96, 12}},
      {"40 high, top: 2 further in", {0, 0, 100, 40}, 0, false, {2, 4, 96, 12}},
      {"40 high, centred", {0, 0, 100, 40}, 1, false, {2, 14, 96, 12}},
      {"40 high, bottom: 2 further in", {0, 0, 100, 40}, 2, false, {2, 24, 96, 12}},
      {"any other value centres", {0, 0, 100, 40}, 7, false, {2, 14, 96, 12}},
      {"wrapped: the label's height, a line and 3", {0, 0, 100, 40}, 1, true, {2, 2, 96, 57}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UiLabel::TextRectangle(c.paint, c.alignment, c.wrap, 12, 14), c.expected) << c.what;
  }
}

// Three labels of the same text and size sit 100 pixels apart, with alignments 0, 1 and 2. The ink
// of each is read from its own image, so the positions are relative to the label and can be
// compared directly.
TEST_F(HostTest, ALabelsTextMovesWithItsVerticalAlignment) {
  AttachPlain(255);
  std::vector<std::unique_ptr<Control<UiLabel>>> labels;
  std::vector<RectI> ink;
  for (int alignment : {0, 1, 2}) {
    auto label = std::make_unique<Control<UiLabel>>();
    // The test stops if creation returns 0, since every later step reads this label.
    ASSERT_NE(label->CreateLabel(window_, 20 + 100 * alignment, 40, 90, 60, "Ag"), 0u);
    label->VerticalAlignment(alignment);
    std::optional<RectI> box = InkBox(label->Image(), Drawn);
    ASSERT_TRUE(box) << alignment;
    ink.push_back(*box);
    labels.push_back(std::move(label));
  }
  // All three labels share this height because their text and font are the same. The bounds keep
  // the text well inside the inner height of 56, so each shift is positive.
  const int h = labels[0]->MeasuredHeight();
  ASSERT_GT(h, 8);
  ASSERT_LT(h, 40);
  // Text rectangles at 4, 2 + (56 - h) / 2 and 2 + 56 - h - 2, truncated: the same text
  // shifts by as much.
  EXPECT_EQ(ink[1].top - ink[0].top, static_cast<int>(2 + (56.0f - h) / 2) - 4);
  // Bottom alignment puts the text at 2 + 56 − h − 2 = 56 − h, against 4 for the top. With h = 16,
  // the shift is 36, and the centred label moves 2 + 20 − 4 = 18.
  EXPECT_EQ(ink[2].top - ink[0].top, (56 - h) - 4);
  // Alignment moves the text only vertically, so the left edge of the ink stays the same.
  EXPECT_EQ(ink[1].left, ink[0].left);
}

TEST_F(HostTest, ALabelWithoutFontArgumentsSharesTheDefaultFont) {
  AttachPlain();
  Control<UiLabel> shared, own;
  shared.CreateLabel(window_, 10, 40, 100, 20, "a");
  own.CreateLabel(window_, 10, 70, 100, 20, "b", {.text = {.font_size = 20.0f}});
  EXPECT_EQ(shared.Font(), DefaultFont());
  // Deleting the font of a label that uses the shared default leaves it on the default font rather
  // than without one.
  shared.DeleteFont();
  EXPECT_EQ(shared.Font(), DefaultFont());
  ASSERT_NE(own.Font(), nullptr);
  // Any font argument gives the label a font object of its own, distinct from the shared default.
  EXPECT_NE(own.Font(), DefaultFont());
  EXPECT_EQ(own.FontSize(), 20.0f);
  EXPECT_EQ(own.FontName(), shared.FontName());  // the default font's family
  const int before = own.MeasuredHeight();
  own.FontSize(40.0f);  // measured again
  EXPECT_GT(own.MeasuredHeight(), before);
  // Changing the family keeps the label's own font and its size, as the next two checks show.
  own.FontName(Utf8ToGbk("微软雅黑"));
  EXPECT_EQ(own.FontName(), Utf8ToGbk("微软雅黑"));
  EXPECT_EQ(own.FontSize(), 40.0f);  // the size stays
}

TEST_F(HostTest, SettingTheSameTextDoesNothingUnlessATransitionIsAsked) {
  AttachPlain(255);
  Control<NotingLabel> label;
  label.CreateLabel(window_, 20, 40, 150, 24, Utf8ToGbk("运行状态："));
  // Pumping first lets the creation paint finish, so that clearing the codes and reading the
  // present count give a clean baseline.
  Pump();
  label.codes.clear();
  const int presents = backend_->PresentCount(window_);
  // Both the GBK setter and the wide setter return the current text. Given the text already shown,
  // neither one redraws nor presents anything.
  EXPECT_EQ(label.SetText(Utf8ToGbk("运行状态：")), Utf8ToGbk("运行状态："));
  EXPECT_EQ(label.SetTextWide(u"运行状态："), u"运行状态：");
  Pump();
  EXPECT_EQ(label.Count(ev::kRedraw), 0);
  EXPECT_EQ(backend_->PresentCount(window_), presents);
  // The same text with a transition style repaints, over 5 frames of 60 ms.
  label.SetText(Utf8ToGbk("运行状态："), 0);
  EXPECT_EQ(label.Count(ev::kRedraw), 1);
  EXPECT_EQ(label.Count(ev::kTransitionStarted), 1);
  EXPECT_EQ(label.Transition(), 5);
  EXPECT_EQ(label.TransitionInterval(), 60);
  // Asked for no text, it only answers.
  EXPECT_EQ(label.SetText(), Utf8ToGbk("运行状态："));
  // Still 1: the call without arguments added no redraw.
  EXPECT_EQ(label.Count(ev::kRedraw), 1);
}

TEST_F(HostTest, AfterItsTransitionFinishesAPlainTextChangeShowsAtOnce) {
  AttachPlain(255);
  Control<NotingLabel> label;
  // Opaque black text makes every ink pixel count as drawn in the comparisons below.
  label.CreateLabel(window_, 20, 40, 150, 24, "first", {.text = {.text_color = 0xFF000000}});
  Pump();
  label.SetText("second", 3, 4, 30);  // slides in from the left over 4 frames of 30 ms
  EXPECT_EQ(label.TransitionStyle(), 3);
  EXPECT_EQ(label.Transition(), 4);
  // Each 30 ms step advances the transition frame by one, so frames 1 to 3 are seen before the
  // last step.
  for (int f = 1; f <= 3; ++f) {
    backend_->AdvanceTime(30);
    Pump();
    EXPECT_EQ(label.TransitionFrame(), f);
  }
  // The fourth step reaches the frame count of 4 and ends the transition. Transition and interval
  // fall back to 0, which is what lets the next plain change skip animating.
  backend_->AdvanceTime(30);
  Pump();
  EXPECT_EQ(label.Count(ev::kTransitionFinished), 1);
  EXPECT_EQ(label.Transition(), 0);
  EXPECT_EQ(label.TransitionInterval(), 0);
  const gfx::Bitmap second = Shown();

  // A plain change now: painted and presented without a transition or waiting.
  label.SetText("third");
  Pump();
  // Still 1: the plain change started no transition of its own.
  EXPECT_EQ(label.Count(ev::kTransitionStarted), 1);
  const gfx::Bitmap third = Shown();
  // The presented window is searched only within the label's rectangle at (20, 40). Subtracting
  // the label's x of 20 must give the same ink columns as its own image, so the screen shows the
  // label's current image in its place.
  std::optional<RectI> shown = InkBox(third, Drawn, RectI{20, 40, 170, 64});
  std::optional<RectI> own = InkBox(label.Image(), Drawn);
  ASSERT_TRUE(shown && own);
  EXPECT_EQ(shown->left - 20, own->left);
  EXPECT_EQ(shown->right - 20, own->right);
  // More than 10 pixels in the label's area differ after a single pump, so the new text was
  // presented at once.
  int changed = 0;
  for (int y = 40; y < 64; ++y)
    for (int x = 20; x < 170; ++x)
      changed += second.GetPixel(x, y) != third.GetPixel(x, y);
  EXPECT_GT(changed, 10);
}

// A background picture as large as the window, light but for dark squares around `dark` of
// the nine points a label at (100, 100, 100, 50) samples: x 120, 150, 180 and y 110, 125, 140.
std::vector<uint8_t> SampledBackground(const std::vector<int>& dark) {
  return BmpFile(414, 326, [&](int x, int y) -> uint32_t {
    for (int i : dark) {
      // Sample i sits in column i % 3 and row i / 3. For example, i = 5 gives (120 + 60, 110 + 15)
      // = (180, 125). Each dark square covers 5 × 5 pixels around its point.
      const int px = 100 + 20 + 30 * (i % 3), py = 100 + 10 + 15 * (i / 3);
      if (std::abs(x - px) <= 2 && std::abs(y - py) <= 2) return 0x101010;
    }
    return 0xE0E0E0;
  });
}

TEST_F(HostTest, AutomaticContrastTurnsWhiteOverMoreThanFourDarkSamples) {
  AttachParams p;
  p.frame_flags = 0;
  p.opacity = 255;
  Attach(p);
  Control<UiLabel> label;
  label.CreateLabel(window_, 100, 100, 100, 50, Utf8ToGbk("田田田"), {.auto_contrast = 1});
  struct Case {
    const char* what;
    std::vector<int> dark;
    bool white;
  };
  // The threshold lies between four and five dark samples out of nine, whatever their arrangement.
  // Four corners stay with dark text, while the corners plus the middle turn it white.
  const Case cases[] = {
      {"none", {}, false},
      {"4: the corners", {0, 2, 6, 8}, false},
      {"4: a row and one", {0, 1, 2, 4}, false},
      {"5: the corners and the middle", {0, 2, 4, 6, 8}, true},
      {"5: the first five", {0, 1, 2, 3, 4}, true},
      {"all nine", {0, 1, 2, 3, 4, 5, 6, 7, 8}, true},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> picture = SampledBackground(c.dark);
    // The picture is rendered as the host's background before BackgroundIsDark samples it at the
    // label's current rectangle.
    host_->RenderBackground(std::span<const uint8_t>(picture));
    EXPECT_EQ(BackgroundIsDark(host_.get(), label.CurrentRect()), c.white) << c.what;
    // The text itself: the colour of its best covered pixel, at the text colour's alpha.
    const gfx::Bitmap& image = label.Image();
    // The pixel with the highest alpha stands for the text colour as drawn.
    gfx::Argb ink = 0;
    for (int y = 0; y < image.Height(); ++y)
      for (int x = 0; x < image.Width(); ++x)
        if (gfx::AlphaOf(image.GetPixel(x, y)) > gfx::AlphaOf(ink)) ink = image.GetPixel(x, y);
    EXPECT_GT(gfx::AlphaOf(ink), 150) << c.what;
    // Auto contrast changes only the colour channels and keeps the text colour's alpha, so the
    // best covered pixel stays within these bounds in every case.
    EXPECT_LE(gfx::AlphaOf(ink), 211) << c.what;
    EXPECT_EQ(gfx::RedOf(ink) > 200, c.white) << c.what;
    EXPECT_EQ(gfx::RedOf(ink) < 55, !c.white) << c.what;
  }
  EXPECT_EQ(label.TextColor(), kDefaultTextColor);  // the setting is kept
}

// Each colour gets a fresh host with no picture. 0xC0C0C0 reads as light but 0xBFBFBF, one step
// lower, as dark. ContrastColor keeps the given alpha of 0x80 and replaces the colour with white
// or black.
TEST_F(HostTest, WithoutABackgroundPictureTheBackgroundColourDecidesTheContrast) {
  for (auto [color, dark] : {std::pair{0x202020u, true}, {0xC0C0C0u, false}, {0xBFBFBFu, true}}) {
    AttachParams p;
    p.frame_flags = 0;
    p.background_color = color;
    Attach(p);
    EXPECT_EQ(ContrastColor(host_.get(), {10, 10, 50, 20}, 0x80123456),
              dark ? 0x80FFFFFFu : 0x80000000u)
        << std::hex << color;
    // The host is released before the next case attaches a new one.
    host_.reset();
  }
}

TEST(TextEffects, DarkTextGetsAWhiteShadeOfAlpha85AndLightTextABlackOneOf75) {
  struct Case {
    gfx::Argb text, glow, expected;
  };
  // A glow of 0 means the shade is derived from the text's luminance, while any other glow is
  // returned unchanged. A luminance of 191 counts as dark and 192 as light, and an alpha as low as
  // 0x10 does not change the result.
  const Case cases[] = {
      {0xD2000000, 0, 0x55FFFFFF},  // the usual text colour
      {0xFFBFBFBF, 0, 0x55FFFFFF},  // luminance just below 192
      {0xFFC0C0C0, 0, 0x4B000000},  // 192: light
      {0x10FFFFFF, 0, 0x4B000000},  // the alpha does not count
      {0xD2000000, 0x80FF0000, 0x80FF0000},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EffectColor(c.text, c.glow), c.expected) << std::hex << c.text;
  }
  // Argb puts the alpha in the top byte, so 85 becomes 0x55.
  EXPECT_EQ(Argb(0xFFFFFF, 85), 0x55FFFFFFu);
}

TEST_F(HostTest, AGlowOnDarkTextIsTheSameAsAWhiteGlowOfAlpha85) {
  AttachPlain(255);
  // The labels stack 30 pixels apart with the same text, size and dimensions. Only the effect and
  // the glow colour differ, so their images can be compared pixel by pixel.
  auto make = [&](int effect, gfx::Argb glow, int top) {
    auto label = std::make_unique<Control<UiLabel>>();
    label->CreateLabel(window_, 20, top, 120, 28, Utf8ToGbk("霁桐软件"),
                       {.text = {.font_size = 16.0f, .text_effect = effect, .glow_color = glow}});
    return label;
  };
  auto derived = make(effect::kGlow, 0, 30);
  auto white85 = make(effect::kGlow, 0x55FFFFFF, 60);
  auto white86 = make(effect::kGlow, 0x56FFFFFF, 90);
  auto outline = make(effect::kOutline, 0, 120);
  auto plain = make(0, 0, 150);
  auto same = [](const gfx::Bitmap& a, const gfx::Bitmap& b) {
    for (int y = 0; y < a.Height(); ++y)
      for (int x = 0; x < a.Width(); ++x)
        if (a.GetPixel(x, y) != b.GetPixel(x, y)) return false;
    return true;
  };
  // Default dark text with a glow of 0 matches an explicit 0x55FFFFFF, while 0x56FFFFFF, one alpha
  // step more, differs. The derived alpha is therefore exactly 85.
  EXPECT_TRUE(same(derived->Image(), white85->Image()));
  EXPECT_FALSE(same(derived->Image(), white86->Image()));
  EXPECT_FALSE(same(derived->Image(), outline->Image()));
  // Around the text, where the plain label has nothing, the glow is white and translucent.
  const gfx::Bitmap& glow = derived->Image();
  const gfx::Bitmap& bare = plain->Image();
  int halo = 0, strongest = 0;
  for (int y = 0; y < glow.Height(); ++y) {
    for (int x = 0; x < glow.Width(); ++x) {
      // Pixels the plain label inks are skipped, and so are faint glow pixels below alpha 8,
      // leaving only the halo.
      if (gfx::AlphaOf(bare.GetPixel(x, y)) != 0 || gfx::AlphaOf(glow.GetPixel(x, y)) < 8) continue;
      ++halo;
      EXPECT_GT(gfx::RedOf(glow.GetPixel(x, y)), 200) << x << "," << y;
      strongest = std::max(strongest, int(gfx::AlphaOf(glow.GetPixel(x, y))));
    }
  }
  // More than 20 such pixels show that the halo really surrounds the text.
  EXPECT_GT(halo, 20);
  EXPECT_LT(strongest, 200);  // translucent even where the five copies overlap
}

TEST_F(HostTest, AnEmptyLabelDrawsOnlyItsFrameAndGradient) {
  AttachPlain(255);
  Control<UiLabel> cover;
  cover.CreateLabel(window_, 10, 30, 60, 40, "");
  EXPECT_FALSE(InkBox(cover.Image(), Drawn));  // the main window's cover label: nothing
  Control<UiLabel> framed;
  framed.CreateLabel(window_, 100, 30, 60, 40, "",
                     {.gradient_mode = -1, .frame_style = 0xFEFF0000});
  std::optional<RectI> box = InkBox(framed.Image(), Drawn);
  ASSERT_TRUE(box);
  EXPECT_EQ(*box, (RectI{0, 0, 60, 40}));  // the frame's outline along the edge pixels
  // The frame style draws only the edge, and gradient mode -1 fills nothing inside it.
  EXPECT_FALSE(InkBox(framed.Image(), Drawn, RectI{1, 1, 59, 39}));
  framed.SetText("x");
  // Text set later draws inside the frame.
  EXPECT_TRUE(InkBox(framed.Image(), Drawn, RectI{1, 1, 59, 39}));
  Control<UiLabel> shaded;
  shaded.CreateLabel(
      window_, 200, 30, 60, 40, "",
      {.gradient_mode = 1, .gradient_color1 = 0xFF0000FF, .gradient_color2 = 0xFFFF0000});
  // With gradient mode 1, the top row comes out near the first colour, blue, and the bottom row
  // near the second, red.
  EXPECT_GT(gfx::BlueOf(shaded.Image().GetPixel(30, 1)), 200);
  EXPECT_GT(gfx::RedOf(shaded.Image().GetPixel(30, 37)), 200);
}

}  // namespace
}  // namespace lw::test

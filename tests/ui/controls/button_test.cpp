// The button: its access key, its four looks and the hover fade, the layout of image and
// caption, and what a disabled button is to the host.
#include "assets/embedded.h"
#include "base/codepage.h"
#include "tests/ui/controls/controls_fixture.h"
#include "ui/controls/image_text_layout.h"
#include "ui/controls/text_look.h"
#include "ui/controls/ui_button.h"
#include "ui/controls/ui_label.h"

namespace lw::test {
namespace {

// A button that notes where its content goes and which events it gets.
class NotingButton : public Noting<UiButton> {
 public:
  struct Content {
    int state;
    RectF text, image;
  };
  std::vector<Content> contents;

 protected:
  ~NotingButton() override = default;
  int DrawContent(PaintContext&, int state, const RectF& text, const RectF& image) override {
    contents.push_back({state, text, image});
    return 0;
  }
};

TEST(ImageTextLayout, EachModePlacesTheImageAndTheText) {
  // A 16 × 12 image and a text measured 40.6 × 14.4, 4 apart, in the content rectangle
  // (1, 1, 128, 56) of a 130 × 58 button.
  struct Case {
    const char* what;
    int mode;
    float dx, dy;
    RectF image, text;
  };
  const Case cases[] = {
      {"0 image left, the pair centred", 0, 0, 0, {34, 23, 16, 12}, {54, 21, 42, 16}},
      {"1 text left, the pair centred", 1, 0, 0, {78, 23, 16, 12}, {34, 21, 42, 16}},
      {"2 image above, the pair centred", 2, 0, 0, {57, 13, 16, 12}, {44, 29, 42, 16}},
      {"3 both centred", 3, 0, 0, {57, 23, 16, 12}, {44, 21, 42, 16}},
      {"4 image at the left edge", 4, 0, 0, {1, 23, 16, 12}, {21, 21, 108, 16}},
      {"5 text at the left edge", 5, 0, 0, {113, 23, 16, 12}, {1, 21, 108, 16}},
      {"6 image at the top", 6, 0, 0, {57, 1, 16, 12}, {44, 17, 45, 16}},
      {"4 moved by (3, -2)", 4, 3, -2, {4, 21, 16, 12}, {24, 19, 105, 16}},
      {"another mode lays out as 0", 9, 0, 0, {34, 23, 16, 12}, {54, 21, 42, 16}},
  };
  const RectF content{1, 1, 128, 56};
  for (const Case& c : cases) {
    ImageTextRects r = LayoutImageAndText(content, 16, 12, 40.6f, 14.4f, c.mode, c.dx, c.dy, 4);
    EXPECT_EQ(r.image, c.image) << c.what;
    EXPECT_EQ(r.text, c.text) << c.what;
  }
  // Without an image or gap: the text alone, centred; a text wider than the room starts
  // left of it, truncated towards zero (1 + (128 - 141) / 2 = -5.5).
  ImageTextRects alone = LayoutImageAndText(content, 0, 0, 50, 14, 0, 0, 0, 0);
  EXPECT_EQ(alone.image, (RectF{40, 29, 0, 0}));
  EXPECT_EQ(alone.text, (RectF{40, 22, 52, 16}));
  EXPECT_EQ(LayoutImageAndText(content, 0, 0, 141, 14, 3, 0, 0, 0).text, (RectF{-5, 22, 143, 16}));
}

TEST(Mnemonic, TheByteAfterTheFirstSingleAmpersandIsTheKey) {
  struct Case {
    const char* caption;  // UTF-8
    int key;
  };
  const Case cases[] = {
      {"保存(&S)", 83}, {"&Open", 'O'},  {"Save", 0},     {"End&", 0},
      {"&&Save", 0},    {"A&&B&C", 'C'}, {"&保存", 0xB1},  // the first byte of 保 in GBK
      {"€&A", 'A'},                                        // "€" is the one byte 0x80 in GBK
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MnemonicKey(ToWide(c.caption, kCodePageUtf8)), c.key) << c.caption;
  }
}

class ButtonTest : public HostTest {
 protected:
  // The button's own pixel under window point (x, y): what a window without background shows
  // there once the button is composed.
  static gfx::Argb DrawnOver(UiControl& c, int x = 165, int y = 152) {
    return c.Image().GetPixel(x - static_cast<int>(c.CurrentRect().left),
                              y - static_cast<int>(c.CurrentRect().top));
  }
  // A window without frame or picture, whose background (the buttons' theme) is `theme`.
  void AttachThemed(uint32_t theme) {
    AttachParams p;
    p.frame_flags = 0;
    p.corner_style = 1;
    p.opacity = 255;
    p.background_color = theme;
    Attach(p);
  }
};

TEST_F(ButtonTest, AnAmpersandBeforeSRegistersAccessKey83) {
  AttachThemed(0xF0F0F0);
  Control<UiButton> save;
  save.CreateButton(window_, 20, 40, 100, 30, Utf8ToGbk("保存(&S)"));
  ASSERT_EQ(host_->AccessKeys().size(), 1u);
  EXPECT_EQ(host_->AccessKeys()[0], (std::pair<ControlHandle, int>{save.Handle(), 83}));
  int clicks = 0;
  save.BindEvent(ev::kClick,
                 [&](ControlHandle, ControlHandle, uint32_t, ws::WParam, ws::LParam) { ++clicks; });
  ws::SetFocus(window_);
  ws::headless::KeyDown(ws::VK_MENU);
  ws::headless::Type("s");
  ws::headless::KeyUp(ws::VK_MENU);
  Pump();
  EXPECT_EQ(clicks, 1);
  save.SetText("&Open");
  EXPECT_EQ(host_->AccessKeys()[0].second, 'O');
  save.SetText("Save");  // no "&": the key goes
  EXPECT_TRUE(host_->AccessKeys().empty());
}

TEST_F(ButtonTest, TheLetterAfterTheAmpersandIsUnderlinedAndTheAmpersandNotDrawn) {
  AttachThemed(0xF0F0F0);
  Control<UiButton> marked, plain;
  marked.CreateButton(window_, 20, 40, 100, 30, "&S", {.text = {.font_size = 20.0f}});
  plain.CreateButton(window_, 20, 80, 100, 30, "S", {.text = {.font_size = 20.0f}});
  const gfx::Bitmap& a = marked.Image();
  const gfx::Bitmap& b = plain.Image();
  std::optional<RectI> letter = InkBox(b, DarkInk, RectI{3, 3, 97, 26});
  ASSERT_TRUE(letter);
  // Only a line under the letter tells them apart.
  std::optional<RectI> differs;
  for (int y = 0; y < a.Height(); ++y) {
    for (int x = 0; x < a.Width(); ++x) {
      if (a.GetPixel(x, y) == b.GetPixel(x, y)) continue;
      if (!differs) differs = RectI{x, y, x + 1, y + 1};
      differs->left = std::min(differs->left, x);
      differs->right = std::max(differs->right, x + 1);
      differs->top = std::min(differs->top, y);
      differs->bottom = std::max(differs->bottom, y + 1);
    }
  }
  ASSERT_TRUE(differs);
  EXPECT_LE(differs->height(), 3);
  EXPECT_GE(differs->top, letter->bottom - 3);
  EXPECT_GE(differs->left, letter->left - 2);
  EXPECT_LE(differs->right, letter->right + 2);
}

TEST_F(ButtonTest, PressedTheCaptionAndImageMoveOnePixelRightAndDown) {
  AttachThemed(0xF0F0F0);
  Control<NotingButton> b;
  b.CreateButton(window_, 20, 40, 130, 58, Utf8ToGbk("开始采集"));
  b.Paint(0);
  const gfx::Bitmap normal = b.Image();
  const NotingButton::Content at_rest = b.contents.back();
  b.Paint(2);
  const NotingButton::Content pressed = b.contents.back();
  EXPECT_EQ(pressed.state, 2);
  EXPECT_EQ(pressed.text, (RectF{at_rest.text.left + 1, at_rest.text.top + 1, at_rest.text.width,
                                 at_rest.text.height}));
  const RectI inside{3, 3, 127, 54};
  std::optional<RectI> before = InkBox(normal, DarkInk, inside);
  std::optional<RectI> after = InkBox(b.Image(), DarkInk, inside);
  ASSERT_TRUE(before && after);
  EXPECT_EQ(*after,
            (RectI{before->left + 1, before->top + 1, before->right + 1, before->bottom + 1}));

  // With an image, and pressed by the mouse.
  auto icon = assets::ProgramIcon16();
  EXPECT_EQ(b.ImageBytes(std::vector<uint8_t>(icon.begin(), icon.end())),
            std::vector<uint8_t>(icon.begin(), icon.end()));
  EXPECT_EQ(b.ImageBytes().size(), icon.size());
  b.ImageGap(4);
  b.Paint(0);
  const NotingButton::Content with_image = b.contents.back();
  EXPECT_EQ(with_image.image.width, 16);
  EXPECT_EQ(with_image.text.left, with_image.image.left + 16 + 4);
  ws::headless::MouseDownIn(window_, 60, 60);
  Pump();
  EXPECT_EQ(b.State(), 2);
  EXPECT_EQ(b.contents.back().image.left, with_image.image.left + 1);
  EXPECT_EQ(b.contents.back().image.top, with_image.image.top + 1);
  EXPECT_EQ(b.contents.back().text.left, with_image.text.left + 1);
  ws::headless::MouseUpIn(window_, 60, 60);
  Pump();
  EXPECT_EQ(b.State(), 1);
}

TEST_F(ButtonTest, WithoutImageMode0CentresTheCaptionInTheContentRectangle) {
  AttachThemed(0xF0F0F0);
  Control<NotingButton> b;
  b.CreateButton(window_, 272, 168, 130, 58, Utf8ToGbk("开始采集"));
  ASSERT_FALSE(b.contents.empty());
  const RectF text = b.contents.back().text;
  const float tw = text.width - 2, th = text.height - 2;
  ASSERT_GT(tw, 20);
  // Content (1, 1, 128, 56): as much room left as right, above as below, give or take the
  // truncation. The place is truncated and so is the size read back here: with a measured
  // height of 14.07, say, the top is 21 (from 21.97) and the room 20 above, 22 below.
  const float left = text.left - 1, right = 1 + 128 - (text.left + tw);
  const float above = text.top - 1, below = 1 + 56 - (text.top + th);
  EXPECT_LE(std::abs(left - right), 2.0f);
  EXPECT_LE(std::abs(above - below), 2.0f);
  EXPECT_EQ(b.contents.back().image, (RectF{text.left, 29, 0, 0}));
  std::optional<RectI> ink = InkBox(b.Image(), DarkInk, RectI{3, 3, 127, 54});
  ASSERT_TRUE(ink);
  EXPECT_NEAR((ink->left + ink->right) / 2.0, 65, 2.5);
}

TEST_F(ButtonTest, HoverCrossFadesOverFourFramesAndAPressThenShowsAtOnce) {
  AttachThemed(0x804020);
  Control<NotingButton> b;
  b.CreateButton(window_, 100, 100, 130, 58, "Go");
  Pump();
  const int x = 165, y = 152;  // low on the face, where the gradient changes most
  const int normal = gfx::BlueOf(Shown().GetPixel(x, y));
  ws::headless::MoveMouseIn(window_, 150, 120);
  Pump();
  EXPECT_EQ(b.State(), 1);
  EXPECT_EQ(b.Transition(), 4);
  EXPECT_EQ(b.TransitionInterval(), 60);
  EXPECT_EQ(b.Count(ev::kTransitionStarted), 1);
  const int hover = gfx::BlueOf(DrawnOver(b));
  ASSERT_GT(std::abs(hover - normal), 12);
  std::vector<int> seen;
  for (int f = 1; f <= 4; ++f) {
    EXPECT_EQ(b.Count(ev::kTransitionFinished), 0) << f;
    backend_->AdvanceTime(60);
    Pump();
    seen.push_back(gfx::BlueOf(Shown().GetPixel(x, y)));
  }
  EXPECT_EQ(b.Count(ev::kTransitionFinished), 1);
  EXPECT_EQ(b.Transition(), 0);
  // Each frame a quarter further from the old look to the new.
  for (int f = 1; f <= 4; ++f) {
    EXPECT_NEAR(seen[f - 1], normal + (hover - normal) * f / 4, 3) << "frame " << f;
  }
  // The press after it is painted at once.
  ws::headless::MouseDownIn(window_, 150, 120);
  Pump();
  EXPECT_EQ(b.State(), 2);
  EXPECT_EQ(b.Count(ev::kTransitionStarted), 1);
  EXPECT_EQ(Shown().GetPixel(x, y), DrawnOver(b));
  ws::headless::MouseUpIn(window_, 150, 120);
}

TEST_F(ButtonTest, ADisabledButtonIsComposedAtHalfOpacityAndNotHitTested) {
  AttachThemed(0x804020);
  Control<NotingButton> b;
  b.CreateButton(window_, 100, 100, 130, 58, "Go");
  int clicks = 0;
  b.BindEvent(ev::kClick,
              [&](ControlHandle, ControlHandle, uint32_t, ws::WParam, ws::LParam) { ++clicks; });
  Pump();
  const int enabled = gfx::AlphaOf(Shown().GetPixel(165, 129));
  ASSERT_GT(enabled, 150);
  b.Disabled(1);
  Pump();
  for (int f = 0; f < 4; ++f) {  // the fade its leave event starts
    backend_->AdvanceTime(60);
    Pump();
  }
  EXPECT_NEAR(gfx::AlphaOf(Shown().GetPixel(165, 129)), enabled / 2, 2);
  EXPECT_EQ(host_->HitTest(165, 129), 0u);
  ws::headless::ClickIn(window_, 165, 129);
  Pump();
  EXPECT_EQ(clicks, 0);
  // It still draws its looks.
  b.Paint(1);
  EXPECT_EQ(b.contents.back().state, 1);
  b.Disabled(0);
  Pump();
  EXPECT_EQ(host_->HitTest(165, 129), b.Handle());
  ws::headless::ClickIn(window_, 165, 129);
  Pump();
  EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, FocusedWithAFocusFrameItDrawsADottedFrameInside) {
  AttachThemed(0xF0F0F0);
  Control<UiButton> a, b;
  a.CreateButton(window_, 20, 40, 130, 58, "A");
  b.CreateButton(window_, 20, 120, 130, 58, "B");
  host_->FocusControl(b.Handle(), false);
  const gfx::Bitmap plain = b.Image();
  host_->FocusControl(a.Handle(), false);
  host_->FocusControl(b.Handle(), true);  // as Tab does
  const gfx::Bitmap framed = b.Image();
  // The frame runs 2 pixels in, along (2, 2) to (127, 54).
  int column = 0, elsewhere = 0;
  for (int y = 0; y < 58; ++y) {
    for (int x = 0; x < 130; ++x) {
      if (plain.GetPixel(x, y) == framed.GetPixel(x, y)) continue;
      const bool on_frame = ((x == 2 || x == 127) && y >= 2 && y <= 54) ||
                            ((y == 2 || y == 54) && x >= 2 && x <= 127);
      (on_frame ? column : elsewhere)++;
    }
  }
  EXPECT_GT(column, 60);
  EXPECT_EQ(elsewhere, 0);
}

TEST_F(ButtonTest, RoundedFollowsTheHostsCornerStyleOnAWindowAndIsSquareInAControl) {
  AttachThemed(0xF0F0F0);  // corner style 1
  Control<UiButton> top, inside, square;
  Control<UiLabel> holder;
  top.CreateButton(window_, 20, 40, 100, 30, "a");
  holder.CreateLabel(window_, 20, 80, 200, 100, "");
  inside.CreateButton(holder.Handle(), 30, 90, 100, 30, "b");
  square.CreateButton(window_, 140, 40, 100, 30, "c", {.rounded = 0});
  EXPECT_EQ(top.Rounded(), 1);
  EXPECT_EQ(inside.Rounded(), 0);
  // A rounded face's corner pixel is only touched by its arc; a square one's is covered.
  const int rounded_corner = gfx::AlphaOf(top.Image().GetPixel(0, 0));
  const int square_corner = gfx::AlphaOf(square.Image().GetPixel(0, 0));
  EXPECT_LT(rounded_corner + 20, square_corner);
  // The string format: a copy of the button's is answered; a new one is adopted.
  std::optional<gfx::StringFormat> format = top.StringFormat();
  ASSERT_TRUE(format);
  EXPECT_EQ(format->hotkey_prefix, gfx::HotkeyPrefix::kShow);
  EXPECT_EQ(format->flags, gfx::kNoWrap);
  auto other = std::make_unique<gfx::StringFormat>();
  other->alignment = gfx::StringAlignment::kCenter;
  format = top.StringFormat(std::move(other));
  ASSERT_TRUE(format);
  EXPECT_EQ(format->alignment, gfx::StringAlignment::kCenter);
  EXPECT_EQ(format->hotkey_prefix, gfx::HotkeyPrefix::kNone);
}

}  // namespace
}  // namespace lw::test

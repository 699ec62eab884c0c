// The host's title label: the window's text as a label of the host's own, from Attach to
// Detach.
#include "base/codepage.h"
#include "tests/ui/controls/controls_fixture.h"
#include "ui/controls/text_effects.h"
#include "ui/controls/ui_label.h"

namespace lw::test {
namespace {

class TitleTest : public HostTest {
 protected:
  // A host with a title and a close button over a plain background of `color` (neither near
  // white nor near black).
  UiLabel* AttachTitled(uint32_t color) {
    MakeWindow();  // titled "host"
    AttachParams p;
    p.frame_flags = frame::kTitle | frame::kClose;
    p.opacity = 255;
    p.background_color = color;
    Attach(p);
    return dynamic_cast<UiLabel*>(host_->TitleLabel());
  }
  // How many pixels of the title's place on the window are near white, and near black.
  std::pair<int, int> TitleInk() {
    const gfx::Bitmap shown = Shown();
    int white = 0, black = 0;
    for (int y = 10; y < 30; ++y) {
      for (int x = 11; x < kWidth - 45; ++x) {
        const gfx::Argb c = shown.GetPixel(x, y);
        white += gfx::RedOf(c) > 220 && gfx::GreenOf(c) > 220;
        black += gfx::RedOf(c) < 30 && gfx::GreenOf(c) < 30;
      }
    }
    return {white, black};
  }
};

TEST_F(TitleTest, FrameBit2ShowsTheWindowsTextInAGlowingLabel) {
  UiLabel* title = AttachTitled(0x606060);
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->SetText(), "host");
  EXPECT_EQ(title->TextColor(), 0xFAFFFFFFu);
  EXPECT_EQ(title->WordWrap(), 0);
  EXPECT_EQ(title->AutoContrast(), 1);
  EXPECT_EQ(title->Trimming(), gfx::StringTrimming::kEllipsisCharacter);
  EXPECT_EQ(title->TextEffect(), effect::kGlow);
  EXPECT_FALSE(title->CurrentFocusable());
  // Laid out from 11 (no icon) to the close button, 10 down, 20 high.
  EXPECT_EQ(title->CurrentRect(), (RectF{11, 10, kWidth - 17 - 28 - 11.0f, 20}));
  // White over the dark background, with no black.
  auto [white, black] = TitleInk();
  EXPECT_GT(white, 10);
  EXPECT_EQ(black, 0);
}

TEST_F(TitleTest, OverALightBackgroundTheTitleTurnsBlack) {
  UiLabel* title = AttachTitled(0xF0F0F0);
  ASSERT_NE(title, nullptr);
  EXPECT_GT(TitleInk().second, 10);
  host_->RenderBackground(std::nullopt, 0x606060);  // each control is told to look again
  auto [white, black_after] = TitleInk();
  EXPECT_GT(white, 10);
  EXPECT_EQ(black_after, 0);
  EXPECT_EQ(title->TextColor(), 0xFAFFFFFFu);
}

TEST_F(TitleTest, TheTitleTakesAtMost512CharactersOfTheWindowText) {
  struct Case {
    std::string_view name;
    std::string character;  // GBK
  };
  const Case cases[] = {{"the one-byte euro sign", "\x80"}, {"a two-byte character", "\xC4\xE3"}};
  MakeWindow();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string first_511;
    for (int i = 0; i < 511; ++i)
      first_511 += c.character;
    ws::SetWindowText(window_, first_511 + "ab");
    AttachParams p;
    p.frame_flags = frame::kTitle;
    Attach(p);
    auto* title = dynamic_cast<UiLabel*>(host_->TitleLabel());
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->SetText(), first_511 + "a");
    host_->Detach(window_);
  }
}

TEST_F(TitleTest, TheTitleFollowsTheWindowTextAndGoesAtDetach) {
  UiLabel* title = AttachTitled(0x606060);
  ASSERT_NE(title, nullptr);
  const gfx::Bitmap before = Shown();
  ws::SetWindowText(window_, Utf8ToGbk("霁桐软件"));
  Pump();
  EXPECT_EQ(title->SetText(), Utf8ToGbk("霁桐软件"));
  int changed = 0;
  const gfx::Bitmap after = Shown();
  for (int y = 10; y < 30; ++y)
    for (int x = 11; x < 200; ++x)
      changed += before.GetPixel(x, y) != after.GetPixel(x, y);
  EXPECT_GT(changed, 20);
  const ControlHandle handle = title->Handle();
  host_->Detach(window_);
  EXPECT_EQ(host_->TitleLabel(), nullptr);
  EXPECT_EQ(UiControl::FromHandle(handle), nullptr);
  // Without bit 2 there is none.
  AttachParams p;
  p.window = window_;
  p.frame_flags = frame::kClose;
  ASSERT_TRUE(host_->Attach(p));
  EXPECT_EQ(host_->TitleLabel(), nullptr);
}

}  // namespace
}  // namespace lw::test

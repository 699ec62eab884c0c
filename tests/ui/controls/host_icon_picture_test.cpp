// The host's icon picture: the window's small icon, made with frame bit 1 and released when
// the host detaches.
#include "tests/ui/host_fixture.h"
#include "ui/controls/ui_picture.h"

namespace lw::test {
namespace {

TEST_F(HostTest, FrameBit1ShowsTheWindowsSmallIconAsAPicture) {
  AttachParams p;
  p.frame_flags = frame::kIcon | frame::kClose;
  p.background_color = 0xFFFFFF;
  UiHost& host = Attach(p);
  UiControl* icon = host.IconPicture();
  ASSERT_NE(icon, nullptr);
  EXPECT_NE(dynamic_cast<UiPicture*>(icon), nullptr);
  EXPECT_EQ(icon->KindCode(), kind::kPicture);
  EXPECT_EQ(icon->CurrentRect(), (RectF{11, 11, 16, 16}));
  EXPECT_FALSE(icon->CurrentFocusable());
  // The class's 16-pixel icon, pixel for pixel, and on the window where it stands.
  std::vector<gfx::Bitmap> icons = ws::GetWindowIcons(window_);
  auto small = std::find_if(icons.begin(), icons.end(),
                            [](const gfx::Bitmap& b) { return b.Width() == 16; });
  ASSERT_NE(small, icons.end());
  int opaque = 0;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      ASSERT_EQ(icon->Image().GetPixel(x, y), small->GetPixel(x, y)) << x << "," << y;
      if (gfx::AlphaOf(small->GetPixel(x, y)) == 255) {
        ++opaque;
        EXPECT_EQ(Shown().GetPixel(11 + x, 11 + y), small->GetPixel(x, y)) << x << "," << y;
      }
    }
  }
  EXPECT_GT(opaque, 100);
  // Clicking it takes no focus.
  ws::headless::ClickIn(window_, 19, 19);
  Pump();
  EXPECT_EQ(host.FocusedControl(), 0u);

  const ControlHandle handle = icon->Handle();
  ws::DestroyWindow(window_);
  EXPECT_EQ(host.IconPicture(), nullptr);
  EXPECT_EQ(UiControl::FromHandle(handle), nullptr);
}

TEST_F(HostTest, WithoutFrameBit1ThereIsNoIconPicture) {
  AttachParams p;
  p.frame_flags = frame::kClose;
  EXPECT_EQ(Attach(p).IconPicture(), nullptr);
  EXPECT_EQ(host_->FirstControl(), host_->CaptionButtons().front()->Handle());
}

}  // namespace
}  // namespace lw::test

// How often a host's frame reaches the screen, on the headless window system given a display
// refresh of 16 ms on its virtual clock: a change after a quiet moment is shown at once, a
// burst is shown at most once per refresh, and the last state always reaches the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/ui/text/list_view_fixture.h"

namespace lw::test {
namespace {

constexpr uint32_t kRefresh = 16;

// Whether two frames hold the same pixels.
bool SamePixels(const gfx::Bitmap& a, const gfx::Bitmap& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
  for (int y = 0; y < a.Height(); ++y) {
    for (int x = 0; x < a.Width(); ++x) {
      if (a.GetPixel(x, y) != b.GetPixel(x, y)) return false;
    }
  }
  return true;
}

// A host without per-pixel alpha (it shows the parts that changed) and a layered one (it
// always shows the whole frame).
class PacingTest : public ListViewTest, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    backend_->SetRefreshInterval(kRefresh);
    AttachParams p;
    p.frame_flags = 0;
    p.corner_style = 1;
    p.background_color = kHostColour;
    p.opacity = GetParam();
    Attach(p);
  }
  // A refresh interval passes with the window served.
  void NextRefresh() {
    backend_->AdvanceTime(kRefresh);
    Pump();
  }
};

TEST_P(PacingTest, AChangeAfterAQuietMomentIsShownAtOnceAndTheRestOfItsBurstAtTheNextRefresh) {
  Control<Box> box(0xFFFF0000);
  box.Make(window_, {100, 100, 40, 40});
  NextRefresh();
  backend_->AdvanceTime(1000);  // quiet
  const int presents = backend_->PresentCount(window_);
  const uint64_t shown = host_->FramesShown();

  box.SetColor(0xFF00FF00);  // no time passes, nothing is served: shown on the spot
  EXPECT_EQ(backend_->PresentCount(window_), presents + 1);
  EXPECT_EQ(host_->FramesShown(), shown + 1);
  EXPECT_EQ(Shown().GetPixel(110, 110), 0xFF00FF00u);

  // Within the same refresh: composed at once, shown at the next refresh.
  box.SetColor(0xFF0000FF);
  box.SetColor(0xFFFFFF00);
  Pump();
  EXPECT_EQ(host_->FrameBitmap().GetPixel(110, 110), 0xFFFFFF00u);
  EXPECT_EQ(Shown().GetPixel(110, 110), 0xFF00FF00u);
  EXPECT_TRUE(host_->PresentWaiting());
  backend_->AdvanceTime(kRefresh - 1);
  Pump();
  EXPECT_EQ(Shown().GetPixel(110, 110), 0xFF00FF00u);
  backend_->AdvanceTime(1);
  Pump();
  EXPECT_EQ(Shown().GetPixel(110, 110), 0xFFFFFF00u);
  EXPECT_EQ(host_->FramesShown(), shown + 2);
  EXPECT_FALSE(host_->PresentWaiting());
  box.Destroy();
}

TEST_P(PacingTest, AHostThatGoesWhileAFrameWaitsLeavesNothingBehind) {
  Control<Box> box(0xFFFF0000);
  box.Make(window_, {100, 100, 40, 40});
  box.SetColor(0xFF00FF00);
  box.SetColor(0xFF0000FF);
  ASSERT_TRUE(host_->PresentWaiting());
  const int presents = backend_->PresentCount(window_);
  box.Destroy();
  host_.reset();  // the window stays; its timer must not reach the host that has gone
  for (int i = 0; i < 3; ++i)
    NextRefresh();
  EXPECT_TRUE(ws::IsWindow(window_));
  EXPECT_EQ(backend_->PresentCount(window_), presents);
}

// A burst of 10^4 rows appended the harvest's way (a row, its two cells, scrolled into view) to
// a host of `opacity`, with `ms` of the display's clock passing between two rows.
struct Burst {
  int opacity;
  int ms;
};

class BurstTest : public ListViewTest, public ::testing::WithParamInterface<Burst> {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    backend_->SetRefreshInterval(kRefresh);
    AttachParams p;
    p.frame_flags = 0;
    p.corner_style = 1;
    p.background_color = kHostColour;
    p.opacity = GetParam().opacity;
    Attach(p);
  }
};

TEST_P(BurstTest, TenThousandAppendsAreShownAtMostOncePerRefreshEndingWithTheLastState) {
  Make();
  constexpr int kRows = 10000;
  backend_->AdvanceTime(kRefresh);
  Pump();
  backend_->AdvanceTime(1000);  // quiet
  const uint64_t shown = host_->FramesShown();
  const uint64_t start = ws::GetTickCount();
  for (int i = 1; i <= kRows; ++i) {
    const int row = list.InsertRow();
    list.SetCellText(row, 1, std::to_string(row));
    list.SetCellText(row, 2, "word " + std::to_string(row));
    list.EnsureVisible(row);
    backend_->AdvanceTime(static_cast<uint64_t>(GetParam().ms));
    Pump();
  }
  const uint64_t elapsed = ws::GetTickCount() - start;
  const uint64_t during = host_->FramesShown() - shown;
  // The first row is shown at once, then at most one frame per refresh.
  EXPECT_LE(during, elapsed / kRefresh + 1);
  // The first row at once, and a long burst keeps the screen moving: a frame every refresh
  // or two.
  EXPECT_GE(during, std::max<uint64_t>(1, elapsed / (2 * kRefresh)));
  backend_->AdvanceTime(kRefresh);
  Pump();
  // The burst's last state is on the screen: the last row, scrolled into view.
  EXPECT_FALSE(host_->PresentWaiting());
  EXPECT_EQ(list.Metrics().last_visible, kRows);
  EXPECT_TRUE(SamePixels(Shown(), host_->FrameBitmap()));
  EXPECT_LE(host_->FramesShown() - shown, during + 1);
}

INSTANTIATE_TEST_SUITE_P(Hosts, PacingTest, ::testing::Values(-1, 255));
// Without per-pixel alpha, and layered as the main window is; and a burst in no time at all.
INSTANTIATE_TEST_SUITE_P(Bursts, BurstTest,
                         ::testing::Values(Burst{-1, 1}, Burst{255, 1}, Burst{255, 0}),
                         [](const ::testing::TestParamInfo<Burst>& info) {
                           return std::string(info.param.opacity == -1 ? "Plain" : "Layered") +
                                  "_" + std::to_string(info.param.ms) + "msApart";
                         });

}  // namespace
}  // namespace lw::test

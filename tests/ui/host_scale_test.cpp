// A host on a display with a scale: its frame in device pixels, controls on their device
// pixels, clicks mapped back to logical pixels, partial redraws, and a change of scale.
#include "tests/ui/host_fixture.h"

namespace lw::test {
namespace {

constexpr gfx::Argb kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF;
constexpr double kScales[] = {1, 1.25, 1.5, 1.75, 2};

class HostScaleTest : public HostTest, public ::testing::WithParamInterface<double> {
 protected:
  gfx::DeviceGrid Grid() const { return gfx::DeviceGrid::OfScale(GetParam()); }
  // The device pixels of a logical rectangle of the window.
  RectI Device(const RectF& r) const { return Grid().Rect(r); }
};

// Three boxes side by side and one beneath, at odd places and sizes.
struct Boxes {
  Control<Box> left{kRed}, middle{kGreen}, right{kBlue}, below{kGreen};
  const RectF left_at{11, 13, 37, 21}, middle_at{48, 13, 13, 21}, right_at{61, 13, 5, 21},
      below_at{11, 34, 55, 9};
  explicit Boxes(ws::Hwnd window) {
    left.Make(window, left_at);
    middle.Make(window, middle_at);
    right.Make(window, right_at);
    below.Make(window, below_at);
  }
};

TEST_P(HostScaleTest, TheFrameIsInDevicePixelsAndEachControlCoversItsDevicePixels) {
  backend_->SetScale(GetParam());
  AttachPlain(255);
  Boxes boxes(window_);
  Pump();
  const gfx::Bitmap shown = Shown();
  EXPECT_EQ(shown.Width(), gfx::DeviceGrid::Round(kWidth * GetParam()));
  EXPECT_EQ(shown.Height(), gfx::DeviceGrid::Round(kHeight * GetParam()));
  for (const auto& [at, color] : {std::pair{boxes.left_at, kRed},
                                  {boxes.middle_at, kGreen},
                                  {boxes.right_at, kBlue},
                                  {boxes.below_at, kGreen}}) {
    const RectI d = Device(at);
    SCOPED_TRACE(std::to_string(d.left) + "," + std::to_string(d.top));
    // Every device pixel inside has the control's colour; the ones around it do not.
    for (int y = d.top; y < d.bottom; ++y) {
      for (int x = d.left; x < d.right; ++x)
        ASSERT_EQ(shown.GetPixel(x, y), color) << x << "," << y;
    }
    for (int y = d.top; y < d.bottom; ++y) {
      EXPECT_NE(shown.GetPixel(d.left - 1, y), color);
      EXPECT_NE(shown.GetPixel(d.right, y), color);
    }
  }
}

TEST_P(HostScaleTest, ClicksAtTheFirstAndTheLastDevicePixelOfAControlReachIt) {
  backend_->SetScale(GetParam());
  AttachPlain(255);
  Boxes boxes(window_);
  Pump();
  for (auto [control, at] : {std::pair{&boxes.left, boxes.left_at},
                             {&boxes.middle, boxes.middle_at},
                             {&boxes.right, boxes.right_at},
                             {&boxes.below, boxes.below_at}}) {
    const RectI d = Device(at);
    for (auto [x, y] : {std::pair{d.left, d.top},
                        {d.right - 1, d.bottom - 1},
                        {d.left, d.bottom - 1},
                        {d.right - 1, d.top}}) {
      const int before = control->Count(ws::WM_LBUTTONDOWN);
      ws::headless::ClickDevicePixel(window_, x, y);
      Pump();
      EXPECT_EQ(control->Count(ws::WM_LBUTTONDOWN), before + 1) << x << "," << y;
    }
    // Just outside: another control, or none.
    for (auto [x, y] : {std::pair{d.left - 1, d.top}, {d.right, d.bottom - 1}}) {
      const int before = control->Count(ws::WM_LBUTTONDOWN);
      ws::headless::ClickDevicePixel(window_, x, y);
      Pump();
      EXPECT_EQ(control->Count(ws::WM_LBUTTONDOWN), before) << x << "," << y;
    }
  }
}

TEST_P(HostScaleTest, APartialRedrawChangesExactlyItsDevicePixels) {
  backend_->SetScale(GetParam());
  AttachPlain(255);
  Control<Sheet> sheet(kRed);
  const RectF at{23, 17, 101, 61};
  sheet.Make(window_, at);
  Pump();
  const gfx::Bitmap before = Shown();
  // The whole image changes unseen; only the part painted is recomposed and shown.
  sheet.Scribble(kGreen);
  const RectF part{7, 5, 33, 19};
  sheet.PaintPart(part, kBlue);
  Pump();
  const gfx::Bitmap after = Shown();
  const RectI d = Device({at.left + part.left, at.top + part.top, part.width, part.height});
  for (int y = 0; y < after.Height(); ++y) {
    for (int x = 0; x < after.Width(); ++x) {
      const bool inside = x >= d.left && x < d.right && y >= d.top && y < d.bottom;
      ASSERT_EQ(after.GetPixel(x, y), inside ? kBlue : before.GetPixel(x, y)) << x << "," << y;
    }
  }
}

TEST_P(HostScaleTest, AWindowToldItsScaleChangedIsDrawnAgainAtTheNewOne) {
  // Opened at 1, then on a display of the test's scale.
  AttachPlain(255);
  Boxes boxes(window_);
  Pump();
  ASSERT_EQ(Shown().Width(), kWidth);
  backend_->SetScale(GetParam());
  ws::SendMessage(window_, ws::WM_DPICHANGED, static_cast<ws::WParam>(96 * GetParam()), 0);
  Pump();
  const gfx::Bitmap shown = Shown();
  EXPECT_EQ(shown.Width(), gfx::DeviceGrid::Round(kWidth * GetParam()));
  const RectI d = Device(boxes.middle_at);
  EXPECT_EQ(shown.GetPixel(d.left, d.top), kGreen);
  EXPECT_EQ(shown.GetPixel(d.right - 1, d.bottom - 1), kGreen);
  EXPECT_EQ(shown.GetPixel(d.right, d.top), kBlue);
  const int before = boxes.right.Count(ws::WM_LBUTTONDOWN);
  ws::headless::ClickDevicePixel(window_, d.right, d.top);
  Pump();
  EXPECT_EQ(boxes.right.Count(ws::WM_LBUTTONDOWN), before + 1);
}

INSTANTIATE_TEST_SUITE_P(Scales, HostScaleTest, ::testing::ValuesIn(kScales));

}  // namespace
}  // namespace lw::test

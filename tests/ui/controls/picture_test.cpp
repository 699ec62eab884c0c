// The picture: sizing modes, icons, animated GIF frames on the virtual clock, a new image with
// a transition, a disabled picture, and its operations from another thread.
#include <functional>

#include "assets/embedded.h"
#include "tests/support/pixel_compare.h"
#include "tests/ui/host_fixture.h"
#include "tools/asset_generator/gif_writer.h"
#include "ui/controls/ui_picture.h"

namespace lw::test {
namespace {

constexpr gfx::Argb kRed = 0xFFFF0000, kLime = 0xFF00FF00, kBlue = 0xFF0000FF;
constexpr gfx::Argb kYellow = 0xFFFFFF00, kCyan = 0xFF00FFFF, kMagenta = 0xFFFF00FF;

// A GIF of solid w × h frames: (colour, delay in hundredths) each.
std::vector<uint8_t> SolidGif(int w, int h, const std::vector<std::pair<gfx::Argb, int>>& frames) {
  std::vector<gif::Frame> out;
  for (auto [color, delay] : frames)
    out.push_back({std::vector<uint32_t>(size_t(w * h), color), delay});
  return gif::Encode(w, h, out);
}

// A 6 × 6 picture of nine 2 × 2 cells, each its own colour: Cell(column, row).
gfx::Argb Cell(int column, int row) {
  static constexpr gfx::Argb colors[3][3] = {{0xFF800000, 0xFF008000, 0xFF000080},
                                             {0xFF808000, 0xFF800080, 0xFF008080},
                                             {0xFFFF8000, 0xFF0080FF, 0xFF80FF00}};
  return colors[row][column];
}
std::vector<uint8_t> NineCells() {
  std::vector<uint32_t> pixels;
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 6; ++x)
      pixels.push_back(Cell(x / 2, y / 2));
  return gif::Encode(6, 6, {{pixels, 0}});
}

class PictureTest : public HostTest {
 protected:
  // Lets `ms` of the virtual clock pass, a millisecond at a time.
  void Wait(uint64_t ms) {
    for (uint64_t t = 0; t < ms; ++t) {
      backend_->AdvanceTime(1);
      Pump();
    }
  }
  // Counts the frame ticks that reach the picture.
  void CountTicks() {
    picture.BindEvent(ev::kTimer, [this](ControlHandle, ControlHandle, uint32_t, ws::WParam,
                                         ws::LParam) { ++ticks; });
  }

  Control<UiPicture> picture;
  int ticks = 0;
};

// The GIF whose frames are red, lime and blue with delays of 5, 0 and 20 hundredths.
std::vector<uint8_t> ThreeFrames() {
  return SolidGif(4, 3, {{kRed, 5}, {kLime, 0}, {kBlue, 20}});
}

TEST_F(PictureTest, EachFrameStaysForItsOwnDelay) {
  struct Case {
    const char* what;
    int fix_zero;
    std::vector<int> delays;
    std::vector<int> shown_ms;  // how long frames 1, 2, 3 and 1 again stay
  };
  const Case cases[] = {
      {"zero delays fixed", 1, {5, 10, 20}, {50, 100, 200, 50}},
      // A delay of 0 is as short as a window timer gets.
      {"zero delays kept", 0, {5, 0, 20}, {50, 10, 200, 50}},
  };
  for (const Case& c : cases) {
    AttachPlain();
    picture.CreatePicture(window_, 10, 40, 4, 3, ThreeFrames(), 1, 0, c.fix_zero,
                          UiPicture::kNatural);
    EXPECT_EQ(picture.FrameCount(), 3) << c.what;
    EXPECT_EQ(picture.FrameDelays(), c.delays) << c.what;
    // What the window shows, millisecond by millisecond: the colours and how long each stays.
    std::vector<std::pair<gfx::Argb, int>> runs = {{Shown().GetPixel(11, 41), 1}};
    for (int t = 0; t < 500 && runs.size() < 6; ++t) {
      backend_->AdvanceTime(1);
      Pump();
      gfx::Argb now = Shown().GetPixel(11, 41);
      if (now == runs.back().first) {
        ++runs.back().second;
      } else {
        runs.push_back({now, 1});
      }
    }
    ASSERT_GE(runs.size(), 5u) << c.what;
    const gfx::Argb order[] = {kRed, kLime, kBlue, kRed, kLime};
    for (size_t i = 0; i < 5; ++i)
      EXPECT_EQ(runs[i].first, order[i]) << c.what << ", run " << i;
    for (size_t i = 0; i < 4; ++i)
      EXPECT_EQ(runs[i].second, c.shown_ms[i]) << c.what << ", frame run " << i;
    host_.reset();
    ws::DestroyWindow(window_);
    window_ = 0;
  }
}

TEST_F(PictureTest, WithoutAnimationTheFirstFrameStaysAndATickEndsTheTimer) {
  AttachPlain();
  picture.CreatePicture(window_, 10, 40, 4, 3, ThreeFrames(), 0, 0, 1, UiPicture::kNatural);
  CountTicks();
  Wait(1000);
  EXPECT_EQ(ticks, 1);
  EXPECT_EQ(Shown().GetPixel(11, 41), kRed);
  EXPECT_EQ(picture.CurrentFrame(), 1);
  // Turned on, it plays from the first frame.
  picture.Animate(1);
  Wait(100);
  EXPECT_EQ(Shown().GetPixel(11, 41), kLime);
  picture.Animate(0);
  EXPECT_EQ(Shown().GetPixel(11, 41), kRed);
}

TEST_F(PictureTest, ADisabledPictureKeepsItsDrawingAndOnlyCountsItsFrames) {
  AttachPlain();
  picture.CreatePicture(window_, 10, 40, 4, 3, ThreeFrames(), 1, 0, 1, UiPicture::kNatural);
  EXPECT_EQ(picture.CurrentFrame(), 2);  // frame 1 drawn, frame 2 next
  picture.Disabled(1);
  CountTicks();
  // The ticks keep the pace of the frame last drawn: frame 1's 50 ms.
  for (int expected : {3, 4, 5, 6}) {
    Wait(50);
    EXPECT_EQ(picture.CurrentFrame(), expected);
    EXPECT_EQ(picture.Image().GetPixel(1, 1), kRed);
  }
  EXPECT_EQ(ticks, 4);
  // Enabled again, the count past the last frame starts over at the first.
  picture.Disabled(0);
  picture.Repaint();
  EXPECT_EQ(picture.Image().GetPixel(1, 1), kRed);
  EXPECT_EQ(picture.CurrentFrame(), 2);
}

TEST_F(PictureTest, FramesWaitWhileANewImageComesIn) {
  AttachPlain();
  picture.CreatePicture(window_, 10, 40, 4, 3,
                        SolidGif(4, 3, {{kRed, 10}, {kLime, 10}, {kBlue, 10}}), 1, 0, 0,
                        UiPicture::kNatural);
  uint64_t finished_at = 0;
  picture.BindEvent(ev::kTransitionFinished, [&](ControlHandle, ControlHandle, uint32_t, ws::WParam,
                                                 ws::LParam) { finished_at = ws::GetTickCount(); });
  Wait(50);
  const uint64_t start = ws::GetTickCount();
  std::vector<uint8_t> next = SolidGif(4, 3, {{kYellow, 10}, {kCyan, 10}, {kMagenta, 10}});
  EXPECT_EQ(picture.SetImage(next, 0), next);
  EXPECT_EQ(picture.TransitionFrames(), 5);
  EXPECT_EQ(picture.Image().GetPixel(1, 1), kYellow);
  // Five frames 60 ms apart; the frame ticks at 100 and 200 ms change nothing.
  for (int t = 0; t < 300 && !finished_at; ++t) {
    Wait(1);
    if (!finished_at) {
      EXPECT_EQ(picture.CurrentFrame(), 2) << "at " << ws::GetTickCount() - start << " ms";
    }
  }
  EXPECT_EQ(finished_at - start, 300u);
  EXPECT_EQ(picture.TransitionFrames(), 0);
  // Then they play on, with the next tick at the latest.
  for (int t = 0; t < 150 && picture.CurrentFrame() == 2; ++t)
    Wait(1);
  EXPECT_LE(ws::GetTickCount() - finished_at, 100u);
  EXPECT_EQ(picture.CurrentFrame(), 3);
  EXPECT_EQ(Shown().GetPixel(11, 41), kCyan);
}

TEST_F(PictureTest, AnImageStoredWithoutRepaintingLeavesTheFramesPlaying) {
  AttachPlain();
  picture.CreatePicture(window_, 10, 40, 4, 3,
                        SolidGif(4, 3, {{kRed, 10}, {kLime, 10}, {kBlue, 10}}), 1, 0, 0,
                        UiPicture::kNatural);
  Wait(50);
  // Stored with a transition style, but not drawn: no transition is set up, none is waited for.
  const std::vector<uint8_t> next = SolidGif(4, 3, {{kYellow, 10}, {kCyan, 10}, {kMagenta, 10}});
  picture.SetImage(next, 1, 5, 60, false);
  EXPECT_EQ(picture.TransitionFrames(), 0);
  EXPECT_EQ(Shown().GetPixel(11, 41), kRed);
  // The next tick draws the new image's first frame, and every tick after it the next.
  std::vector<gfx::Argb> seen;
  for (int t = 0; t < 400; ++t) {
    Wait(1);
    const gfx::Argb now = Shown().GetPixel(11, 41);
    if (seen.empty() || seen.back() != now) seen.push_back(now);
  }
  EXPECT_EQ(seen, (std::vector<gfx::Argb>{kRed, kYellow, kCyan, kMagenta, kYellow}));
}

TEST_F(PictureTest, ANewImageWithoutAStyleShowsAtOnce) {
  const std::vector<uint8_t> red = SolidGif(8, 8, {{kRed, 0}});
  const std::vector<uint8_t> lime = SolidGif(8, 8, {{kLime, 0}});
  const std::vector<uint8_t> blue = SolidGif(8, 8, {{kBlue, 0}});
  struct Case {
    const char* what;
    std::function<void()> before;
  };
  const Case cases[] = {
      {"while a slide of the image before runs",
       [&] {
         picture.SetImage(lime, 3);
         Wait(70);  // one step of five in
       }},
      {"with a transition set on the picture", [&] { picture.Transition(5, 60); }},
  };
  AttachPlain();
  for (const Case& c : cases) {
    picture.CreatePicture(window_, 10, 40, 8, 8, red, 0, 0, 0, UiPicture::kNatural);
    c.before();
    picture.SetImage(blue);
    // Every pixel of the picture on the screen is the new image's, at once and afterwards.
    for (int t = 0; t <= 400; t += 50) {
      const gfx::Bitmap shown = Shown();
      int others = 0;
      for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
          others += shown.GetPixel(10 + x, 40 + y) != kBlue;
      EXPECT_EQ(others, 0) << c.what << ", " << t << " ms after";
      Wait(50);
    }
    picture.Destroy();
  }
}

TEST_F(PictureTest, AFocusedPictureShowsItsFocusFrameAndClearsItWhenTheFocusMoves) {
  AttachPlain();
  picture.CreatePicture(window_, 30, 60, 20, 14,
                        SolidGif(20, 14, {{kRed, 10}, {kLime, 10}, {kBlue, 10}}), 1, 0, 0,
                        UiPicture::kNatural);
  Control<Box> other;
  other.Make(window_, {100, 100, 20, 20});
  // The dotted frame along the bottom row, as the window shows it.
  auto framed = [&] {
    const gfx::Bitmap shown = Shown();
    int dots = 0;
    for (int x = 0; x < 20; ++x)
      dots += shown.GetPixel(30 + x, 60 + 13) != kRed;
    return dots > 5;
  };
  EXPECT_FALSE(framed());
  // Focused as Tab does it, with the focus frame: the frame shows at once, the same frame
  // of the animation stays, and it still has its time.
  const int next = picture.CurrentFrame();
  host_->FocusControl(picture.Handle(), true);
  EXPECT_TRUE(framed());
  EXPECT_EQ(picture.CurrentFrame(), next);
  EXPECT_EQ(Shown().GetPixel(35, 65), kRed);
  Wait(50);
  EXPECT_EQ(Shown().GetPixel(35, 65), kRed);
  host_->FocusControl(other.Handle(), true);
  EXPECT_FALSE(framed());
  EXPECT_EQ(picture.CurrentFrame(), next);
  Wait(60);
  EXPECT_EQ(Shown().GetPixel(35, 65), kLime);
}

TEST_F(PictureTest, TheSizingModesPlaceTheImage) {
  AttachPlain();
  struct Probe {
    int x, y;
    gfx::Argb color;  // 0: nothing drawn there
  };
  struct Case {
    const char* what;
    int mode;
    RectI grid;
    std::vector<Probe> probes;
  };
  const Case cases[] = {
      {"natural", UiPicture::kNatural, {}, {{0, 0, Cell(0, 0)}, {5, 5, Cell(2, 2)}, {10, 10, 0}}},
      {"stretched",
       UiPicture::kStretch,
       {},
       {{2, 2, Cell(0, 0)}, {10, 7, Cell(1, 1)}, {17, 11, Cell(2, 2)}, {17, 2, Cell(2, 0)}}},
      {"centred",
       UiPicture::kCentre,
       {},
       {{7, 4, Cell(0, 0)}, {12, 9, Cell(2, 2)}, {3, 3, 0}, {16, 12, 0}}},
      {"nine-grid",
       UiPicture::kNineGrid,
       {2, 2, 4, 4},
       {{0, 0, Cell(0, 0)},
        {19, 13, Cell(2, 2)},
        {19, 0, Cell(2, 0)},
        {0, 13, Cell(0, 2)},
        {10, 0, Cell(1, 0)},
        {0, 7, Cell(0, 1)},
        {10, 7, Cell(1, 1)}}},
      {"nine-grid without a grid",
       UiPicture::kNineGrid,
       {},
       {{0, 0, Cell(0, 0)}, {5, 5, Cell(2, 2)}, {10, 10, 0}}},
      {"no such mode", 7, {}, {{0, 0, 0}, {10, 7, 0}}},
  };
  for (const Case& c : cases) {
    picture.CreatePicture(window_, 30, 60, 20, 14, NineCells(), 0, 0, 0, c.mode, c.grid);
    for (const Probe& p : c.probes) {
      const gfx::Argb got = picture.Image().GetPixel(p.x, p.y);
      if (p.color == 0) {
        EXPECT_EQ(gfx::AlphaOf(got), 0) << c.what << " at " << p.x << "," << p.y;
      } else {
        EXPECT_TRUE(ChannelsNear(got, p.color, 8)) << c.what << " at " << p.x << "," << p.y << ": "
                                                   << std::hex << got << " for " << p.color;
      }
    }
    picture.Destroy();
  }
}

TEST_F(PictureTest, BackgroundFrameAndFocusFrameAreDrawnAroundTheImage) {
  AttachPlain();
  picture.CreatePicture(window_, 30, 60, 20, 14, NineCells(), 0, 0xFF00FF00, 0, UiPicture::kNatural,
                        {}, 3);
  EXPECT_EQ(picture.Image().GetPixel(10, 10), 0xFF00FF00u);  // the background
  EXPECT_EQ(picture.Image().GetPixel(19, 13), 0xFF646464u);  // the flat frame
  EXPECT_TRUE(ChannelsNear(picture.Image().GetPixel(2, 2), Cell(1, 1), 8));
  EXPECT_EQ(picture.BackgroundColor(0xFF0000FF), 0xFF0000FFu);
  EXPECT_EQ(picture.Image().GetPixel(10, 10), 0xFF0000FFu);
  // The picture with the host's focus frame has a dashed one round it.
  host_->FocusControl(picture.Handle(), true);
  picture.Repaint();
  int covered = 0;
  for (int x = 0; x < 20; ++x)
    covered += picture.Image().GetPixel(x, 13) != 0xFF646464u;
  EXPECT_GT(covered, 5);
  // Bytes that are no picture leave the background and the frame.
  Control<UiPicture> broken;
  const uint8_t junk[] = {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'};
  broken.CreatePicture(window_, 60, 60, 10, 10, junk, 1, 0xFFFF0000, 0, UiPicture::kStretch, {}, 3);
  EXPECT_EQ(broken.FrameCount(), 0);
  EXPECT_TRUE(broken.FrameDelays().empty());
  EXPECT_EQ(broken.Image().GetPixel(5, 5), kRed);
  // A still image is one frame of 10 hundredths.
  Control<UiPicture> still;
  still.CreatePicture(window_, 80, 60, 10, 10, assets::ProgramIcon16(), 1, 0, 0);
  EXPECT_EQ(still.FrameCount(), 1);
  EXPECT_EQ(still.FrameDelays(), std::vector<int>{10});
}

TEST_F(PictureTest, AnIconWithAlphaKeepsItsSoftEdgesAndOneWithoutIsCutOutByItsMask) {
  AttachPlain();
  // 32 × 32: red, its outermost ring of pixels either half transparent (alpha) or masked out.
  auto ring = [](int x, int y) { return x == 0 || y == 0 || x == 31 || y == 31; };
  gfx::Icon with_alpha{32, 32, {}, {}}, without_alpha{32, 32, {}, {}};
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      with_alpha.color.push_back(ring(x, y) ? 0x80FF0000 : 0xFFFF0000);
      // An icon of the older kind: colour without alpha, cut out by its mask.
      without_alpha.color.push_back(0x00FF0000);
      without_alpha.mask.push_back(ring(x, y) ? 1 : 0);
    }
  }
  struct Case {
    const char* what;
    const gfx::Icon* icon;
    gfx::Argb edge, inside;
  };
  const Case cases[] = {{"with alpha", &with_alpha, 0x80FF0000, kRed},
                        {"without alpha", &without_alpha, 0, kRed}};
  for (const Case& c : cases) {
    picture.CreateIconPicture(window_, 30, 60, 32, 32, *c.icon, 0, UiPicture::kNatural);
    EXPECT_EQ(picture.Image().GetPixel(0, 5), c.edge) << c.what;
    EXPECT_EQ(picture.Image().GetPixel(31, 31), c.edge) << c.what;
    EXPECT_EQ(picture.Image().GetPixel(5, 5), c.inside) << c.what;
    EXPECT_EQ(picture.FrameCount(), 1) << c.what;
    EXPECT_EQ(picture.FrameDelays(), std::vector<int>{10}) << c.what;
    EXPECT_EQ(picture.Animate(), 0) << c.what;
    EXPECT_TRUE(picture.SetImage().empty()) << c.what;
    picture.Destroy();
  }
}

TEST_F(PictureTest, TheGeneratedSpinnerPlaysItsEightFrames) {
  AttachPlain();
  picture.CreatePicture(window_, 10, 40, 32, 32, assets::LoadingSpinner(), 1, 0, 1,
                        UiPicture::kNatural);
  EXPECT_EQ(picture.FrameCount(), 8);
  EXPECT_EQ(picture.FrameDelays(), std::vector<int>(8, 8));
  // Every step shows another picture, and after eight the first again.
  std::vector<gfx::Bitmap> seen = {picture.Image()};
  for (int step = 0; step < 8; ++step) {
    Wait(80);
    seen.push_back(picture.Image());
  }
  auto same = [](const gfx::Bitmap& a, const gfx::Bitmap& b) {
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x)
        if (a.GetPixel(x, y) != b.GetPixel(x, y)) return false;
    return true;
  };
  for (size_t i = 1; i < 8; ++i)
    EXPECT_FALSE(same(seen[i], seen[i - 1])) << "step " << i;
  EXPECT_TRUE(same(seen[8], seen[0]));
}

TEST_F(PictureTest, ADestroyedPictureStopsItsFramesAndLetsGoOfItsImage) {
  AttachPlain();
  picture.CreatePicture(window_, 10, 40, 4, 3, ThreeFrames(), 1, 0, 1, UiPicture::kNatural);
  picture.Destroy();
  EXPECT_EQ(picture.FrameCount(), 0);
  EXPECT_EQ(picture.CurrentFrame(), 0);
  EXPECT_TRUE(picture.SetImage().empty());
  // Made again with a still image (which sets no timer), it gets no tick of the old frames.
  picture.CreatePicture(window_, 10, 40, 4, 3, SolidGif(4, 3, {{kRed, 0}}), 1, 0, 1);
  CountTicks();
  Wait(500);
  EXPECT_EQ(ticks, 0);
}

TEST_F(PictureTest, AWorkerChangesThePictureOnTheHostsThread) {
  AttachPlain();
  ASSERT_TRUE(OnWorker([&] {
    EXPECT_NE(
        picture.CreatePicture(window_, 10, 40, 4, 3, ThreeFrames(), 1, 0, 1, UiPicture::kNatural),
        0u);
    EXPECT_EQ(picture.FrameCount(), 3);
  }));
  EXPECT_EQ(Shown().GetPixel(11, 41), kRed);
  const std::vector<uint8_t> next = SolidGif(4, 3, {{kYellow, 2}, {kCyan, 2}});
  ASSERT_TRUE(OnWorker(
      [&] {
        EXPECT_EQ(picture.SetImage(next), next);
        EXPECT_EQ(picture.FrameCount(), 2);
        EXPECT_EQ(picture.BackgroundColor(0xFF000000), 0xFF000000u);
        EXPECT_EQ(picture.Animate(0), 0);
        picture.Paint();
        EXPECT_EQ(picture.CurrentFrame(), 1);
        EXPECT_EQ(picture.Animate(1), 1);
      },
      [&] { backend_->AdvanceTime(5); }));
  Wait(100);
  EXPECT_EQ(picture.FrameCount(), 2);
  const gfx::Argb shown = Shown().GetPixel(11, 41);
  EXPECT_TRUE(shown == kYellow || shown == kCyan) << std::hex << shown;
}

}  // namespace
}  // namespace lw::test

namespace lw::test {
namespace {

// One of the program's pictures on a display above 150 % comes in its form twice as large,
// pixel for pixel; at 150 % and below, and after a change of scale, in the form for the scale.
TEST_F(PictureTest, TheProgramsPicturesComeInTheirFormForTheDisplaysScale) {
  const auto twice = LoadImageFromBytes(assets::ProgramIcon20_2x(), false, false);
  ASSERT_TRUE(twice);
  ASSERT_EQ(twice->Frame().Width(), 40);
  // The form drawn at 2 keeps the picture's logical size; other bytes come as they are.
  const auto at_two = LoadPicture(assets::ProgramIcon20(), false, false, 2);
  ASSERT_TRUE(at_two);
  EXPECT_EQ(at_two->Width(), 20);
  EXPECT_EQ(at_two->Frame().Width(), 40);
  EXPECT_EQ(LoadPicture(assets::ProgramIcon20(), false, false, 1.5)->Frame().Width(), 20);
  EXPECT_EQ(LoadPicture(NineCells(), false, false, 2)->Frame().Width(), 6);

  const auto opaque_pixels_match = [&](const gfx::Bitmap& shown, int left, int top) {
    int compared = 0;
    for (int y = 0; y < 40; ++y) {
      for (int x = 0; x < 40; ++x) {
        const gfx::Argb want = twice->Frame().GetPixel(x, y);
        if (gfx::AlphaOf(want) != 255) continue;
        ++compared;
        if (shown.GetPixel(left + x, top + y) != want) return false;
      }
    }
    return compared > 800;
  };
  // Made at 125 %: its own size, stretched. Then the window is on a display at 200 %.
  backend_->SetScale(1.25);
  AttachPlain(255);
  picture.CreatePicture(window_, 10, 10, 20, 20, assets::ProgramIcon20(), 0, 0, 0, 0);
  Pump();
  EXPECT_EQ(Shown().Width(), gfx::DeviceGrid::Round(kWidth * 1.25));
  backend_->SetScale(2);
  ws::SendMessage(window_, ws::WM_DPICHANGED, 192, 0);
  Pump();
  EXPECT_TRUE(opaque_pixels_match(Shown(), 20, 20));
  // Made at 200 %.
  Control<UiPicture> second;
  second.CreatePicture(window_, 50, 10, 20, 20, assets::ProgramIcon20(), 0, 0, 0, 0);
  Pump();
  EXPECT_TRUE(opaque_pixels_match(Shown(), 100, 20));
}

}  // namespace
}  // namespace lw::test

// The scroll bar: its geometry, dragging, auto-repeat, notifications, its two looks with the
// fade between them, and its operations from another thread.
#include <climits>

#include "tests/ui/host_fixture.h"
#include "ui/controls/ui_scroll_bar.h"
#include "ui/core/draw_helpers.h"

namespace lw::test {
namespace {

using ws::headless::MouseDownIn;
using ws::headless::MouseUpIn;
using ws::headless::MoveMouseIn;

class ScrollBarTest : public HostTest {
 protected:
  // A host whose background is opaque white, so a fade shows in both directions.
  void AttachWhite() {
    AttachParams p;
    p.frame_flags = 0;
    p.corner_style = 0;
    p.background_color = 0xFFFFFF;
    Attach(p);
  }
  // A bar at (20, 40) on the white host, telling `told`.
  UiScrollBar& Make(float width, float height, int maximum, int orientation = 1,
                    int notify_while_dragging = 1, int auto_hide = 1, uintptr_t parent = 0) {
    if (!host_) AttachWhite();
    bar.CreateScrollBar(parent ? parent : window_, 20, 40, width, height, std::nullopt, 0, maximum,
                        10, 1, notify_while_dragging, orientation, auto_hide);
    bar.SetNotifyRoutine([this](ControlHandle owner, int position) {
      told.push_back({owner, position});
    });
    Pump();
    return bar;
  }
  // The bar's own pixel at (x, y) of itself.
  gfx::Argb Pixel(int x, int y) { return bar.Image().GetPixel(x, y); }
  // Mouse actions at (x, y) of the bar.
  void Down(int x, int y) {
    MoveMouseIn(window_, 20 + x, 40 + y);
    MouseDownIn(window_, 20 + x, 40 + y);
    Pump();
  }
  void MoveTo(int x, int y) {
    MoveMouseIn(window_, 20 + x, 40 + y);
    Pump();
  }
  void Up(int x, int y) {
    MouseUpIn(window_, 20 + x, 40 + y);
    Pump();
  }
  // Lets `ms` of the virtual clock pass, a millisecond at a time.
  void Wait(uint64_t ms) {
    for (uint64_t t = 0; t < ms; ++t) {
      backend_->AdvanceTime(1);
      Pump();
    }
  }
  // How dark the window shows at (x, y) of the bar: 0 for the white background.
  int Darkness(int x, int y) { return 255 - gfx::RedOf(Shown().GetPixel(20 + x, 40 + y)); }
  std::vector<int> ToldPositions() const {
    std::vector<int> p;
    for (auto [owner, position] : told)
      p.push_back(position);
    return p;
  }

  Control<UiScrollBar> bar;
  std::vector<std::pair<ControlHandle, int>> told;
};

TEST_F(ScrollBarTest, TheThumbTakesItsShareOfTheTrackAndNeverLessThan30Pixels) {
  struct Case {
    const char* what;
    float width, height;
    int orientation, maximum;
    RectF track;
    int thumb;
  };
  const Case cases[] = {
      {"120 wide, maximum 100", 120, 10, 1, 100, {10, 1, 100, 8}, 50},
      {"40-pixel track, maximum 1000", 60, 10, 1, 1000, {10, 1, 40, 8}, 30},
      {"vertical, 120 high, maximum 300", 10, 120, 2, 300, {1, 10, 8, 100}, 30},
      {"vertical, 220 high, maximum 100", 10, 220, 2, 100, {1, 10, 8, 200}, 133},
      {"maximum 0: no thumb", 120, 10, 1, 0, {10, 1, 100, 8}, 0},
      {"maximum -5: no thumb", 120, 10, 1, -5, {10, 1, 100, 8}, 0},
  };
  for (const Case& c : cases) {
    Make(c.width, c.height, c.maximum, c.orientation);
    EXPECT_EQ(bar.TrackRect(), c.track) << c.what;
    EXPECT_EQ(bar.ComputeThumbLength(), c.thumb) << c.what;
    EXPECT_EQ(bar.Layout(c.width, c.height), c.thumb) << c.what;
    bar.Destroy();
  }
}

TEST_F(ScrollBarTest, TheIdleLookShowsOnlyAFaintThumb) {
  Make(120, 10, 100);
  // The thumb covers 10 to 59 at alpha 40; the arrows and the rest of the track show nothing.
  EXPECT_EQ(Pixel(35, 5), Argb(0, 40));
  EXPECT_GE(gfx::AlphaOf(Pixel(57, 5)), 40);
  EXPECT_EQ(Pixel(62, 5), 0u);
  EXPECT_EQ(Pixel(3, 5), 0u);
  EXPECT_EQ(Pixel(100, 5), 0u);
  // Moved to the middle: 25 pixels on.
  bar.Position(50);
  EXPECT_EQ(Pixel(33, 5), 0u);
  EXPECT_EQ(Pixel(60, 5), Argb(0, 40));
  EXPECT_EQ(bar.ThumbOffset(), 35.0f);
}

TEST_F(ScrollBarTest, DraggingTheThumbFollowsTheMouseFromTheMinimumToExactlyTheMaximum) {
  struct Case {
    const char* what;
    int orientation;
  };
  for (const Case& c : {Case{"horizontal", 1}, Case{"vertical", 2}}) {
    const bool h = c.orientation == 1;
    Make(h ? 120 : 10, h ? 10 : 120, 100, c.orientation);
    told.clear();
    // Taken 20 pixels into the thumb, which starts at 10.
    auto at = [&](int along) { return h ? std::pair{along, 5} : std::pair{5, along}; };
    Down(at(30).first, at(30).second);
    EXPECT_EQ(bar.PressedPart(), UiScrollBar::kThumb) << c.what;
    struct Step {
      int mouse;  // along the bar
      int position;
    };
    // The thumb's start is the mouse less 20; it travels from 10 to 60 (track 100, thumb 50).
    const Step steps[] = {{55, 50}, {79, 98}, {80, 100}, {200, 100}, {31, 2},
                          {30, 0},  {-30, 0}, {45, 30},  {250, 100}};
    for (const Step& s : steps) {
      MoveTo(at(s.mouse).first, at(s.mouse).second);
      EXPECT_EQ(bar.Position(), s.position) << c.what << ", mouse at " << s.mouse;
      // The thumb is drawn where it now is: its middle darker than the bare track.
      const int middle = 10 + s.position / 2 + 25;
      EXPECT_GT(gfx::AlphaOf(Pixel(at(middle).first, at(middle).second)), 100)
          << c.what << ", mouse at " << s.mouse;
    }
    Up(at(250).first, at(250).second);
    EXPECT_EQ(bar.PressedPart(), UiScrollBar::kNoPart) << c.what;
    // One notification for each change, none for a move that changes nothing.
    EXPECT_EQ(ToldPositions(), (std::vector<int>{50, 98, 100, 2, 0, 30, 100})) << c.what;
    bar.Destroy();
  }
}

TEST_F(ScrollBarTest, TheOwnerIsToldWithThePositionWhenTheBarIsItsChild) {
  AttachWhite();
  Control<Box> owner(0);
  owner.Make(window_, {10, 30, 200, 100});
  Make(120, 10, 100, 1, 1, 1, owner.Handle());
  EXPECT_EQ(bar.Parent(), owner.Handle());
  Down(30, 5);
  MoveTo(55, 5);
  Up(55, 5);
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0], (std::pair{owner.Handle(), 50}));
}

TEST_F(ScrollBarTest, NotNotifyingWhileDraggingTellsOnceAtButtonUp) {
  Make(120, 10, 100, 1, /*notify_while_dragging=*/0);
  Down(30, 5);
  for (int x : {40, 55, 70, 79})
    MoveTo(x, 5);
  EXPECT_TRUE(told.empty());
  EXPECT_EQ(bar.Position(), 98);
  Up(79, 5);
  EXPECT_EQ(ToldPositions(), (std::vector<int>{98}));
  // A press elsewhere than on the thumb (now at 59 to 108) tells nothing at button-up.
  Down(30, 5);
  Up(30, 5);
  EXPECT_EQ(told.size(), 1u);
}

TEST_F(ScrollBarTest, HoldingAnArrowRepeatsEvery100MsAndStopsAtTheBound) {
  Make(120, 10, 100);
  int ticks = 0;
  bar.BindEvent(ev::kTimer,
                [&](ControlHandle, ControlHandle, uint32_t, ws::WParam, ws::LParam) { ++ticks; });
  bar.Position(98);
  Down(115, 5);  // the second arrow
  Wait(99);
  EXPECT_EQ(bar.Position(), 98);
  Wait(1);
  EXPECT_EQ(bar.Position(), 99);
  Wait(100);
  EXPECT_EQ(bar.Position(), 100);
  // The thumb is drawn at the end: from 60, where at 98 it started at 59.
  EXPECT_EQ(Pixel(59, 5), Argb(0, 40));
  EXPECT_GT(gfx::AlphaOf(Pixel(105, 5)), 100);
  // The timer killed itself there.
  Wait(1000);
  EXPECT_EQ(ticks, 2);
  EXPECT_EQ(bar.Position(), 100);
  Up(115, 5);
  EXPECT_EQ(ToldPositions(), (std::vector<int>{99, 100}));
  // The first arrow by line steps of 40: 100, 60, 20, then the minimum.
  told.clear();
  bar.LineStep(40);
  Down(4, 5);
  Wait(1000);
  Up(4, 5);
  EXPECT_EQ(ToldPositions(), (std::vector<int>{60, 20, 0}));
}

TEST_F(ScrollBarTest, ALineStepOfZeroOrLessIsRefusedAndHeldArrowsStayWithinTheRange) {
  for (int bad : {0, -1, -40, INT_MIN}) {
    AttachWhite();
    bar.CreateScrollBar(window_, 20, 40, 120, 10, std::nullopt, 0, 100, 10, bad);
    EXPECT_EQ(bar.LineStep(), 1) << bad << " at creation";
    EXPECT_EQ(bar.LineStep(40), 40);
    EXPECT_EQ(bar.LineStep(bad), 40) << bad;
    EXPECT_EQ(bar.LineStep(), 40) << bad;
    EXPECT_EQ(bar.LineStep(1), 1);
    EXPECT_EQ(bar.LineStep(bad), 1) << bad;
    std::vector<int> told_here;
    bar.SetNotifyRoutine([&](ControlHandle, int position) { told_here.push_back(position); });
    // Each arrow held for a second from two steps before its bound.
    bar.Position(98);
    Down(115, 5);
    Wait(1000);
    Up(115, 5);
    bar.Position(2);
    Down(4, 5);
    Wait(1000);
    Up(4, 5);
    EXPECT_EQ(told_here, (std::vector<int>{99, 100, 1, 0})) << bad;
    bar.Destroy();
    host_.reset();
    ws::DestroyWindow(window_);
    window_ = 0;
  }
}

TEST_F(ScrollBarTest, APressLetGoBefore100MsDoesNotMoveAndItsTimerEnds) {
  Make(120, 10, 100);
  int ticks = 0;
  bar.BindEvent(ev::kTimer,
                [&](ControlHandle, ControlHandle, uint32_t, ws::WParam, ws::LParam) { ++ticks; });
  Down(115, 5);
  Wait(50);
  Up(115, 5);
  Wait(1000);
  EXPECT_EQ(bar.Position(), 0);
  EXPECT_EQ(ticks, 1);
  EXPECT_TRUE(told.empty());
}

TEST_F(ScrollBarTest, AnArrowHeldWhenTheWindowLosesTheActivationStopsRepeating) {
  Make(120, 10, 100);
  Down(115, 5);
  Wait(100);
  EXPECT_EQ(bar.Position(), 1);
  ws::input::Activate(0);  // another program's window
  Pump();
  EXPECT_EQ(bar.PressedPart(), UiScrollBar::kNoPart);
  Wait(1000);
  EXPECT_EQ(bar.Position(), 1);
}

TEST_F(ScrollBarTest, ARedrawThatWouldShowTheSameHighlightDrawsNothing) {
  Make(120, 10, 100, 1, 1, /*auto_hide=*/0);
  // A pixel of the bar's image that any drawing clears.
  auto mark = [&] { bar.MutableImage().SetPixel(60, 9, 0xFF123456); };
  auto marked = [&] { return Pixel(60, 9) == 0xFF123456u; };
  MoveTo(30, 5);  // over the thumb
  EXPECT_EQ(bar.LastHotPart(), UiScrollBar::kThumb);
  mark();
  MoveTo(35, 4);  // still the thumb
  bar.Repaint();  // a redraw where the mouse is
  EXPECT_TRUE(marked());
  MoveTo(90, 5);  // the track
  EXPECT_EQ(bar.LastHotPart(), UiScrollBar::kTrack);
  EXPECT_FALSE(marked());
  // The same highlight over a thumb that has moved is drawn.
  mark();
  bar.Position(20);
  EXPECT_FALSE(marked());
  // The highlighted arrow is outlined: its rounded frame is drawn only while it is hot.
  MoveTo(115, 5);
  EXPECT_EQ(gfx::AlphaOf(Pixel(115, 0)), 160);
  MoveTo(90, 5);
  EXPECT_EQ(gfx::AlphaOf(Pixel(115, 0)), 0);
}

TEST_F(ScrollBarTest, EnteringAndLeavingFadeBetweenTheLooksOverFiveFrames) {
  Make(120, 10, 100);
  // A point of the track beside the thumb: nothing in the idle look, black at alpha 40 over
  // the white in the full one.
  ASSERT_EQ(Darkness(90, 5), 0);
  MoveTo(95, 5);
  EXPECT_EQ(bar.TransitionFrames(), 5);
  std::vector<int> darkness;
  for (int f = 0; f < 5; ++f) {
    Wait(60);
    darkness.push_back(Darkness(90, 5));
  }
  for (size_t f = 1; f < 5; ++f)
    EXPECT_GT(darkness[f], darkness[f - 1]) << "frame " << f + 1;
  EXPECT_NEAR(darkness.back(), 40, 1);
  EXPECT_EQ(bar.TransitionFrames(), 0);  // until the mouse enters or leaves again
  MoveMouseIn(window_, 300, 200);
  Pump();
  EXPECT_EQ(bar.TransitionFrames(), 5);
  darkness.clear();
  for (int f = 0; f < 5; ++f) {
    Wait(60);
    darkness.push_back(Darkness(90, 5));
  }
  for (size_t f = 1; f < 5; ++f)
    EXPECT_LT(darkness[f], darkness[f - 1]) << "frame " << f + 1;
  EXPECT_EQ(darkness.back(), 0);
  // Without a transition interval the looks change at once.
  bar.TransitionInterval(0);
  MoveTo(95, 5);
  EXPECT_NEAR(Darkness(90, 5), 40, 1);
}

TEST_F(ScrollBarTest, WithoutARangeThereIsNoThumbNoHighlightAndNoNotification) {
  Make(120, 10, 100, 1, 1, /*auto_hide=*/0);
  bar.Position(40);
  bar.Maximum(0);
  EXPECT_EQ(bar.Position(), 0);
  EXPECT_EQ(bar.ThumbRect().width, 0.0f);
  // Made wider, it stays without one.
  bar.Move(std::nullopt, std::nullopt, 200.0f);
  EXPECT_EQ(bar.ComputeThumbLength(), 0);
  EXPECT_EQ(bar.ThumbRect().width, 0.0f);
  Down(195, 5);  // the second arrow
  EXPECT_EQ(bar.LastHotPart(), UiScrollBar::kNoPart);
  EXPECT_EQ(gfx::AlphaOf(Pixel(195, 0)), 0);  // no highlight frame
  Wait(500);
  Up(195, 5);
  bar.Notify();
  EXPECT_EQ(bar.Position(), 0);
  EXPECT_TRUE(told.empty());
  // The track alone is drawn.
  EXPECT_EQ(Pixel(100, 5), Argb(0, 40));
}

TEST_F(ScrollBarTest, PositionsStayWithinTheRange) {
  struct Case {
    const char* what;
    std::function<void()> change;
    int position;
  };
  const Case cases[] = {
      {"inside", [&] { bar.Position(40); }, 40},
      {"above the maximum", [&] { bar.Position(150); }, 100},
      {"below the minimum", [&] { bar.Position(-5); }, 0},
      {"a lower maximum",
       [&] {
         bar.Position(40);
         bar.Maximum(30);
       },
       30},
      {"a higher minimum",
       [&] {
         bar.Position(5);
         bar.Minimum(10);
       },
       10},
      {"a maximum below the minimum",
       [&] {
         bar.Minimum(10);
         bar.Maximum(5);
       },
       10},
  };
  for (const Case& c : cases) {
    Make(120, 10, 100);
    c.change();
    EXPECT_EQ(bar.Position(), c.position) << c.what;
    bar.Destroy();
  }
  // None of them is told to the owner.
  EXPECT_TRUE(told.empty());
}

TEST_F(ScrollBarTest, ABarDestroyedWhileAnArrowIsHeldTakesItsTimerWithIt) {
  Make(120, 10, 100);
  Down(115, 5);
  bar.Destroy();
  // Made again at the same address, it gets no tick of the old press.
  Make(120, 10, 100);
  int ticks = 0;
  bar.BindEvent(ev::kTimer,
                [&](ControlHandle, ControlHandle, uint32_t, ws::WParam, ws::LParam) { ++ticks; });
  Wait(500);
  EXPECT_EQ(ticks, 0);
  EXPECT_EQ(bar.Position(), 0);
}

TEST_F(ScrollBarTest, TheFieldsStartAtTheirDefaultsAndADestroyedBarAnswersZero) {
  AttachWhite();
  bar.CreateScrollBar(window_, 20, 40, 120, 10, /*initial_position=*/70, 5);
  EXPECT_EQ(bar.Position(), 5);  // always the minimum first
  EXPECT_EQ(bar.Maximum(), 100);
  EXPECT_EQ(bar.PageStep(), 10);
  EXPECT_EQ(bar.LineStep(), 1);
  EXPECT_EQ(bar.NotifyWhileDragging(), 1);
  EXPECT_EQ(bar.Orientation(), 1);
  EXPECT_EQ(bar.AutoHide(), 1);
  EXPECT_EQ(bar.KindCode(), kind::kScrollBar);
  EXPECT_EQ(bar.TransitionInterval(), 60);
  EXPECT_TRUE(bar.Focusable());
  EXPECT_EQ(bar.SendEvent(ev::kCaptureQuery, 0, 0), 1);
  // Made again: the same handle, nothing changed.
  bar.Position(50);
  EXPECT_EQ(bar.CreateScrollBar(window_, 0, 0, 10, 10), bar.Handle());
  EXPECT_EQ(bar.Position(), 50);
  bar.Destroy();
  EXPECT_EQ(bar.Handle(), 0u);
  EXPECT_EQ(bar.Position(), 0);
  EXPECT_EQ(bar.Maximum(), 0);
  EXPECT_EQ(bar.Minimum(), 0);
}

TEST_F(ScrollBarTest, AWorkerDrivesTheBarOnTheHostsThread) {
  AttachWhite();
  ASSERT_TRUE(OnWorker([&] {
    EXPECT_NE(bar.CreateScrollBar(window_, 20, 40, 120, 10), 0u);
    EXPECT_EQ(bar.ComputeThumbLength(), 50);
  }));
  EXPECT_EQ(Pixel(35, 5), Argb(0, 40));
  std::thread::id told_on;
  bar.SetNotifyRoutine([&](ControlHandle, int) { told_on = std::this_thread::get_id(); });
  ASSERT_TRUE(OnWorker(
      [&] {
        EXPECT_EQ(bar.Maximum(400), 400);
        EXPECT_EQ(bar.Position(300), 300);
        EXPECT_EQ(bar.LineStep(7), 7);
        EXPECT_EQ(bar.PageStep(30), 30);
        EXPECT_EQ(bar.ComputeThumbLength(), 30);
        EXPECT_EQ(bar.PositionFromPixel(1000), 400);
        bar.Notify();
        bar.Update(UiScrollBar::kRedraw, 0, 0);
        EXPECT_EQ(bar.Position(), 300);
      },
      [&] { ws::headless::MoveMouseIn(window_, 20 + 60, 40 + 5); }));
  EXPECT_EQ(told_on, std::this_thread::get_id());
  EXPECT_EQ(bar.Position(), 300);
}

}  // namespace
}  // namespace lw::test

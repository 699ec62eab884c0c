// Controls used from other threads, partial redraws, and the requests any thread makes of a
// host. The host_test program runs under ThreadSanitizer too.
#include "tests/ui/host_fixture.h"
#include "ui/core/host_requests.h"

namespace lw::test {
namespace {

// Each colour has alpha FF, so a pixel read back from the shown image equals exactly the colour of
// the control that covers it.
constexpr gfx::Argb kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF;

// The control covers x 100..219 and y 100..159 of the window, so a part-local point (x, y) is read
// back at (100 + x, 100 + y).
TEST_F(HostTest, AWorkerRedrawsOnePartAndPostsAnEventAndOnlyThatPartIsRecomposed) {
  AttachPlain(255);
  Control<Sheet> a(kRed);
  a.Make(window_, {100, 100, 120, 60});
  Pump();
  // Red has to be composed first, so any other colour seen later can only come from the worker's
  // calls.
  ASSERT_EQ(Shown().GetPixel(110, 110), kRed);
  // Cleared so the event count and the thread check below see only what the worker's posted event
  // produced.
  a.events.clear();
  a.threads.clear();
  ASSERT_TRUE(OnWorker([&] {
    a.Scribble(kBlue);                      // the whole image, not shown yet
    a.PaintPart({10, 10, 30, 20}, kGreen);  // painted and recomposed
    a.InvalidatePart({60, 10, 30, 20});     // recomposed as the image is: blue
    a.PostEvent(30000, 1, 2);
  }));
  gfx::Bitmap shown = Shown();
  // The green part spans local x 10..39 and y 10..29 (10 + 30 - 1, 10 + 20 - 1), so these two
  // reads are its opposite corners.
  EXPECT_EQ(shown.GetPixel(100 + 10, 100 + 10), kGreen);
  EXPECT_EQ(shown.GetPixel(100 + 39, 100 + 29), kGreen);
  // The blue part spans local x 60..89 and y 10..29, read at its opposite corners as well.
  EXPECT_EQ(shown.GetPixel(100 + 60, 100 + 10), kBlue);
  EXPECT_EQ(shown.GetPixel(100 + 89, 100 + 29), kBlue);
  // Everything else still shows what was composed before.
  for (auto [x, y] : {std::pair{100, 100},
                      {100 + 40, 100 + 10},
                      {100 + 10, 100 + 30},
                      {100 + 90, 100 + 10},
                      {219, 159}}) {
    // (140,110) and (190,110) are one column past the green and blue parts, (110,130) is one row
    // below green, and (219,159) is the control's last pixel (100 + 120 - 1, 100 + 60 - 1).
    EXPECT_EQ(shown.GetPixel(x, y), kRed) << x << "," << y;
  }
  EXPECT_EQ(a.Count(30000), 1);
  // Every handler call that was recorded ran on the test's thread, not on the worker that posted
  // the event.
  for (auto id : a.threads)
    EXPECT_EQ(id, std::this_thread::get_id());
}

TEST_F(HostTest, EveryOperationOfAControlWorksFromAWorker) {
  AttachPlain(255);
  Control<Sheet> parent(kGreen), a(kRed);
  parent.Make(window_, {10, 40, 300, 200});
  std::vector<std::string> routine_ran;
  ControlHandle made = 0;
  // Meanwhile the host hit-tests and recomposes the window, reading what the calls change.
  ASSERT_TRUE(OnWorker(
      [&] {
        // The second lambda hit-tests and redraws at the same time, so each call below races with
        // the host reading the control.
        made = a.Create(window_, {20, 50, 100, 40}, 100);
        EXPECT_EQ(a.Handle(), made);
        EXPECT_EQ(a.Self(), made);
        EXPECT_EQ(a.HostWindow(), window_);
        a.SetParent(parent.Handle());
        EXPECT_EQ(a.Parent(), parent.Handle());
        EXPECT_EQ(a.Rect(RectF{30, 60, 100, 40}), (RectF{30, 60, 100, 40}));
        a.Move(31.0f, 61.0f, 90.0f, 30.0f);
        EXPECT_EQ(a.Left(32.0f), 32.0f);
        EXPECT_EQ(a.Top(62.0f), 62.0f);
        EXPECT_EQ(a.Width(80.0f), 80.0f);
        EXPECT_EQ(a.Height(20.0f), 20.0f);
        EXPECT_EQ(a.Visible(2), 2);
        EXPECT_EQ(a.Visible(1), 1);
        EXPECT_EQ(a.Disabled(1), 1);
        EXPECT_EQ(a.Disabled(0), 0);
        EXPECT_FALSE(a.Focusable(false));
        EXPECT_TRUE(a.Focusable(true));
        EXPECT_FALSE(a.HasFocus());
        a.Repaint();
        a.Invalidate();
        a.InvalidatePart({0, 0, 10, 10});
        EXPECT_EQ(a.Tooltip(std::string("tip"), true), "tip");
        a.ApplyTooltip("tip 2");
        a.BindEvent(30001, [&](ControlHandle, ControlHandle, uint32_t, ws::WParam, ws::LParam) {
          routine_ran.push_back("routine");
        });
        // With a routine bound, the send answers -1 and the post also runs the routine, which is
        // why two runs are expected once the worker is done.
        EXPECT_EQ(a.SendEvent(30001, 0, 0), -1);
        EXPECT_TRUE(a.PostEvent(30001, 0, 0));
        EXPECT_EQ(a.Opacity(200), 200);
        EXPECT_EQ(a.Transition(3, 20), 3);
        EXPECT_EQ(a.TransitionInterval(25), 25);
        EXPECT_EQ(a.TransitionStyle(1), 1);
        EXPECT_EQ(a.TransitionFrame(), 0);
        EXPECT_EQ(a.Transition(0, 0), 0);
        EXPECT_EQ(a.Cursor(kCursorHand), kCursorHand);
        EXPECT_EQ(a.Tag(std::string("worker")), "worker");
        a.SetZOrder(2);
        a.LockRedraw();
        a.PaintPart({0, 0, 20, 10}, kBlue);
        a.UnlockRedraw();
        a.Scribble(kBlue);
        a.PaintPart({0, 0, 20, 10}, kBlue);
        // A WM_TIMER tick whose id is the handle plus one is fed straight to the control from the
        // worker.
        a.TransitionTick(window_, ws::WM_TIMER, a.Handle() + 1, 0);
        a.Unlink();
        a.SetParent(window_);
        a.Destroy();
        // After Destroy the control answers a zero handle, and the host no longer maps the old
        // handle to any control.
        EXPECT_EQ(a.Handle(), 0u);
      },
      [&] {
        host_->HitTest(40, 70);
        host_->RedrawRect({0, 0, float(kWidth), float(kHeight)}, true);
      }));
  EXPECT_NE(made, 0u);
  EXPECT_EQ(routine_ran.size(), 2u);
  EXPECT_EQ(UiControl::FromHandle(made), nullptr);
  // The point (40,70) lies inside the parent's rectangle, which starts at (10,40), and the
  // worker's control is destroyed by now, so the parent is expected as the last control.
  EXPECT_EQ(host_->LastControl(), parent.Handle());
}

TEST_F(HostTest, AfterItsHostDetachesAControlCalledFromAWorkerDoesNothingAndAnswersZero) {
  AttachPlain();
  Control<Box> a;
  a.Make(window_, {20, 40, 100, 50});
  a.Tag(std::string("kept"));
  // After the detach, every call from the worker must answer zero or empty and file no report.
  host_->Detach(window_);
  ReportCatcher catcher;
  ASSERT_TRUE(OnWorker([&] {
    EXPECT_EQ(a.Handle(), 0u);
    EXPECT_EQ(a.Visible(1), 0);
    EXPECT_EQ(a.Tag(std::string("worker")), "");
    EXPECT_EQ(a.Rect(), RectF{});
    EXPECT_EQ(a.SendEvent(30002, 0, 0), 0);
    EXPECT_FALSE(a.PostEvent(30002, 0, 0));
    a.Invalidate();
    a.Destroy();
    // Creating fails because the detached window no longer has a host.
    EXPECT_EQ(a.Create(window_, {1, 2, 3, 4}, 100), 0u);  // no host on the window
  }));
  // On its own thread it keeps working on its fields, as a control never created does.
  EXPECT_EQ(a.Tag(), "");
  // The tag kept before the detach reads as empty, but setting it again on this thread still
  // works.
  EXPECT_EQ(a.Tag(std::string("here")), "here");
  EXPECT_TRUE(catcher.Reports().empty());
}

TEST_F(HostTest, PaintingAndImageEntriesReportACallFromAnotherThread) {
  AttachPlain();
  Control<Box> a;
  a.Make(window_, {20, 40, 100, 50});
  ReportCatcher catcher;
  // A plain thread is used here, so these calls run off the host's thread.
  std::thread([&] {
    PaintContext pc;
    a.BeginPaint(pc, std::nullopt, false);  // and the host's surfaces it hands over
    a.Graphics();
    a.Image();
    host_->FrameGraphics();
  }).join();
  std::vector<std::string> reports = catcher.Reports();
  // Four calls yield six reports. The loop below only requires each of the five names to appear in
  // at least one of them.
  ASSERT_EQ(reports.size(), 6u);
  for (const char* entry : {"BeginPaint", "FrameBitmap", "FrameGraphics", "Graphics", "Image"}) {
    bool named = false;
    for (const std::string& r : reports)
      named |= r.find(entry) != std::string::npos;
    EXPECT_TRUE(named) << entry;
  }
  // On the host's thread they are quiet.
  PaintContext pc;
  EXPECT_TRUE(a.BeginPaint(pc, std::nullopt, false));
  a.EndPaint(pc);
  host_->Present();
  // The count stays at six, so the calls made on the host's thread added nothing.
  EXPECT_EQ(catcher.Reports().size(), 6u);
}

TEST_F(HostTest, ARequestTheHostCannotUseIsReportedAndNotCarriedOut) {
  AttachPlain();
  Control<Box> a;
  a.Make(window_, {20, 40, 100, 50});
  // A second host whose message hook keeps the first event request that comes to it.
  UiHost other;
  ws::Hwnd other_window = AttachSecond(other, {600, 50, 700, 150});
  Control<Box> there;
  there.Make(other_window, {10, 10, 20, 20});
  ws::LParam kept = 0;
  // The hook keeps the lparam of the first kDeliverEvent and answers 0 for it. It answers -1 for
  // every other message and for later deliveries.
  other.SetMessageHook([&](ws::Hwnd, ws::Message m, ws::WParam, ws::LParam l) -> ws::LResult {
    if (m != hm::kDeliverEvent || kept) return -1;
    kept = l;
    return 0;
  });
  ASSERT_TRUE(PostControlEvent(other_window, there.Handle(), 30003, 0, 0));
  // The pump lets the other host's hook receive the posted event, so its lparam is kept and never
  // consumed.
  Pump();
  ASSERT_NE(kept, 0);
  a.events.clear();
  ReportCatcher catcher;
  // In order, these four sends give the four expected reports: a value no host made, a block of
  // another window, an event block sent as a redraw request, and a control of another host.
  EXPECT_EQ(ws::SendMessage(window_, hm::kDeliverEvent, a.Handle(), 424242), 0);
  EXPECT_EQ(ws::SendMessage(window_, hm::kDeliverEvent, a.Handle(), kept), 0);
  EXPECT_EQ(ws::SendMessage(other_window, hm::kQueueRedraw, 1, kept), 0);
  EXPECT_EQ(SendControlEvent(window_, there.Handle(), 30004, 0, 0), 0);
  std::vector<std::string> reports = catcher.Reports();
  ASSERT_EQ(reports.size(), 4u);
  EXPECT_NE(reports[0].find("not made by"), std::string::npos) << reports[0];
  EXPECT_NE(reports[1].find("another window"), std::string::npos) << reports[1];
  EXPECT_NE(reports[2].find("other kind"), std::string::npos) << reports[2];
  EXPECT_NE(reports[3].find("another host"), std::string::npos) << reports[3];
  EXPECT_TRUE(a.events.empty());
  EXPECT_EQ(there.Count(30004), 0);
  // The kept block is still the other host's, freed when it detaches.
  EXPECT_EQ(other.PendingRequests(), 1u);
  ws::DestroyWindow(other_window);
  EXPECT_EQ(detail::PendingRequests(other_window), 0u);
}

}  // namespace
}  // namespace lw::test

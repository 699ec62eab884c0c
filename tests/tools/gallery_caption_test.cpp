// The control gallery's caption used as a person uses it, through XTest, with and without a
// window manager (openbox): a drag on the caption moves the window by the drag's distance, and a
// press that comes up where it went down stays a click, so that the next click, on the close or
// the minimize button, does what it says. Where the window is comes from the X server, what it
// shows from the screen.
// GoogleTest and the project's headers come first: Xlib's macros (None, Bool, ...) would
// break them.
// clang-format off
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/screen_image.h"
#include "tests/support/test_support.h"
#include "tests/ui/core/x11_fixture.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
// clang-format on

namespace lw::gallery {
namespace {

using namespace std::chrono_literals;
using ws::PointI;

constexpr const char* kTitle = "控件一览 · 霁桐软件";
// The caption strip: the icon, the title and the caption buttons.
constexpr int kCaptionHeight = 34;

class GalleryCaptionTest : public ws::X11Fixture, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    StartServer();
    if (HasFatalFailure() || IsSkipped()) return;
    // The probe looks at windows that may go meanwhile: a window gone is no failure.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    if (Managed()) StartWindowManager();
  }
  void TearDown() override {
    program_.reset();
    X11Fixture::TearDown();
  }
  bool Managed() const { return GetParam(); }

  // Starts the gallery and waits until its window is on the screen and its caption still (the
  // fade-in over).
  void Start() {
    program_ = std::make_unique<test::ChildProcess>(
        std::vector<std::string>{LW_CONTROL_GALLERY, "--at", "40,40"});
    ASSERT_TRUE(program_->started());
    ASSERT_TRUE(test::WaitUntilTrue([&] { return Said("shown"); }, 20s))
        << program_->Stdout() << program_->Stderr();
    std::istringstream lines(program_->Stdout());
    std::string line;
    while (std::getline(lines, line)) {
      std::istringstream words(line);
      std::string what, name;
      int left = 0, top = 0, width = 0, height = 0;
      words >> what;
      if (what == "control") {
        words >> name >> left >> top >> width >> height;
        controls_[name] = {left, top, left + width, top + height};
      } else if (what == "window") {
        words >> left >> top >> width >> height;
        size_ = {width, height};
      }
    }
    ASSERT_TRUE(test::WaitUntilTrue(
        [&] { return (window_ = FindXWindow(kTitle)) != 0 && Viewable(window_); }, 20s));
    if (Managed()) {
      ASSERT_TRUE(WaitForWmState(window_));
    }
    test::ScreenImage last;
    ASSERT_TRUE(test::WaitUntilTrue(
        [&] {
          std::this_thread::sleep_for(150ms);
          test::ScreenImage now = Caption();
          const bool still = !now.Empty() && test::ShareDiffering(now, last, 0) == 0;
          last = std::move(now);
          return still;
        },
        20s));
  }
  bool Said(const std::string& line) {
    return ("\n" + program_->Stdout()).find("\n" + line + "\n") != std::string::npos;
  }
  RectI Where() { return ScreenRectOf(window_); }
  test::ScreenImage Caption() {
    const RectI r = Where();
    return GrabScreen({r.left, r.top, r.right, r.top + kCaptionHeight});
  }
  // A point of the window (window pixels) on the screen now.
  PointI At(int x, int y) {
    const RectI r = Where();
    return {r.left + x, r.top + y};
  }
  PointI CentreOf(const std::string& control) {
    const RectI c = controls_.at(control);
    return At((c.left + c.right) / 2, (c.top + c.bottom) / 2);
  }
  // The caption buttons from the right: close (39 wide, ending 6 pixels from the right edge),
  // maximize, minimize, each 28 wide, 19 high from 7 down.
  PointI CloseButton() { return At(size_.x - 6 - 20, 16); }
  PointI MinimizeButton() { return At(size_.x - 45 - 28 - 14, 16); }
  // On the title, clear of the icon and the buttons.
  PointI OnCaption() { return At(300, 16); }

  void Move(PointI p) {
    XTestFakeMotionEvent(probe_, DefaultScreen(probe_), p.x, p.y, CurrentTime);
  }
  void Button(bool down) { XTestFakeButtonEvent(probe_, 1, down, CurrentTime); }
  void Flush() { XSync(probe_, False); }
  void Click(PointI p) {
    Move(p);
    Button(true);
    Button(false);
    Flush();
  }
  // A click reaches the start button, which says so: no grab and no move is left over.
  void StartButtonStillTakesClicks() {
    Click(CentreOf("start"));
    EXPECT_TRUE(test::WaitUntilTrue([&] { return Said("click start"); }, 20s))
        << program_->Stdout();
  }

  // A click on the caption, on the window's own background (between the buttons' panel and
  // the labels' panel) or on the disabled button, which the host passes over: the window stays
  // where it is.
  void ClickStaysAClick(const std::string& where) {
    const RectI before = Where();
    Click(where == "caption" ? OnCaption()
          : where == "background"
              ? At(controls_.at("buttons").right + 4, controls_.at("buttons").bottom + 4)
              : CentreOf("disabled"));
    // The program takes the click in before the next one comes, as it would a person's.
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(Where().left, before.left);
    EXPECT_EQ(Where().top, before.top);
  }
  // The first value of the window's WM_STATE (-1: none).
  long WmState() {
    Atom type;
    int format;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    long state = -1;
    if (XGetWindowProperty(probe_, window_, AtomNamed("WM_STATE"), 0, 2, False, AnyPropertyType,
                           &type, &format, &count, &after, &data) == Success &&
        data && count >= 1) {
      state = reinterpret_cast<long*>(data)[0];
    }
    if (data) XFree(data);
    return state;
  }

  std::unique_ptr<test::ChildProcess> program_;
  Window window_ = 0;
  PointI size_;
  std::map<std::string, RectI> controls_;
};

TEST_P(GalleryCaptionTest, ADragOnTheCaptionMovesTheWindowByTheDragsDistance) {
  ASSERT_NO_FATAL_FAILURE(Start());
  const RectI before = Where();
  const test::ScreenImage caption = Caption();
  const PointI from = OnCaption();
  // Clear of the screen's edges, where a window manager may hold a window back.
  const PointI by{60, 30};
  Move(from);
  Button(true);
  Flush();
  for (int step = 1; step <= 8; ++step) {
    std::this_thread::sleep_for(30ms);
    Move({from.x + by.x * step / 8, from.y + by.y * step / 8});
    Flush();
  }
  // The window follows while the button is still down.
  EXPECT_TRUE(test::WaitUntilTrue(
      [&] { return Where().left == before.left + by.x && Where().top == before.top + by.y; }, 20s))
      << Where().left << "," << Where().top;
  Button(false);
  Flush();
  std::this_thread::sleep_for(300ms);
  const RectI after = Where();
  EXPECT_EQ(after.left, before.left + by.x);
  EXPECT_EQ(after.top, before.top + by.y);
  EXPECT_EQ(after.width(), before.width());
  // And the screen shows it there.
  EXPECT_TRUE(
      test::WaitUntilTrue([&] { return test::ShareDiffering(Caption(), caption, 8) < 0.01; }, 20s));
  // Once the button is up the pointer moves alone.
  Move({after.left + 400, after.top + 300});
  Flush();
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(Where().left, after.left);
  EXPECT_EQ(Where().top, after.top);
  StartButtonStillTakesClicks();
}

TEST_P(GalleryCaptionTest, ADragReleasedTheMomentItMovesEndsWhereTheButtonCameUp) {
  ASSERT_NO_FATAL_FAILURE(Start());
  const RectI before = Where();
  const PointI from = OnCaption();
  // Once the program has had time to take the press in, the whole drag in one go: with a
  // window manager the button is up before the manager can take the pointer.
  Move(from);
  Button(true);
  Flush();
  std::this_thread::sleep_for(300ms);
  Move({from.x + 60, from.y + 30});
  Button(false);
  Flush();
  EXPECT_TRUE(test::WaitUntilTrue(
      [&] { return Where().left == before.left + 60 && Where().top == before.top + 30; }, 20s))
      << Where().left << "," << Where().top;
  // Nothing goes on moving the window with the pointer.
  Move({from.x + 300, from.y + 300});
  Flush();
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(Where().left, before.left + 60);
  EXPECT_EQ(Where().top, before.top + 30);
  StartButtonStillTakesClicks();
}

TEST_P(GalleryCaptionTest, AClickThatMovesNothingLeavesTheCloseButtonItsClick) {
  for (const char* first : {"caption", "background"}) {
    SCOPED_TRACE(first);
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(ClickStaysAClick(first));
    Click(CloseButton());
    EXPECT_EQ(program_->WaitFor(20s), 0) << program_->Stdout() << program_->Stderr();
    EXPECT_TRUE(Said("closing"));
    EXPECT_TRUE(FindXWindows(kTitle).empty());
    program_.reset();
  }
}

TEST_P(GalleryCaptionTest, AClickThatMovesNothingLeavesTheMinimizeButtonItsClick) {
  for (const char* first : {"disabled", "caption"}) {
    SCOPED_TRACE(first);
    ASSERT_NO_FATAL_FAILURE(Start());
    const RectI before = Where();
    ASSERT_NO_FATAL_FAILURE(ClickStaysAClick(first));
    const test::ScreenImage caption = Caption();
    Click(MinimizeButton());
    // Iconic: the server no longer shows the window (a window manager says so in WM_STATE),
    // and the screen no longer shows its caption.
    EXPECT_TRUE(test::WaitUntilTrue([&] { return !Viewable(window_); }, 20s));
    if (Managed()) {
      EXPECT_EQ(WmState(), IconicState);
    }
    EXPECT_GT(test::ShareDiffering(
                  GrabScreen({before.left, before.top, before.right, before.top + kCaptionHeight}),
                  caption, 8),
              0.5);
    EXPECT_EQ(program_->WaitFor(0ms), -1) << "the program ended";
    program_.reset();
  }
}

INSTANTIATE_TEST_SUITE_P(Managers, GalleryCaptionTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? std::string("WithOpenbox")
                                             : std::string("WithoutWindowManager");
                         });

}  // namespace
}  // namespace lw::gallery

// The control gallery on an X server of the test's own (Xvfb), used as a user would: its window
// shows what its host composed, real clicks (XTest) reach the buttons' bound routines, real
// drags move the scroll bars' thumbs; and the program itself reports what it is told.
// GoogleTest and the project's headers come first: Xlib's macros (None, Bool, ...) would
// break them.
// clang-format off
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/support/pixel_compare.h"
#include "tests/support/test_support.h"
#include "tests/ui/controls/menu_rows.h"
#include "tests/ui/timer_script.h"
#include "tests/ui/core/x11_fixture.h"
#include "tools/control_gallery/control_gallery.h"
#include "ui/assembly/start_toolkit.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
// clang-format on

namespace lw::gallery {
namespace {

using namespace std::chrono_literals;

constexpr int kLeft = 40, kTop = 40;

class ControlGalleryTest : public ws::X11Fixture {
 protected:
  void SetUp() override {
    X11Fixture::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    StartToolkit();
    GalleryHooks hooks;
    hooks.clicked = [this](std::string_view name) { clicks_.emplace_back(name); };
    hooks.chosen = [this](std::string_view entry) { chosen_.emplace_back(entry); };
    hooks.scrolled = [this](std::string_view name, int position) {
      scrolls_.emplace_back(std::string(name), position);
    };
    gallery_ = BuildGallery(kLeft, kTop, hooks);
    ASSERT_NE(gallery_, nullptr);
    // The fade-in has ended once a control's pixels on the screen are those of the frame.
    ASSERT_TRUE(PumpUntil([&] { return ShownAsComposed("gradient").first; }));
  }
  void TearDown() override {
    gallery_.reset();
    X11Fixture::TearDown();
  }

  // A control's rectangle on the screen.
  RectF OnScreen(std::string_view name) {
    UiControl* c = gallery_->Find(name);
    EXPECT_NE(c, nullptr) << name;
    if (!c) return {};
    RectF r = c->Rect();
    r.left += kLeft;
    r.top += kTop;
    return r;
  }

  // Whether every pixel of the control on the screen is the host's composed frame, and how
  // many of them the control drew (differ clearly from the background under it).
  std::pair<bool, int> ShownAsComposed(std::string_view name) {
    UiControl* c = gallery_->Find(name);
    if (!c) return {false, 0};
    const RectF r = c->Rect();
    const int w = int(r.width), h = int(r.height);
    XImage* shot = XGetImage(probe_, DefaultRootWindow(probe_), kLeft + int(r.left),
                             kTop + int(r.top), unsigned(w), unsigned(h), AllPlanes, ZPixmap);
    if (!shot) return {false, 0};
    const gfx::Bitmap& frame = gallery_->Host().FrameBitmap();
    const gfx::Bitmap& background = gallery_->Host().BackgroundSurface();
    bool same = true;
    int drawn = 0;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const uint32_t screen = uint32_t(XGetPixel(shot, x, y)) & 0xFFFFFF;
        const uint32_t composed = frame.GetPixel(int(r.left) + x, int(r.top) + y) & 0xFFFFFF;
        const uint32_t under = background.GetPixel(int(r.left) + x, int(r.top) + y) & 0xFFFFFF;
        same = same && test::ChannelsNear(screen, composed, 4);
        drawn += !test::ChannelsNear(composed, under, 40);
      }
    }
    XDestroyImage(shot);
    return {same, drawn};
  }

  void MovePointer(float x, float y) {
    XTestFakeMotionEvent(probe_, DefaultScreen(probe_), int(x), int(y), CurrentTime);
    XFlush(probe_);
    Pump(30);
  }
  void Button(bool down) {
    XTestFakeButtonEvent(probe_, 1, down, CurrentTime);
    XFlush(probe_);
    Pump(30);
  }

  int ClicksOn(std::string_view name) const {
    return int(std::count(clicks_.begin(), clicks_.end(), name));
  }

  std::unique_ptr<ControlGallery> gallery_;
  std::vector<std::string> clicks_;
  std::vector<std::string> chosen_;
  std::vector<std::pair<std::string, int>> scrolls_;
};

TEST_F(ControlGalleryTest, TheWindowShowsWhatItsHostComposed) {
  // A filled label, a state sample, the animated picture and a panel: on the screen as the
  // frame has them, each having drawn a good part of its rectangle.
  // The spinner's next frame may be composed and wait for the display's next refresh while the
  // screen is read, so each is read again until the screen has caught up, for a while.
  for (const char* name : {"gradient", "pressed", "spinner", "glowing"}) {
    std::pair<bool, int> shown;
    EXPECT_TRUE(PumpUntil([&] { return (shown = ShownAsComposed(name)).first; })) << name;
    const RectF r = gallery_->Find(name)->Rect();
    EXPECT_GT(shown.second, int(r.width * r.height) / 20) << name;
  }
  // The gradient label's left end is its strong blue.
  const RectF g = OnScreen("gradient");
  const uint32_t blue = ScreenPixel(int(g.left) + 4, int(g.top) + 4);
  EXPECT_GT(blue & 0xFF, 0xB0u);
  EXPECT_LT((blue >> 16) & 0xFF, 0x80u);
  // The host's own title label and icon picture are there too.
  ASSERT_NE(gallery_->Host().TitleLabel(), nullptr);
  ASSERT_NE(gallery_->Host().IconPicture(), nullptr);
  EXPECT_EQ(gallery_->Host().CaptionButtons().size(), 4u);
}

TEST_F(ControlGalleryTest, ARealClickRaisesTheButtonsClickOnce) {
  struct Case {
    const char* button;
    int expected;  // clicks reported for it
  };
  // A live button, one with an image, a state sample, and the disabled button, which the host
  // passes over.
  for (const Case& c : {Case{"start", 1}, Case{"qq", 1}, Case{"hot", 1}, Case{"disabled", 0}}) {
    SCOPED_TRACE(c.button);
    clicks_.clear();
    const RectF r = OnScreen(c.button);
    FakeClick(int(r.left + r.width / 2), int(r.top + r.height / 2));
    if (c.expected) {
      EXPECT_TRUE(PumpUntil([&] { return !clicks_.empty(); }));
    }
    // Long enough for a second report, and for the next click not to pair with this one.
    Pump(600);
    EXPECT_EQ(ClicksOn(c.button), c.expected);
    EXPECT_EQ(int(clicks_.size()), c.expected);
  }
}

TEST_F(ControlGalleryTest, TheMenuButtonOpensThePopupMenuUnderItAndAnEntryRunsOnce) {
  const RectF button = OnScreen("menu");
  ws::Hwnd menu = 0;
  RectI at{};
  int rows = 0;
  test::TimerScript script(gallery_->Window(), 10, 45000);
  script
      .Until("the menu holding the keyboard",
             [&] {
               menu = ws::GetForegroundWindow();
               return menu && menu != gallery_->Window() && KeyboardGrabbed();
             })
      .Do([&] {
        at = ws::GetWindowRect(menu);
        rows = test::MenuRowCount(menu);
        const ws::PointI qq = test::MenuRowCentre(menu, 1);
        FakeClick(qq.x, qq.y);
      });
  script.OnTimeout([&] {
    if (ws::IsWindow(menu)) ws::DestroyWindow(menu);
  });
  script.Start();
  FakeClick(int(button.left + button.width / 2), int(button.top + button.height / 2));
  EXPECT_TRUE(PumpUntil([&] { return !chosen_.empty(); }, 45000));
  script.Stop();
  Pump(300);
  EXPECT_EQ(ClicksOn("menu"), 1);
  // Under the button: its left edge, 2 pixels below it; six entries, the separator counted.
  EXPECT_EQ(at.left, int(button.left));
  EXPECT_EQ(at.top, int(button.top + button.height) + 2);
  EXPECT_EQ(rows, 6);
  EXPECT_EQ(chosen_, std::vector<std::string>{"qq"});
  EXPECT_FALSE(ws::IsWindow(menu));
  EXPECT_FALSE(KeyboardGrabbed());
  EXPECT_FALSE(PointerGrabbed());
}

TEST_F(ControlGalleryTest, ARealDragOfTheThumbMovesThePosition) {
  struct Case {
    const char* bar;
    float dx, dy;
  };
  for (const Case& c : {Case{"wide_full", 30, 0}, Case{"tall_full", 0, 20}}) {
    SCOPED_TRACE(c.bar);
    UiScrollBar* bar = gallery_->ScrollBar(c.bar);
    ASSERT_NE(bar, nullptr);
    const int before = bar->Position();
    const RectF at = OnScreen(c.bar);
    const RectF thumb = bar->ThumbRect();
    const float x = at.left + thumb.left + thumb.width / 2,
                y = at.top + thumb.top + thumb.height / 2;
    scrolls_.clear();
    MovePointer(x, y);
    Button(true);
    for (int step = 1; step <= 5; ++step)
      MovePointer(x + c.dx * float(step) / 5, y + c.dy * float(step) / 5);
    Button(false);
    Pump(100);
    // The thumb keeps its distance to the pointer: its start moved by the drag, and the
    // position is what that start stands for on a track of length L with a thumb of length T.
    const bool horizontal = c.dx != 0;
    const float length = (horizontal ? at.width : at.height) - 20;
    const float thumb_length = std::max(30.0f, std::trunc(length * length / (length + 100)));
    const float start = float(before) * (length - thumb_length) / 100;
    const int expected = int((start + (horizontal ? c.dx : c.dy)) * 100 / (length - thumb_length));
    EXPECT_GT(bar->Position(), before);
    EXPECT_NEAR(bar->Position(), expected, 1);
    ASSERT_FALSE(scrolls_.empty());
    EXPECT_EQ(scrolls_.back(), std::make_pair(std::string(c.bar), bar->Position()));
  }
}

// The program on its own: it tells where its controls are, reports a click on a button, and
// ends when its close button is used. The test only acts as the user.
class ControlGalleryProgramTest : public ws::X11Fixture {
 protected:
  void SetUp() override { StartServer(); }
};

TEST_F(ControlGalleryProgramTest, ReportsClicksAndClosesFromItsCloseButton) {
  test::ChildProcess program({LW_CONTROL_GALLERY, "--at", "60,20"});
  ASSERT_TRUE(program.started());
  ASSERT_TRUE(test::WaitUntilTrue(
      [&] { return program.Stdout().find("\nshown\n") != std::string::npos; }, 20s))
      << program.Stdout() << program.Stderr();
  std::istringstream lines(program.Stdout());
  std::string line;
  RectF start, window;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::string what, name;
    words >> what;
    if (what == "control") {
      words >> name;
      if (name == "start") words >> start.left >> start.top >> start.width >> start.height;
    } else if (what == "window") {
      words >> window.left >> window.top >> window.width >> window.height;
    }
  }
  ASSERT_GT(start.width, 0);
  EXPECT_EQ(window.left, 60);
  EXPECT_EQ(window.top, 20);
  // Once the fade-in has ended, a click on the start button.
  std::this_thread::sleep_for(500ms);
  FakeClick(int(window.left + start.left + start.width / 2),
            int(window.top + start.top + start.height / 2));
  EXPECT_TRUE(test::WaitUntilTrue(
      [&] { return program.Stdout().find("\nclick start\n") != std::string::npos; }, 10s))
      << program.Stdout();
  // The close button ends 6 pixels from the right edge and is 39 wide.
  std::this_thread::sleep_for(600ms);
  FakeClick(int(window.left + window.width - 25), int(window.top + 16));
  EXPECT_EQ(program.WaitFor(20s), 0) << program.Stdout() << program.Stderr();
  EXPECT_NE(program.Stdout().find("\nclosing\n"), std::string::npos);
}

}  // namespace
}  // namespace lw::gallery

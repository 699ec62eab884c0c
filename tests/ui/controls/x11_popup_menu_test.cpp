// Popup menus on a real X server (Xvfb), with and without a window manager (openbox): the
// user's pointer and keys come through XTest, another program is the echo tool.
// clang-format off
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <utility>
#include <memory>
#include <string>
#include <vector>

#include "base/codepage.h"
#include "tests/support/test_support.h"
#include "tests/ui/controls/menu_rows.h"
#include "tests/ui/timer_script.h"
#include "ui/menus/ui_menu_item.h"
#include "ui/menus/ui_popup_menu.h"
#include "ui/assembly/start_toolkit.h"
#include "ui/core/ui_host.h"
#include "ui/core/window/window_system.h"
#include "tests/ui/core/x11_fixture.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
// clang-format on

namespace lw::ws {
namespace {

using test::MenuRow;
using test::MenuRowCentre;
using test::TimerScript;

// A window manager on a busy machine may take seconds to put a window on the screen.
constexpr uint64_t kScriptMs = 45000;

std::string G(const char* utf8) {
  return Utf8ToGbk(utf8);
}

// An owner window with a host, and a menu of a command (row 0), a separator (row 1), a submenu
// item (row 2) and a second command (row 3); the submenu holds two commands.
class X11PopupMenuTest : public X11Fixture, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    X11Fixture::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    if (GetParam()) {
      ASSERT_NO_FATAL_FAILURE(StartWindowManager());
      if (IsSkipped()) return;
    }
    StartToolkit();
    owner_ = Make({40, 40, 440, 340}, "主窗口");
    ASSERT_TRUE(IsWindow(owner_));
    AttachParams a;
    a.window = owner_;
    a.frame_flags = 0;
    a.corner_style = 1;
    a.opacity = 255;
    a.background_color = 0x8C5A28;
    host_ = std::make_unique<UiHost>();
    ASSERT_TRUE(host_->Attach(a));
    Pump(100);

    sub_.AddItem(G("子项一(&Y)"), {}, 0, menu_item::kCommand, false, [this] { ++sub_runs_; });
    sub_.AddItem(G("子项二"), {}, 0, menu_item::kCommand, false, [this] { ++sub_runs_; });
    menu_.AddItem(G("打开文件(&O)"), {}, 0, menu_item::kCommand, false, [this] { ++runs_; });
    menu_.AddItem("", {}, 0, menu_item::kSeparator);
    menu_.AddItem(G("更多(&M)"), {}, 0, menu_item::kSubmenu, false, sub_);
    menu_.AddItem(G("关于(&A)"), {}, 0, menu_item::kCommand, false, [this] { ++other_runs_; });
    auto watch = [this](UiPopupMenu& menu) {
      menu.SetShownRoutine([this](Hwnd w, bool) { opened_.push_back(w); });
    };
    watch(menu_);
    watch(sub_);
  }
  void TearDown() override {
    host_.reset();
    if (IsWindow(owner_)) DestroyWindow(owner_);
    X11Fixture::TearDown();
  }

  void MovePointer(int x, int y) {
    XTestFakeMotionEvent(probe_, DefaultScreen(probe_), x, y, CurrentTime);
    XFlush(probe_);
  }
  void MovePointerTo(Hwnd menu, int row) {
    PointI p = MenuRowCentre(menu, row);
    MovePointer(p.x, p.y);
  }
  void ClickOn(Hwnd menu, int row) {
    PointI p = MenuRowCentre(menu, row);
    FakeClick(p.x, p.y);
  }
  bool IsOpen(size_t i) const { return i < opened_.size() && IsWindow(opened_[i]); }
  Hwnd Root() const { return opened_.empty() ? 0 : opened_[0]; }
  Hwnd Sub() const { return opened_.size() < 2 ? 0 : opened_[1]; }
  bool NothingGrabbed() { return !KeyboardGrabbed() && !PointerGrabbed(); }
  // A menu is usable once it is on the screen and holds the keyboard.
  bool Usable(size_t i) {
    if (!IsOpen(i)) return false;
    XWindowAttributes a;
    Window x = XWindowOf(opened_[i]);
    return x && XGetWindowAttributes(probe_, x, &a) && a.map_state == IsViewable &&
           KeyboardGrabbed();
  }
  // The X window of one of our windows: the one whose top-left is where the window system
  // says and whose name is the menu's.
  Window XWindowOf(Hwnd h) {
    const RectI r = GetWindowRect(h);
    std::vector<Window> found;
    const Window root = DefaultRootWindow(probe_);
    std::function<void(Window)> walk = [&](Window w) {
      Window* kids = nullptr;
      unsigned int k = 0;
      Window r_, p_;
      if (!XQueryTree(probe_, w, &r_, &p_, &kids, &k)) return;
      for (unsigned int i = 0; i < k; ++i) {
        if (NameOf(kids[i]) == menu_window::kText) found.push_back(kids[i]);
        walk(kids[i]);
      }
      if (kids) XFree(kids);
    };
    walk(root);
    for (Window w : found) {
      int x = 0, y = 0;
      Window child;
      XTranslateCoordinates(probe_, w, root, 0, 0, &x, &y, &child);
      if (x == r.left && y == r.top) return w;
    }
    return 0;
  }
  std::string NameOf(Window w) {
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    std::string name;
    if (XGetWindowProperty(probe_, w, AtomNamed("_NET_WM_NAME"), 0, 256, False, AnyPropertyType,
                           &type, &format, &count, &after, &data) == Success &&
        data)
      name.assign(reinterpret_cast<char*>(data), count);
    if (data) XFree(data);
    return name;
  }

  // Runs the menu's loop with `script` going; menus still open when it runs out of time are
  // destroyed so that the loop ends.
  void PopupWith(TimerScript& script) {
    script.OnTimeout([this] {
      for (Hwnd w : opened_) {
        if (IsWindow(w)) DestroyWindow(w);
      }
    });
    script.Start();
    menu_.Popup(owner_);
    script.Stop();
  }

  Hwnd owner_ = 0;
  std::unique_ptr<UiHost> host_;
  UiPopupMenu menu_, sub_;
  std::vector<Hwnd> opened_;
  int runs_ = 0, other_runs_ = 0, sub_runs_ = 0;
};

TEST_P(X11PopupMenuTest, APopupOpensAtThePointerAndAClickOnAnItemRunsItsRoutineOnce) {
  MovePointer(180, 140);
  ASSERT_TRUE(PumpUntil([] { return GetCursorPos().x == 180 && GetCursorPos().y == 140; }));
  RectI at{};
  std::optional<std::pair<int, int>> on_screen;
  std::optional<bool> grabbed_while_open;
  TimerScript script(owner_, 10, kScriptMs);
  script.Until("the menu on the screen", [&] { return Usable(0); }).Do([&] {
    at = GetWindowRect(Root());
    int x = 0, y = 0;
    Window child;
    XTranslateCoordinates(probe_, XWindowOf(Root()), DefaultRootWindow(probe_), 0, 0, &x, &y,
                          &child);
    on_screen = {x, y};
    grabbed_while_open = PointerGrabbed();
    ClickOn(Root(), 0);
  });
  PopupWith(script);
  EXPECT_TRUE(script.Finished());
  EXPECT_EQ(at.left, 180);
  EXPECT_EQ(at.top, 140);
  EXPECT_EQ(on_screen, (std::pair<int, int>{180, 140}));
  EXPECT_EQ(grabbed_while_open, true);
  EXPECT_EQ(runs_, 1);
  EXPECT_EQ(other_runs_ + sub_runs_, 0);
  EXPECT_FALSE(IsOpen(0));
  Pump(100);
  EXPECT_EQ(runs_, 1);
  EXPECT_TRUE(NothingGrabbed());
  EXPECT_EQ(GetForegroundWindow(), owner_);
}

TEST_P(X11PopupMenuTest, ASubmenuOpensOnHoverAndEscClosesOneLevelAtATime) {
  MovePointer(180, 140);
  ASSERT_TRUE(PumpUntil([] { return GetCursorPos().x == 180; }));
  RectI root_rect{}, sub_rect{};
  std::optional<bool> root_after_first_esc, sub_after_first_esc;
  TimerScript script(owner_, 10, kScriptMs);
  script.Until("the menu on the screen", [&] { return Usable(0); })
      .Do([&] {
        root_rect = GetWindowRect(Root());
        MovePointerTo(Root(), 2);
      })
      .Until("the submenu on the screen", [&] { return Usable(1); })
      .Do([&] {
        sub_rect = GetWindowRect(Sub());
        // Into the submenu, so that the opening item is left alone.
        MovePointerTo(Sub(), 1);
      })
      .Wait(200)
      .Do([&] { TypeKey(XK_Escape); })
      .Until("the submenu closed", [&] { return !IsOpen(1); })
      .Wait(600)  // longer than the hover time: nothing opens again
      .Do([&] {
        root_after_first_esc = IsOpen(0);
        sub_after_first_esc = opened_.size() > 2;
      })
      .Until("the menu holds the keyboard again", [&] { return KeyboardGrabbed(); })
      .Do([&] { TypeKey(XK_Escape); });
  PopupWith(script);
  EXPECT_TRUE(script.Finished());
  // Beside its item: the parent's right edge less 10, the item's top less 7.
  const RectF item{8, 33, 0, 22};  // row 2: 8 + 22 + 3
  EXPECT_EQ(sub_rect.left, root_rect.right - 10);
  EXPECT_EQ(sub_rect.top, root_rect.top + int(item.top) - 7);
  EXPECT_EQ(root_after_first_esc, true);
  EXPECT_EQ(sub_after_first_esc, false);
  EXPECT_FALSE(IsOpen(0));
  EXPECT_EQ(runs_ + other_runs_ + sub_runs_, 0);
  EXPECT_TRUE(NothingGrabbed());
}

TEST_P(X11PopupMenuTest, AnAccessKeyTypedRunsItsItem) {
  MovePointer(180, 140);
  TimerScript script(owner_, 10, kScriptMs);
  script.Until("the menu on the screen", [&] { return Usable(0); }).Do([&] { TypeKey(XK_a); });
  PopupWith(script);
  EXPECT_TRUE(script.Finished());
  EXPECT_EQ(other_runs_, 1);
  EXPECT_EQ(runs_, 0);
  EXPECT_TRUE(NothingGrabbed());
}

TEST_P(X11PopupMenuTest, AClickOnAnotherProgramClosesTheChainAndThatProgramGetsItsClicksAfter) {
  EchoProgram echo;
  ASSERT_TRUE(StartEcho(echo, GetParam()));
  const int ex = echo.x, ey = echo.y;
  // Ours lies clear of the echo window.
  MoveWindow(owner_, {500, 300, 900, 600});
  Pump(200);
  // Our window is the active one again (the echo window took the activation when it came),
  // and the menu opens there.
  SetForegroundWindow(owner_);
  ASSERT_TRUE(PumpUntil([&] { return GetForegroundWindow() == owner_; }));
  MovePointer(520, 320);
  ASSERT_TRUE(PumpUntil([] { return GetCursorPos().x == 520; }));
  std::optional<bool> open;
  TimerScript script(owner_, 10, kScriptMs);
  script.Until("the menu on the screen", [&] { return Usable(0); }).Do([&] {
    open = IsOpen(0);
    FakeClick(ex, ey);
  });
  PopupWith(script);
  EXPECT_TRUE(script.Finished());
  EXPECT_EQ(open, true);
  EXPECT_FALSE(IsOpen(0));
  EXPECT_FALSE(IsOpen(1));
  EXPECT_EQ(runs_ + other_runs_ + sub_runs_, 0);
  EXPECT_TRUE(NothingGrabbed());
  // No grab is left: the other program gets the next click as usual.
  Pump(200);
  const int before = echo.Presses();
  FakeClick(ex, ey);
  EXPECT_TRUE(PumpUntil([&] { return echo.Presses() > before; })) << echo.process->Stdout();
}

TEST_P(X11PopupMenuTest, DestroyingTheOwnerWhileTheMenusAreOpenLeavesNoGrab) {
  MovePointer(180, 140);
  std::optional<bool> grabbed;
  TimerScript script(owner_, 10, kScriptMs);
  script.Until("the menu on the screen", [&] { return Usable(0); })
      .Do([&] { MovePointerTo(Root(), 2); })
      .Until("the submenu on the screen", [&] { return Usable(1); })
      .Do([&] {
        grabbed = PointerGrabbed();
        DestroyWindow(owner_);
      });
  PopupWith(script);
  EXPECT_EQ(grabbed, true);
  EXPECT_FALSE(IsWindow(owner_));
  EXPECT_FALSE(IsOpen(0));
  EXPECT_FALSE(IsOpen(1));
  Pump(100);
  EXPECT_TRUE(NothingGrabbed());
}

INSTANTIATE_TEST_SUITE_P(Managers, X11PopupMenuTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? std::string("WithOpenbox")
                                             : std::string("WithoutWindowManager");
                         });

}  // namespace
}  // namespace lw::ws

// Menu windows on X11, with and without a window manager: plain windows made the way popup
// menus are made (a top-most tool popup owned by the window it opens from, brought to the
// foreground), with a procedure that closes them as a menu does: the whole chain when the
// activation leaves it, one level on Esc.
// clang-format off
#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

#include "base/codepage.h"
#include "tests/support/test_support.h"
#include "tests/ui/core/x11_fixture.h"
#include "ui/core/window/window_system.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
// clang-format on

namespace lw::ws {
namespace {

constexpr char kHost[] = "Lw_Ui_Host";

class X11MenuTest : public X11Fixture, public ::testing::WithParamInterface<bool> {
 protected:
  bool WithWindowManager() const { return GetParam(); }

  void SetUp() override {
    X11Fixture::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    if (WithWindowManager()) {
      ASSERT_NO_FATAL_FAILURE(StartWindowManager());
      if (IsSkipped()) return;
    }
    owner_ = Make({40, 40, 440, 340}, "主窗口");
    ASSERT_TRUE(IsWindow(owner_));
  }

  // Opens a menu window owned by `parent` (the owner, or the menu it is a submenu of) and
  // waits until it holds the keyboard.
  Hwnd OpenMenu(Hwnd parent, RectI rect, const std::string& title) {
    CreateParams p;
    p.class_name = "Lw_Ui";
    p.title = Utf8ToGbk(title);
    p.style = WS_POPUP;
    p.ex_style = WS_EX_TOPMOST | WS_EX_TOOLWINDOW;
    p.rect = rect;
    p.owner = parent;
    Hwnd h = CreateWindow(p);
    Hwnd root = GetProp(parent, kHost) ? static_cast<Hwnd>(GetProp(parent, kHost)) : h;
    SetProp(h, "Lw_Wnd_Flags", 1);
    SetProp(h, kHost, root);
    handlers_[h] = [this](Hwnd w, Message m, WParam wp, LParam l) -> LResult {
      return MenuHook(w, m, wp, l);
    };
    ShowWindow(h, SW_SHOWNORMAL);
    SetForegroundWindow(h);
    Window x = FindXWindow(title);
    EXPECT_NE(x, 0u);
    // Keys reach it once it is viewable and grabbed the keyboard.
    EXPECT_TRUE(PumpUntil([&] { return KeyboardGrabbed(); }, 3000)) << "no keyboard grab";
    return h;
  }

  // What a menu window does with its messages (it lets every message go on).
  LResult MenuHook(Hwnd h, Message m, WParam w, LParam l) {
    if (m == WM_ACTIVATE && LoWord(w) == WA_INACTIVE) {
      // The activation left the chain: close it from its root.
      Hwnd to = static_cast<Hwnd>(l);
      if (!to || !GetProp(to, kHost))
        PostMessage(static_cast<Hwnd>(GetProp(h, kHost)), WM_CLOSE, 0, 0);
    } else if (m == WM_KEYDOWN && w == static_cast<WParam>(VK_ESCAPE)) {
      PostMessage(h, WM_CLOSE, 0, 0);
    } else if (m == WM_LBUTTONDOWN) {
      SetCapture(h);  // as a host does for the item under the press
    } else if (m == WM_LBUTTONUP) {
      ReleaseCapture();
    } else if (m == WM_DESTROY) {
      RemoveProp(h, kHost);
      RemoveProp(h, "Lw_Wnd_Flags");
    }
    return -1;
  }

  bool NothingGrabbed() { return !KeyboardGrabbed() && !PointerGrabbed(); }
  // A letter typed now reaches the owner.
  bool OwnerTakesTheKeys(char letter) {
    seen_.clear();
    TypeKey(static_cast<unsigned long>(letter));
    return PumpUntil([&] { return SawWith(WM_CHAR, static_cast<WParam>(letter), owner_); });
  }

  // The WM_ACTIVATE that took the activation away from `h`, if any.
  const Seen* Deactivation(Hwnd h) const {
    for (const Seen& s : seen_) {
      if (s.hwnd == h && s.message == WM_ACTIVATE && LoWord(s.wparam) == WA_INACTIVE) return &s;
    }
    return nullptr;
  }

  // The deepest window under a point of the screen, whoever's it is.
  Window WindowAt(int x, int y) {
    Window from = DefaultRootWindow(probe_), child = 0, found = 0;
    int wx, wy;
    for (int depth = 0; depth < 8; ++depth) {
      if (!XTranslateCoordinates(probe_, DefaultRootWindow(probe_), from, x, y, &wx, &wy, &child) ||
          !child)
        break;
      found = from = child;
    }
    return found;
  }

  // The window that holds `w` among the root's children (its manager's frame, or itself).
  size_t StackingIndex(Window w) {
    Window root, parent, *children = nullptr;
    unsigned int n = 0;
    Window top = w;
    while (XQueryTree(probe_, top, &root, &parent, &children, &n)) {
      if (children) XFree(children);
      children = nullptr;
      if (parent == root) break;
      top = parent;
    }
    size_t index = 0;
    if (XQueryTree(probe_, DefaultRootWindow(probe_), &root, &parent, &children, &n)) {
      for (unsigned int i = 0; i < n; ++i) {
        if (children[i] == top) index = i;
      }
      if (children) XFree(children);
    }
    return index;  // bottom to top
  }

  Hwnd owner_ = 0;
};

TEST_P(X11MenuTest, AMenuWindowIsTypedAsAPopupMenuAndStaysAboveItsOwner) {
  Hwnd menu = OpenMenu(owner_, {100, 100, 260, 220}, "菜单");
  Window x = FindXWindow("菜单");
  ASSERT_NE(x, 0u);
  EXPECT_TRUE(HasAtom(x, "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_POPUP_MENU"));
  EXPECT_TRUE(HasAtom(x, "_NET_WM_STATE", "_NET_WM_STATE_ABOVE"));
  Window transient_for = 0;
  EXPECT_TRUE(XGetTransientForHint(probe_, x, &transient_for));
  EXPECT_EQ(transient_for, FindXWindow("主窗口"));
  Window owner = FindXWindow("主窗口");
  EXPECT_GT(StackingIndex(x), StackingIndex(owner));
  if (WithWindowManager()) {
    // Raising the owner leaves the menu above it.
    XRaiseWindow(probe_, owner);
    XFlush(probe_);
    Pump(300);
    EXPECT_GT(StackingIndex(x), StackingIndex(owner));
  }
  EXPECT_TRUE(IsWindow(menu));
  DestroyWindow(menu);
}

TEST_P(X11MenuTest, TheMenuTakesTheKeyboardAndEscClosesIt) {
  Hwnd menu = OpenMenu(owner_, {100, 100, 260, 220}, "菜单");
  seen_.clear();
  TypeKey(XK_c);
  TypeKey(XK_Escape);
  ASSERT_TRUE(PumpUntil([&] { return !IsWindow(menu); }));
  EXPECT_TRUE(SawWith(WM_KEYDOWN, 'C', menu));
  EXPECT_TRUE(SawWith(WM_CHAR, 'c', menu));
  EXPECT_FALSE(Saw(WM_KEYDOWN, owner_));
  // The owner is active again and the keys are its own; nothing stays grabbed.
  EXPECT_EQ(GetForegroundWindow(), owner_);
  EXPECT_TRUE(NothingGrabbed());
  EXPECT_TRUE(OwnerTakesTheKeys('d'));
}

TEST_P(X11MenuTest, ASubmenuTakesTheKeyboardOverAndGivesItBackWhenItCloses) {
  Hwnd menu = OpenMenu(owner_, {100, 100, 260, 220}, "菜单");
  Hwnd sub = OpenMenu(menu, {250, 120, 400, 240}, "子菜单");
  // The parent lost the activation to its own submenu: that leaves the chain open.
  EXPECT_TRUE(IsWindow(menu));
  seen_.clear();
  TypeKey(XK_s);
  TypeKey(XK_Escape);
  ASSERT_TRUE(PumpUntil([&] { return !IsWindow(sub); }));
  EXPECT_TRUE(SawWith(WM_CHAR, 's', sub));
  EXPECT_FALSE(Saw(WM_CHAR, menu));
  Pump(100);
  ASSERT_TRUE(IsWindow(menu));  // Esc closed one level only
  EXPECT_TRUE(KeyboardGrabbed());
  seen_.clear();
  TypeKey(XK_p);
  TypeKey(XK_Escape);
  ASSERT_TRUE(PumpUntil([&] { return !IsWindow(menu); }));
  EXPECT_TRUE(SawWith(WM_CHAR, 'p', menu));
  EXPECT_TRUE(NothingGrabbed());
}

TEST_P(X11MenuTest, APressInsideTheMenuKeepsItOpenAndItsGrabs) {
  Hwnd menu = OpenMenu(owner_, {100, 100, 260, 220}, "菜单");
  seen_.clear();
  FakeClick(150, 150);  // the menu takes the capture on the press and lets it go on release
  ASSERT_TRUE(PumpUntil([&] { return Saw(WM_LBUTTONUP, menu); }));
  EXPECT_EQ(XOf(First(WM_LBUTTONDOWN, menu)->lparam), 50);
  Pump(100);
  EXPECT_TRUE(IsWindow(menu));
  EXPECT_EQ(Deactivation(menu), nullptr);
  // Letting the capture go kept the menu's own grabs.
  EXPECT_TRUE(PointerGrabbed());
  EXPECT_TRUE(KeyboardGrabbed());
  TypeKey(XK_Escape);
  EXPECT_TRUE(PumpUntil([&] { return !IsWindow(menu); }));
}

TEST_P(X11MenuTest, APressOnTheOwnerClosesTheMenuAndReachesTheOwner) {
  Hwnd menu = OpenMenu(owner_, {100, 100, 260, 220}, "菜单");
  seen_.clear();
  FakeClick(340, 300);
  ASSERT_TRUE(PumpUntil([&] { return !IsWindow(menu) && Saw(WM_LBUTTONUP, owner_); }));
  const Seen* off = Deactivation(menu);
  ASSERT_NE(off, nullptr);
  EXPECT_EQ(static_cast<Hwnd>(off->lparam), owner_);
  const Seen* down = First(WM_LBUTTONDOWN, owner_);
  ASSERT_NE(down, nullptr);
  EXPECT_EQ(XOf(down->lparam), 300);
  EXPECT_EQ(YOf(down->lparam), 260);
  EXPECT_EQ(GetForegroundWindow(), owner_);
  EXPECT_TRUE(NothingGrabbed());
  // The owner has the keyboard again.
  EXPECT_TRUE(OwnerTakesTheKeys('k'));
}

TEST_P(X11MenuTest, APressOnTheDesktopClosesTheWholeChain) {
  Hwnd menu = OpenMenu(owner_, {100, 100, 260, 220}, "菜单");
  Hwnd sub = OpenMenu(menu, {250, 120, 400, 240}, "子菜单");
  seen_.clear();
  FakeClick(900, 700);  // no window there
  ASSERT_TRUE(PumpUntil([&] { return !IsWindow(menu) && !IsWindow(sub); }));
  const Seen* off = Deactivation(sub);
  ASSERT_NE(off, nullptr);
  EXPECT_EQ(off->lparam, 0);
  EXPECT_TRUE(NothingGrabbed());
}

TEST_P(X11MenuTest, APressOnAnotherProgramClosesTheMenusAndThatProgramGetsItsClicksAfter) {
  EchoProgram echo;
  ASSERT_TRUE(StartEcho(echo, WithWindowManager()));
  const int ex = echo.x, ey = echo.y;
  // Ours lies clear of the echo window.
  MoveWindow(owner_, {500, 300, 900, 600});
  Hwnd menu = OpenMenu(owner_, {520, 320, 680, 440}, "菜单");
  Hwnd sub = OpenMenu(menu, {670, 340, 820, 460}, "子菜单");
  int before = echo.Presses();
  // Nothing of ours covers the point pressed.
  ASSERT_TRUE(PumpUntil([&] { return WindowAt(ex, ey) == echo.window; }));
  seen_.clear();
  FakeClick(ex, ey);
  ASSERT_TRUE(PumpUntil([&] { return !IsWindow(menu) && !IsWindow(sub); }));
  const Seen* off = Deactivation(sub);
  ASSERT_NE(off, nullptr);
  EXPECT_EQ(off->lparam, 0);  // not a window of ours
  EXPECT_TRUE(NothingGrabbed());
  // No grab is left: the other program gets the next click as usual.
  FakeClick(ex, ey);
  EXPECT_TRUE(PumpUntil([&] { return echo.Presses() > before; })) << echo.process->Stdout();
}

TEST_P(X11MenuTest, DestroyingTheOwnerWhileTheMenuIsOpenLeavesNoGrab) {
  Hwnd menu = OpenMenu(owner_, {100, 100, 260, 220}, "菜单");
  Hwnd sub = OpenMenu(menu, {250, 120, 400, 240}, "子菜单");
  ASSERT_TRUE(PointerGrabbed());
  DestroyWindow(owner_);
  EXPECT_FALSE(IsWindow(menu));
  EXPECT_FALSE(IsWindow(sub));
  Pump(100);
  EXPECT_TRUE(NothingGrabbed());
}

TEST_P(X11MenuTest, HidingTheMenuLetsGoOfEverything) {
  Hwnd menu = OpenMenu(owner_, {100, 100, 260, 220}, "菜单");
  ShowWindow(menu, SW_HIDE);
  Pump(100);
  EXPECT_TRUE(NothingGrabbed());
  // The owner took the activation back, and with it the keys.
  EXPECT_EQ(GetForegroundWindow(), owner_);
  EXPECT_TRUE(OwnerTakesTheKeys('h'));
  DestroyWindow(menu);
}

TEST_P(X11MenuTest, ATooltipWithTheSameStylesTakesNothing) {
  // Shown without activation, as a tooltip is: it is no menu.
  CreateParams p;
  p.class_name = "Lw_Ui";
  p.title = Utf8ToGbk("提示");
  p.style = WS_POPUP;
  p.ex_style = WS_EX_TOPMOST | WS_EX_TOOLWINDOW;
  p.rect = {100, 100, 200, 130};
  p.owner = owner_;
  Hwnd tip = CreateWindow(p);
  ShowWindow(tip, SW_SHOWNOACTIVATE);
  Pump(300);
  EXPECT_TRUE(NothingGrabbed());
  EXPECT_TRUE(OwnerTakesTheKeys('t'));
  DestroyWindow(tip);
}

INSTANTIATE_TEST_SUITE_P(Managers, X11MenuTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? std::string("WithOpenbox")
                                             : std::string("WithoutWindowManager");
                         });

}  // namespace
}  // namespace lw::ws

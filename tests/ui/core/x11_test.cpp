// The X11 backend on an X server of the test's own (Xvfb), driven with XTest as a user would.
// GoogleTest and the project's headers come first: Xlib's macros (None, Bool, ...) would
// break them.
// clang-format off
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "base/codepage.h"
#include "tests/support/test_support.h"
#include "tests/ui/core/x11_fixture.h"
#include "assets/embedded.h"
#include "ui/core/gfx/graphics.h"
#include "ui/assembly/start_toolkit.h"
#include "ui/core/toolkit.h"
#include "ui/core/ui_host.h"
#include "ui/core/window/window_system.h"
#include "ui/core/window/x11_backend.h"
#include "ui/core/window/x11_input_method.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
// clang-format on

namespace lw::ws {
namespace {

using namespace std::chrono_literals;

class X11Test : public X11Fixture {};

TEST_F(X11Test, AWindowShowsThePresentedFrame) {
  frame_ = gfx::Bitmap(200, 100);
  {
    gfx::Graphics g(frame_);
    g.Clear(0xFFCC3322);
    g.FillRectangle(gfx::Brush::Solid(0xFF2255EE), {100, 0, 100, 100});
  }
  Hwnd h = Make({60, 40, 260, 140});
  PresentFrame(h, frame_);
  Pump(100);
  EXPECT_EQ(ScreenPixel(70, 50), 0xCC3322u);
  EXPECT_EQ(ScreenPixel(250, 130), 0x2255EEu);
  EXPECT_NE(ScreenPixel(270, 50), 0x2255EEu);  // outside the window
}

// Without a compositor a layered window shows each pixel fully or not at all.
TEST_F(X11Test, WithoutACompositorALayeredWindowKeepsItsOutlineWhenFadedAsAWhole) {
  // The body at full strength with a soft band round it, as a host draws its frame and shadow.
  auto frame_at = [](int alpha) {
    gfx::Bitmap f(200, 100);
    gfx::Graphics g(f);
    g.Clear(gfx::Argb(alpha * 60 / 255) << 24);  // the band
    g.SetCompositingMode(gfx::CompositingMode::kSourceCopy);
    g.FillRectangle(gfx::Brush::Solid((gfx::Argb(alpha) << 24) | 0xCC3322),
                    {20, 20, 160, 60});  // the body
    return f;
  };
  Hwnd h = Make({60, 40, 260, 140}, "淡入", WS_EX_LAYERED);
  for (int alpha : {255, 128, 25}) {
    SCOPED_TRACE("alpha " + std::to_string(alpha));
    frame_ = frame_at(alpha);
    PresentFrame(h, frame_);
    Pump(100);
    // The body shows, over the light background the display lays it on; the band does not.
    const uint32_t body = ScreenPixel(60 + 100, 40 + 50);
    const int inverse = 255 - alpha;
    const int red = (0xCC * alpha) / 255 + (0xF0 * inverse) / 255;
    EXPECT_NEAR(static_cast<int>(body >> 16), red, 3) << std::hex << body;
    EXPECT_NEAR(static_cast<int>(body & 0xFF), (0x22 * alpha) / 255 + (0xF0 * inverse) / 255, 3);
    EXPECT_EQ(ScreenPixel(60 + 5, 40 + 5), 0u);  // the band: the screen's black beneath
  }
  frame_ = gfx::Bitmap(200, 100);  // all transparent: nothing shows
  PresentFrame(h, frame_);
  Pump(100);
  EXPECT_EQ(ScreenPixel(60 + 100, 40 + 50), 0u);
}

TEST_F(X11Test, TheInputMethodOpensWhenAWindowFirstTakesTheFocusAndNotBefore) {
  // Opening it reads the compose tables: no window needs it before it takes the keyboard.
  X11InputMethod im(probe_);
  const Window w = XCreateSimpleWindow(probe_, DefaultRootWindow(probe_), 0, 0, 10, 10, 0, 0, 0);
  im.Add(w, KeyPressMask | FocusChangeMask);
  im.SetEnabled(w, false);
  im.SetEnabled(w, true);
  im.SetSpot(w, 3, 4);
  im.SetFocus(w, false);
  EXPECT_FALSE(im.Tried());
  im.SetFocus(w, true);
  EXPECT_TRUE(im.Tried());
  X11InputMethod keys(probe_);
  keys.Add(w, KeyPressMask);
  EXPECT_EQ(
      keys.Context(XCreateSimpleWindow(probe_, DefaultRootWindow(probe_), 0, 0, 1, 1, 0, 0, 0)),
      nullptr);  // not one of its windows
  EXPECT_FALSE(keys.Tried());
  keys.Context(w);  // a key for the window
  EXPECT_TRUE(keys.Tried());
  im.Remove(w);
  keys.Remove(w);
  XDestroyWindow(probe_, w);
}

TEST_F(X11Test, ClicksAndKeysArriveAsMessages) {
  Hwnd h = Make({100, 100, 300, 200});
  FakeClick(150, 130);
  FakeKey(XK_a, true);
  FakeKey(XK_a, false);
  FakeKey(XK_Left, true);
  FakeKey(XK_Left, false);
  ASSERT_TRUE(PumpUntil([&] { return SawWith(WM_KEYUP, VK_LEFT); }));
  const Seen* down = First(WM_LBUTTONDOWN);
  ASSERT_NE(down, nullptr);
  EXPECT_EQ(XOf(down->lparam), 50);
  EXPECT_EQ(YOf(down->lparam), 30);
  EXPECT_TRUE(Saw(WM_LBUTTONUP));
  EXPECT_TRUE(Saw(WM_MOUSEMOVE));
  EXPECT_EQ(First(WM_KEYDOWN)->wparam, WParam{'A'});
  EXPECT_EQ(First(WM_CHAR)->wparam, WParam{'a'});
  // The arrow key has no character.
  int chars = 0;
  for (const Seen& s : seen_)
    chars += s.message == WM_CHAR;
  EXPECT_EQ(chars, 1);
  (void)h;
}

TEST_F(X11Test, ADoubleClickBecomesWmLButtonDblClk) {
  Make({100, 100, 300, 200});
  FakeClick(120, 120);
  FakeClick(120, 120);
  ASSERT_TRUE(PumpUntil([&] { return Saw(WM_LBUTTONDBLCLK); }));
  int downs = 0;
  for (const Seen& s : seen_)
    downs += s.message == WM_LBUTTONDOWN;
  EXPECT_EQ(downs, 1);
}

TEST_F(X11Test, TypedChineseArrivesAsAnInputMethodResultInGbk) {
  Make({100, 100, 300, 200});
  // A free key code made to type "长" (U+957F), as an input method would commit it.
  int min_code, max_code;
  XDisplayKeycodes(probe_, &min_code, &max_code);
  KeyCode spare = 0;
  for (int code = max_code; code >= min_code && !spare; --code) {
    int per;
    KeySym* syms = XGetKeyboardMapping(probe_, static_cast<KeyCode>(code), 1, &per);
    if (syms && syms[0] == NoSymbol) spare = static_cast<KeyCode>(code);
    if (syms) XFree(syms);
  }
  ASSERT_NE(spare, 0);
  KeySym chang = 0x1000000 + 0x957F;
  XChangeKeyboardMapping(probe_, spare, 1, &chang, 1);
  XSync(probe_, False);
  Pump(100);  // the mapping change reaches the program
  XTestFakeKeyEvent(probe_, spare, True, CurrentTime);
  XTestFakeKeyEvent(probe_, spare, False, CurrentTime);
  XFlush(probe_);
  ASSERT_TRUE(PumpUntil([&] { return Saw(WM_IME_COMPOSITION); }));
  EXPECT_EQ(First(WM_IME_COMPOSITION)->ime, Utf8ToGbk("长"));
  EXPECT_EQ(First(WM_IME_COMPOSITION)->lparam, GCS_RESULTSTR);
  EXPECT_FALSE(Saw(WM_CHAR));
}

TEST_F(X11Test, AltMakesSystemKeys) {
  Make({100, 100, 300, 200});
  FakeKey(XK_Alt_L, true);
  FakeKey(XK_s, true);
  FakeKey(XK_s, false);
  FakeKey(XK_Alt_L, false);
  ASSERT_TRUE(
      PumpUntil([&] { return SawWith(WM_KEYUP, VK_MENU) || SawWith(WM_SYSKEYUP, VK_MENU); }));
  const Seen* sys = nullptr;
  for (const Seen& s : seen_) {
    if (s.message == WM_SYSKEYDOWN && s.wparam == WParam{'S'}) sys = &s;
  }
  EXPECT_NE(sys, nullptr);
  ASSERT_NE(First(WM_SYSCHAR), nullptr);
  EXPECT_EQ(First(WM_SYSCHAR)->wparam, WParam{'s'});
}

TEST_F(X11Test, APostFromAnotherThreadWakesTheLoopAtOnce) {
  Hwnd h = Make({100, 100, 300, 200});
  std::atomic<int64_t> posted_at{0};
  std::thread poster([&] {
    std::this_thread::sleep_for(100ms);
    posted_at = std::chrono::steady_clock::now().time_since_epoch().count();
    PostMessage(h, WM_USER, 7, 0);
  });
  Msg msg;
  int64_t got_at = 0;
  // Nothing else happens: only the post can end this wait.
  while (GetMessage(msg)) {
    if (msg.message == WM_USER) {
      got_at = std::chrono::steady_clock::now().time_since_epoch().count();
      break;
    }
    DispatchMessage(msg);
  }
  poster.join();
  EXPECT_EQ(msg.wparam, 7u);
  EXPECT_LT(std::chrono::nanoseconds(got_at - posted_at), 2s);
}

TEST_F(X11Test, UnderAWindowManagerTopmostIsAStateAndThereIsNoFrame) {
  ASSERT_NO_FATAL_FAILURE(StartWindowManager());
  if (IsSkipped()) return;
  Hwnd h = Make({100, 100, 300, 200});
  Window x = FindXWindow("测试窗口");
  ASSERT_NE(x, 0u);
  ASSERT_TRUE(WaitForWmState(x));  // taken in by the manager
  SetTopmost(h, true);
  Atom above = XInternAtom(probe_, "_NET_WM_STATE_ABOVE", False);
  bool is_above = false;
  for (int i = 0; i < 200 && !is_above; ++i) {
    Pump(10);
    auto states = AtomsOf(x, "_NET_WM_STATE");
    is_above = std::find(states.begin(), states.end(), above) != states.end();
  }
  EXPECT_TRUE(is_above);
  // No decorations: the manager's frame adds nothing around the window.
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  XGetWindowProperty(probe_, x, XInternAtom(probe_, "_NET_FRAME_EXTENTS", False), 0, 4, False,
                     XA_CARDINAL, &type, &format, &count, &after, &data);
  ASSERT_TRUE(data && count == 4);
  auto* extents = reinterpret_cast<long*>(data);
  EXPECT_EQ(extents[0] + extents[1] + extents[2] + extents[3], 0);
  XFree(data);
  SetTopmost(h, false);
  bool cleared = false;
  for (int i = 0; i < 200 && !cleared; ++i) {
    Pump(10);
    auto states = AtomsOf(x, "_NET_WM_STATE");
    cleared = std::find(states.begin(), states.end(), above) == states.end();
  }
  EXPECT_TRUE(cleared);
}

// What `xprop` says of the window's _NET_WM_STATE.
std::string XpropState(Window w) {
  std::string out;
  test::RunProgram({"xprop", "-id", std::to_string(w), "_NET_WM_STATE"}, &out);
  return out;
}

TEST_F(X11Test, KeepOnTopSetBeforeOrAfterShowingHoldsUnderAWindowManager) {
  ASSERT_NO_FATAL_FAILURE(StartWindowManager());
  if (IsSkipped()) return;
  auto above = [&](Window w) {
    return XpropState(w).find("_NET_WM_STATE_ABOVE") != std::string::npos;
  };
  // Made top-most while still hidden.
  CreateParams p;
  p.class_name = "Lw_Ui";
  p.title = Utf8ToGbk("置顶窗口");
  p.style = WS_POPUP;
  p.rect = {100, 100, 300, 200};
  Hwnd top = CreateWindow(p);
  SetTopmost(top, true);
  ShowWindow(top, SW_SHOW);
  Window x = FindXWindow("置顶窗口");
  ASSERT_TRUE(WaitForWmState(x));
  EXPECT_TRUE(PumpUntil([&] { return above(x); })) << XpropState(x);
  EXPECT_TRUE(IsTopmost(top));
  // Another window activated later stays below it.
  Hwnd other = Make({150, 150, 400, 300}, "普通窗口");
  SetForegroundWindow(other);
  Pump(200);
  auto stacking = [&] {
    std::vector<Window> order;
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(probe_, DefaultRootWindow(probe_),
                           AtomNamed("_NET_CLIENT_LIST_STACKING"), 0, 64, False, XA_WINDOW, &type,
                           &format, &count, &after, &data) == Success &&
        data) {
      auto* w = reinterpret_cast<Window*>(data);
      order.assign(w, w + count);
    }
    if (data) XFree(data);
    return order;  // bottom to top
  };
  auto index = [&](Window w) {
    auto order = stacking();
    return std::find(order.begin(), order.end(), w) - order.begin();
  };
  Window y = FindXWindow("普通窗口");
  EXPECT_GT(index(x), index(y));
  // Hidden and shown again, it is still top-most (a manager forgets the state of a window it
  // lets go).
  ShowWindow(top, SW_HIDE);
  Pump(200);
  ShowWindow(top, SW_SHOW);
  ASSERT_TRUE(WaitForWmState(x));
  EXPECT_TRUE(PumpUntil([&] { return above(x); })) << XpropState(x);
  // Cleared while shown: the other window can come over it.
  SetTopmost(top, false);
  EXPECT_TRUE(PumpUntil([&] { return !above(x); })) << XpropState(x);
  SetForegroundWindow(other);
  EXPECT_TRUE(PumpUntil([&] { return index(y) > index(x); }));
}

TEST_F(X11Test, AHostWithCaptionButtonsClosesFromItsCloseButton) {
  StartToolkit();
  RegisterToolkitClass("Lw_Host");
  CreateParams p;
  p.class_name = "Lw_Host";
  p.title = Utf8ToGbk("测试窗口");
  p.style = WS_POPUP;
  p.rect = {50, 50, 50 + 414, 50 + 326};
  Hwnd h = CreateWindow(p);
  bool closed = false;
  SetWindowProc(h, [&](Hwnd w, Message m, WParam wp, LParam l) -> LResult {
    if (m == WM_CLOSE) closed = true;
    return DefWindowProc(w, m, wp, l);
  });
  UiHost host;
  AttachParams a;
  a.window = h;
  auto png = assets::WindowBackground();
  a.image.assign(png.begin(), png.end());
  a.frame_flags = 0x114;
  a.opacity = 255;
  ASSERT_TRUE(host.Attach(a));
  host.Show(5);
  host.CloseEffect(2);
  Pump(300);
  // The frame is on the screen: the picture's light colours inside, the close glyph's dark
  // strokes at the right of the caption.
  uint32_t inside = ScreenPixel(50 + 200, 50 + 160);
  EXPECT_GT((inside >> 8) & 0xFF, 200u);
  int dark = 0;
  for (int x = 0; x < 39; ++x) {
    for (int y = 0; y < 19; ++y)
      dark += ((ScreenPixel(50 + 414 - 45 + x, 50 + 7 + y) >> 8) & 0xFF) < 140;
  }
  EXPECT_GT(dark, 5);
  XTestFakeMotionEvent(probe_, DefaultScreen(probe_), 50 + 414 - 25, 50 + 16, CurrentTime);
  XTestFakeButtonEvent(probe_, 1, True, CurrentTime);
  XTestFakeButtonEvent(probe_, 1, False, CurrentTime);
  XFlush(probe_);
  EXPECT_TRUE(PumpUntil([&] { return closed; }));
  EXPECT_FALSE(IsWindow(h));
}

}  // namespace
}  // namespace lw::ws

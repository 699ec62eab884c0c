// Chinese typed through a real input method: fcitx5 with pinyin on the test's X server, as a
// Chinese user has it (x11_pinyin.h).
// clang-format off
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "base/codepage.h"
#include "tests/support/test_support.h"
#include "tests/ui/core/x11_fixture.h"
#include "tests/ui/core/x11_pinyin.h"
#include "ui/core/window/window_system.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
// clang-format on

namespace lw::ws {
namespace {

class X11InputMethodTest : public X11Fixture {
 protected:
  void SetUp() override {
    if (std::string missing = test::Pinyin::Missing(); !missing.empty()) {
      LW_SKIP_OR_FAIL(missing + " is missing");
    }
    StartServer();
    if (HasFatalFailure() || IsSkipped()) return;
    if (method_starts_later_) {
      // The program is told which input method to use, but it is not running yet.
      setenv("XMODIFIERS", "@im=fcitx", 1);
      StartBackend();
      return;
    }
    StartInputMethod();
    if (scale_ != 1) setenv("LW_SCALE", std::to_string(scale_).c_str(), 1);
    StartBackend();
    unsetenv("LW_SCALE");
  }
  void StartInputMethod() {
    std::string why;
    ASSERT_TRUE(pinyin_.Start(probe_, why)) << why;
  }

  void TearDown() override {
    X11Fixture::TearDown();
    if (!pinyin_.Stop()) ADD_FAILURE() << "the input method did not stop";
  }

  // A focused window with its caret hint, and pinyin switched on for it.
  Hwnd MakeWithPinyin() {
    Hwnd h = Make({100, 100, 500, 300});
    CreateCaret(h, 1, 16);
    SetCaretPos(120, 40);
    Pump(300);  // the input method learns of the focus
    EXPECT_TRUE(pinyin_.SwitchOn([this](int ms) { Pump(ms); }))
        << "pinyin could not be switched on";
    seen_.clear();
    return h;
  }

  void Type(const char* letters) {
    for (const char* c = letters; *c; ++c)
      TypeKey(static_cast<unsigned long>(*c));
  }

  // Where the input method's own window (its candidate list) is on the screen, if it shows.
  std::optional<RectI> CandidateWindowNow() {
    std::optional<RectI> found;
    Window root, parent, *children = nullptr;
    unsigned int n = 0;
    if (!XQueryTree(probe_, DefaultRootWindow(probe_), &root, &parent, &children, &n)) return found;
    for (unsigned int i = 0; i < n; ++i) {
      XWindowAttributes a;
      // Ours are never override-redirect; the input method's popup is.
      if (XGetWindowAttributes(probe_, children[i], &a) && a.map_state == IsViewable &&
          a.override_redirect) {
        found = RectI{a.x, a.y, a.x + a.width, a.y + a.height};
      }
    }
    if (children) XFree(children);
    return found;
  }
  std::optional<RectI> CandidateWindow() {
    std::optional<RectI> found;
    PumpUntil([&] { return (found = CandidateWindowNow()).has_value(); });
    return found;
  }

  std::string Committed() const {
    std::string all;
    for (const Seen& s : seen_) {
      if (s.message == WM_IME_COMPOSITION) all += s.ime;
    }
    return all;
  }

  bool method_starts_later_ = false;
  double scale_ = 1;  // the display's, as LW_SCALE gives it
  test::Pinyin pinyin_;
};

TEST_F(X11InputMethodTest, PinyinTypedAsAUserDoesCommitsChineseAsOneResult) {
  Hwnd h = MakeWithPinyin();
  Type("nihao");
  Pump(500);
  EXPECT_EQ(Count(WM_CHAR), 0);  // the letters went to the input method
  TypeKey(XK_space);
  ASSERT_TRUE(PumpUntil([&] { return Saw(WM_IME_COMPOSITION, h); }));
  Pump(200);
  EXPECT_EQ(Count(WM_IME_COMPOSITION), 1);
  EXPECT_EQ(Committed(), Utf8ToGbk("你好"));
  EXPECT_EQ(First(WM_IME_COMPOSITION)->lparam, GCS_RESULTSTR);
  EXPECT_EQ(Count(WM_CHAR), 0);
}

TEST_F(X11InputMethodTest, TheCandidateWindowOpensAtTheCaret) {
  Hwnd h = MakeWithPinyin();  // at 100, 100 with its caret at 120, 40, 16 high
  for (PointI caret : {PointI{120, 40}, PointI{300, 150}}) {
    SetCaretPos(caret.x, caret.y);
    Pump(100);
    Type("ni");
    auto popup = CandidateWindow();
    ASSERT_TRUE(popup.has_value()) << "no candidate window";
    // At the caret's left, just below it (the input method keeps a small gap).
    EXPECT_NEAR(popup->left, 100 + caret.x, 3);
    EXPECT_GE(popup->top, 100 + caret.y + 16);
    EXPECT_LE(popup->top, 100 + caret.y + 16 + 30);
    TypeKey(XK_Escape);  // drops the composition; the popup goes
    ASSERT_TRUE(PumpUntil([&] { return !CandidateWindowNow(); }));
  }
  EXPECT_FALSE(Saw(WM_IME_COMPOSITION, h));
}

TEST_F(X11InputMethodTest, WithTheInputMethodOffForTheWindowLettersArriveAsCharacters) {
  Hwnd h = MakeWithPinyin();
  uintptr_t token = ImeDisable(h);
  Type("ni");
  TypeKey(XK_space);
  ASSERT_TRUE(PumpUntil([&] { return Count(WM_CHAR) == 3; }));
  Pump(300);
  EXPECT_TRUE(SawWith(WM_CHAR, 'n', h));
  EXPECT_TRUE(SawWith(WM_CHAR, 'i', h));
  EXPECT_FALSE(Saw(WM_IME_COMPOSITION));
  // Back on: pinyin again.
  ImeRestore(h, token);
  Pump(200);
  seen_.clear();
  Type("nihao");
  TypeKey(XK_space);
  ASSERT_TRUE(PumpUntil([&] { return Saw(WM_IME_COMPOSITION, h); }));
  EXPECT_EQ(Committed(), Utf8ToGbk("你好"));
  EXPECT_EQ(Count(WM_CHAR), 0);
}

// A user whose input method starts after the program (logged in, program started from the
// session's autostart before the input method): the window takes pinyin once it is there.
class X11ScaledInputMethodTest : public X11InputMethodTest {
 protected:
  X11ScaledInputMethodTest() { scale_ = 1.5; }
};

TEST_F(X11ScaledInputMethodTest, TheCandidateWindowOpensAtTheCaretInTheDisplaysPixels) {
  // At 150 % the window's logical (100, 100) is (150, 150) on the screen, and the caret's
  // bottom-left corner at logical (120, 56) in it lies at (180, 84) there.
  Hwnd h = MakeWithPinyin();
  for (PointI caret : {PointI{120, 40}, PointI{301, 151}}) {
    SetCaretPos(caret.x, caret.y);
    Pump(100);
    Type("ni");
    auto popup = CandidateWindow();
    ASSERT_TRUE(popup.has_value()) << "no candidate window";
    const gfx::DeviceGrid grid = gfx::DeviceGrid::OfScale(1.5);
    EXPECT_NEAR(popup->left, 150 + grid.EdgeX(caret.x), 3);
    EXPECT_GE(popup->top, 150 + grid.EdgeY(caret.y + 16));
    EXPECT_LE(popup->top, 150 + grid.EdgeY(caret.y + 16) + 30);
    TypeKey(XK_Escape);
    ASSERT_TRUE(PumpUntil([&] { return !CandidateWindowNow(); }));
  }
  EXPECT_FALSE(Saw(WM_IME_COMPOSITION, h));
}

class X11LateInputMethodTest : public X11InputMethodTest {
 protected:
  X11LateInputMethodTest() { method_starts_later_ = true; }
};

TEST_F(X11LateInputMethodTest, AWindowMadeBeforeTheInputMethodStartsTakesPinyinOnceItIsThere) {
  Hwnd h = Make({100, 100, 500, 300});
  CreateCaret(h, 1, 16);
  SetCaretPos(120, 40);
  Pump(300);
  StartInputMethod();
  if (HasFatalFailure()) return;
  Pump(500);  // the program finds it and makes the window's input context
  ASSERT_TRUE(pinyin_.SwitchOn([this](int ms) { Pump(ms); })) << "pinyin could not be switched on";
  seen_.clear();
  Type("nihao");
  Pump(500);
  EXPECT_EQ(Count(WM_CHAR), 0);  // the letters went to the input method
  TypeKey(XK_space);
  ASSERT_TRUE(PumpUntil([&] { return Saw(WM_IME_COMPOSITION, h); }));
  EXPECT_EQ(Committed(), Utf8ToGbk("你好"));
  EXPECT_EQ(Count(WM_CHAR), 0);
}

}  // namespace
}  // namespace lw::ws

// Chinese typed through a real input method: fcitx5 with pinyin on the test's X server, as a
// Chinese user has it. The input method runs inside its own D-Bus session with a private
// profile whose default input method is pinyin, and the program finds it through
// XMODIFIERS=@im=fcitx.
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
#include "ui/core/window/window_system.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
// clang-format on

namespace lw::ws {
namespace {

// Runs the input method until the test leaves a file named "stop" (at most two minutes). Its
// output goes to a file, so nothing it leaves behind holds the test's pipes.
constexpr char kSession[] = R"(
dir=$1
export HOME=$dir XDG_CONFIG_HOME=$dir/config XDG_DATA_HOME=$dir/data XDG_CACHE_HOME=$dir/cache
echo "$DBUS_SESSION_BUS_ADDRESS" > "$dir/bus.tmp" && mv "$dir/bus.tmp" "$dir/bus"
fcitx5 --disable=wayland &
im=$!
i=0
while [ ! -e "$dir/stop" ] && kill -0 $im 2>/dev/null && [ $i -lt 1200 ]; do
  sleep 0.1
  i=$((i + 1))
done
kill $im 2>/dev/null
i=0
while kill -0 $im 2>/dev/null && [ $i -lt 30 ]; do
  sleep 0.1
  i=$((i + 1))
done
kill -9 $im 2>/dev/null
wait $im
)";

constexpr char kProfile[] = R"([Groups/0]
Name=Default
Default Layout=us
DefaultIM=pinyin

[Groups/0/Items/0]
Name=keyboard-us
Layout=

[Groups/0/Items/1]
Name=pinyin
Layout=

[GroupOrder]
0=Default
)";

bool OnPath(const std::string& program) {
  std::string where;
  return test::RunProgram({"sh", "-c", "command -v " + program}, &where) == 0;
}

class X11InputMethodTest : public X11Fixture {
 protected:
  void SetUp() override {
    for (const char* program : {"fcitx5", "fcitx5-remote", "dbus-run-session"}) {
      if (!OnPath(program)) LW_SKIP_OR_FAIL(std::string(program) + " is missing");
    }
    StartServer();
    if (HasFatalFailure() || IsSkipped()) return;
    std::filesystem::create_directories(dir_ / "config/fcitx5");
    test::WriteFile(dir_ / "config/fcitx5/profile", kProfile);
    test::WriteFile(dir_ / "session.sh", kSession);
    session_ = std::make_unique<test::ChildProcess>(std::vector<std::string>{
        "sh", "-c", "exec dbus-run-session -- sh \"$1/session.sh\" \"$1\" >\"$1/session.log\" 2>&1",
        "sh", dir_.path().string()});
    ASSERT_TRUE(session_->started());
    // The input method is there once it names itself on the root window.
    bool ready = false;
    for (int i = 0; i < 400 && !ready; ++i) {
      ready = XimServers().find("@server=fcitx") != std::string::npos;
      if (!ready) usleep(50000);
    }
    ASSERT_TRUE(ready) << "fcitx5 did not start: " << test::ReadFile(dir_ / "session.log");
    setenv("XMODIFIERS", "@im=fcitx", 1);
    StartBackend();
  }

  void TearDown() override {
    X11Fixture::TearDown();
    unsetenv("XMODIFIERS");
    if (session_) {
      test::WriteFile(dir_ / "stop", "");
      if (session_->WaitFor(std::chrono::milliseconds(10000)) < 0) ADD_FAILURE() << "the input method did not stop";
    }
  }

  std::string XimServers() {
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    std::string names;
    if (XGetWindowProperty(probe_, DefaultRootWindow(probe_), AtomNamed("XIM_SERVERS"), 0, 64,
                           False, XA_ATOM, &type, &format, &count, &after, &data) == Success &&
        data) {
      auto* atoms = reinterpret_cast<Atom*>(data);
      for (unsigned long i = 0; i < count; ++i) {
        if (char* name = XGetAtomName(probe_, atoms[i])) {
          names += name;
          names += ' ';
          XFree(name);
        }
      }
    }
    if (data) XFree(data);
    return names;
  }

  // fcitx5-remote in the input method's D-Bus session; answers its output, "" on failure.
  std::string Remote(const std::string& option) {
    std::string bus = test::ReadFile(dir_ / "bus");
    while (!bus.empty() && (bus.back() == '\n' || bus.back() == '\r'))
      bus.pop_back();
    std::string out;
    int rc = test::RunProgram(
        {"env", "DBUS_SESSION_BUS_ADDRESS=" + bus, "timeout", "5", "fcitx5-remote", option}, &out);
    return rc == 0 ? out : std::string();
  }

  // A focused window with its caret hint, and pinyin switched on for it.
  Hwnd MakeWithPinyin() {
    Hwnd h = Make({100, 100, 500, 300});
    CreateCaret(h, 1, 16);
    SetCaretPos(120, 40);
    Pump(300);  // the input method learns of the focus
    bool on = false;
    for (int i = 0; i < 50 && !on; ++i) {
      Remote("-o");
      Pump(100);
      on = Remote("-n").find("pinyin") != std::string::npos;
    }
    EXPECT_TRUE(on) << "pinyin could not be switched on";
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

  test::TempDir dir_;
  std::unique_ptr<test::ChildProcess> session_;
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

}  // namespace
}  // namespace lw::ws

// The tests of a whole program read back from the screen as a person sees it (XGetImage of the
// root window), on an X server of the test's own in four set-ups: no window manager, openbox,
// openbox with the xcompmgr compositor, and xcompmgr alone; the program is used through XTest.
// GoogleTest and the project's headers come first: Xlib's macros would break them.
// clang-format off
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/screen_image.h"
#include "tests/support/test_support.h"
#include "tests/ui/controls/popup_looks.h"
#include "tests/ui/core/x11_fixture.h"
#include "ui/menus/ui_popup_menu.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
// clang-format on

namespace lw::test {

using namespace std::chrono_literals;
using ws::PointI;

struct Setup {
  const char* name;
  bool manager;
  bool compositor;
};

inline void PrintTo(const Setup& s, std::ostream* out) {
  *out << s.name;
}

// A popup window as the screen showed it.
struct Shown {
  Window window = 0;
  RectI rect;
  test::ScreenImage before;                // the screen there before it came
  test::ScreenImage first;                 // the first frame of it the screen showed
  test::ScreenImage later;                 // a second after that
  std::vector<test::ScreenImage> sliding;  // a submenu's frames while it slides in
};

class ProgramOnScreenTest : public ws::X11Fixture, public ::testing::WithParamInterface<Setup> {
 protected:
  void SetUp() override {
    StartServer();
    if (HasFatalFailure() || IsSkipped()) return;
    // The probe looks at windows that come and go meanwhile: a window gone is no failure.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    if (GetParam().manager) {
      ASSERT_NO_FATAL_FAILURE(StartWindowManager());
      if (IsSkipped()) return;
    }
    if (GetParam().compositor) {
      ASSERT_NO_FATAL_FAILURE(StartCompositor());
    }
  }
  void TearDown() override {
    program_.reset();
    X11Fixture::TearDown();
  }

  // Starts a program and waits until its window, named `title`, is on the screen with its
  // caption still (its show effect over).
  Window StartProgram(const std::vector<std::string>& argv, const std::string& title) {
    program_ = std::make_unique<test::ChildProcess>(argv);
    EXPECT_TRUE(program_->started());
    Window w = 0;
    if (!test::WaitUntilTrue([&] { return (w = FindXWindow(title)) != 0 && Viewable(w); }, 20s)) {
      ADD_FAILURE() << "no window " << title << ": " << program_->Stderr();
      return 0;
    }
    test::ScreenImage last;
    const bool still = test::WaitUntilTrue(
        [&] {
          std::this_thread::sleep_for(150ms);
          // Its caption strip, as far as it lies on the screen.
          const RectI r = ScreenRectOf(w);
          test::ScreenImage now =
              GrabScreen({std::max(0, r.left), std::max(0, r.top),
                          std::min(DisplayWidth(probe_, 0), r.right), r.top + 34});
          const bool same = !now.Empty() && test::ShareDiffering(now, last, 0) == 0;
          last = std::move(now);
          return same;
        },
        20s);
    EXPECT_TRUE(still) << title << " never came to rest";
    return w;
  }

  // The whole screen, once the part of it where a popup is to come (`area`) has come to rest
  // (a compositor may still be taking a closed menu away).
  test::ScreenImage Before(RectI area) {
    const int width = DisplayWidth(probe_, 0), height = DisplayHeight(probe_, 0);
    area = {std::max(0, area.left), std::max(0, area.top), std::min(width, area.right),
            std::min(height, area.bottom)};
    test::ScreenImage last;
    const bool still = test::WaitUntilTrue(
        [&] {
          std::this_thread::sleep_for(100ms);
          test::ScreenImage now = GrabScreen(area);
          const bool same = !now.Empty() && test::ShareDiffering(now, last, 0) == 0;
          last = std::move(now);
          return same;
        },
        20s);
    EXPECT_TRUE(still) << "the screen never came to rest";
    return GrabScreen({0, 0, width, height});
  }
  void Move(PointI p) {
    XTestFakeMotionEvent(probe_, DefaultScreen(probe_), p.x, p.y, CurrentTime);
    XSync(probe_, False);
  }
  // Clicks `p` once the screen shows `w` there (a window manager may take a moment to take
  // away what a closed menu left there).
  void ClickOn(Window w, PointI p, unsigned button = 1) {
    EXPECT_TRUE(test::WaitUntilTrue([&] { return Over(w, p); }, 20s)) << "something lies over it";
    Click(p, button);
  }
  // Whether `w` is the window (or holds the window) the screen shows at `p`.
  bool Over(Window w, PointI p) {
    Window from = DefaultRootWindow(probe_), child = 0;
    int x, y;
    for (int depth = 0; depth < 10; ++depth) {
      if (!XTranslateCoordinates(probe_, DefaultRootWindow(probe_), from, p.x, p.y, &x, &y,
                                 &child) ||
          !child) {
        return false;
      }
      if (child == w) return true;
      from = child;
    }
    return false;
  }
  void Click(PointI p, unsigned button = 1) {
    Move(p);
    XTestFakeButtonEvent(probe_, button, True, CurrentTime);
    XTestFakeButtonEvent(probe_, button, False, CurrentTime);
    XSync(probe_, False);
  }
  std::vector<Window> Menus() { return FindXWindows(menu_window::kText); }
  // A menu window that is not one of `known`.
  std::function<Window()> NewMenu(std::vector<Window> known) {
    return [this, known] {
      for (Window w : Menus()) {
        if (std::find(known.begin(), known.end(), w) == known.end()) return w;
      }
      return Window(0);
    };
  }
  // Esc closes one menu at a time.
  void CloseMenusWithEsc() {
    for (int i = 0; i < 4; ++i) {
      const size_t open = Menus().size();
      if (open == 0) return;
      TypeKey(XK_Escape);
      test::WaitUntilTrue([&] { return Menus().size() < open; }, 20s);
    }
    EXPECT_TRUE(Menus().empty()) << "menus stay open";
  }

  // Waits until `find` names a window the server shows, and reads it from the screen: at once
  // (with a compositor: once the compositor has put anything of it on the screen), a second
  // later, and in between, for a window that slides in, every frame for half a second.
  Shown Watch(const std::function<Window()>& find, const test::ScreenImage& screen_before,
              bool slides = false) {
    Shown s;
    if (!test::WaitUntilTrue([&] { return (s.window = find()) != 0; }, 20s) ||
        !test::WaitUntilTrue([&] { return Viewable(s.window); }, 20s)) {
      ADD_FAILURE() << "the window never came on the screen";
      return s;
    }
    s.rect = ScreenRectOf(s.window);
    s.first = GrabScreen(s.rect);
    s.before = test::Crop(screen_before, s.rect.left, s.rect.top, s.rect.width(), s.rect.height());
    if (slides) {
      const auto end = std::chrono::steady_clock::now() + 500ms;
      while (std::chrono::steady_clock::now() < end && s.sliding.size() < 200) {
        s.sliding.push_back(GrabScreen(s.rect));
        std::this_thread::sleep_for(2ms);
      }
    } else if (GetParam().compositor) {
      // The compositor shows the window when it gets round to it: until then the screen may
      // still show what was there, and nothing else.
      const bool came = test::WaitUntilTrue(
          [&] {
            if (test::ShareDiffering(s.first, s.before, 24) > 0.03) return true;
            s.first = GrabScreen(s.rect);
            return false;
          },
          10s);
      EXPECT_TRUE(came) << "the compositor never showed anything of it";
    }
    std::this_thread::sleep_for(1s);
    s.later = GrabScreen(s.rect);
    return s;
  }

  // The popup shows what `look` wants on its first frame and a second later, the same both
  // times.
  void ExpectShown(const Shown& s, const std::function<std::string(const test::ScreenImage&)>& look,
                   const std::string& what) {
    SCOPED_TRACE(what);
    ASSERT_NE(s.window, 0u);
    EXPECT_EQ(look(s.first), "") << "on its first frame";
    EXPECT_EQ(look(s.later), "") << "a second later";
    // Inside the frame (outside it a menu's shadow lets the owner show through).
    auto inside = [](const test::ScreenImage& m) {
      return test::Crop(m, 6, 6, m.width - 12, m.height - 12);
    };
    EXPECT_LT(test::ShareDiffering(inside(s.first), inside(s.later), 8), 0.01);
  }
  // A submenu: every frame while it slides in shows the menu or what was there, or a blend of
  // the two, never black where neither is; then it shows whole.
  void ExpectSlidIn(const Shown& s, const std::string& rows, const std::string& what) {
    SCOPED_TRACE(what);
    ASSERT_NE(s.window, 0u);
    EXPECT_EQ(MenuProblem(s, s.later, rows), "") << "a second later";
    ASSERT_FALSE(s.sliding.empty());
    for (size_t f = 0; f < s.sliding.size(); ++f) {
      const test::ScreenImage& frame = s.sliding[f];
      ASSERT_EQ(frame.pixels.size(), s.later.pixels.size());
      size_t black = 0;
      for (size_t i = 0; i < frame.pixels.size(); ++i) {
        black += test::MaxChannel(frame.pixels[i]) < 0x30 &&
                 test::MaxChannel(s.before.pixels[i]) >= 0x60 &&
                 test::MaxChannel(s.later.pixels[i]) >= 0x60;
      }
      if (black * 100 >= frame.pixels.size()) {
        ADD_FAILURE() << "frame " << f << " of " << s.sliding.size() << " is black in " << black
                      << " of its " << frame.pixels.size() << " pixels";
        break;
      }
    }
  }
  // The menu's look over what lay under it: the screen before it came under a compositor,
  // else the backend's own backdrop.
  std::string MenuProblem(const Shown& s, const test::ScreenImage& m, const std::string& rows) {
    return test::MenuLookProblem(
        m, GetParam().compositor ? s.before : test::Backdrop(m.width, m.height), rows);
  }
  void ExpectMenu(const Shown& s, const std::string& rows, const std::string& what) {
    ExpectShown(
        s, [&](const test::ScreenImage& m) { return MenuProblem(s, m, rows); }, what);
  }

  test::TempDir dir_;
  std::unique_ptr<test::ChildProcess> program_;
};

// The four set-ups, each test's name ending in the set-up's.
inline const Setup kScreenSetups[] = {{"NoWindowManager", false, false},
                                      {"Openbox", true, false},
                                      {"OpenboxAndXcompmgr", true, true},
                                      {"Xcompmgr", false, true}};
inline std::string SetupName(const ::testing::TestParamInfo<Setup>& info) {
  return info.param.name;
}

}  // namespace lw::test

// The double-click time from the desktop's XSETTINGS manager, played here by the test: it owns
// the _XSETTINGS_S0 selection and publishes its list in _XSETTINGS_SETTINGS.
// clang-format off
#include <gtest/gtest.h>

#include <string>

#include "tests/support/xsettings_writer.h"
#include "tests/ui/core/x11_fixture.h"
#include "ui/core/window/window_system.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>
// clang-format on

namespace lw::ws {
namespace {

class X11XSettingsTest : public X11Fixture {
 protected:
  void SetUp() override { StartServer(); }

  // Becomes the settings manager with `list`, announcing itself as a manager does.
  void BecomeManager(const std::string& list) {
    Window root = DefaultRootWindow(probe_);
    manager_ = XCreateSimpleWindow(probe_, root, -10, -10, 1, 1, 0, 0, 0);
    Publish(list);
    Atom selection = AtomNamed("_XSETTINGS_S0");
    XSetSelectionOwner(probe_, selection, manager_, CurrentTime);
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = root;
    e.xclient.message_type = AtomNamed("MANAGER");
    e.xclient.format = 32;
    e.xclient.data.l[0] = CurrentTime;
    e.xclient.data.l[1] = static_cast<long>(selection);
    e.xclient.data.l[2] = static_cast<long>(manager_);
    XSendEvent(probe_, root, False, StructureNotifyMask, &e);
    XSync(probe_, False);
  }
  void Publish(const std::string& list) {
    Atom settings = AtomNamed("_XSETTINGS_SETTINGS");
    XChangeProperty(probe_, manager_, settings, settings, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(list.data()),
                    static_cast<int>(list.size()));
    XSync(probe_, False);
  }
  bool WaitForDoubleClickTime(uint32_t ms) {
    return PumpUntil([&] { return DoubleClickTime() == ms; }, 3000);
  }

  Window manager_ = 0;
};

std::string ClickTime(int32_t ms) {
  return test::XSettingsWithInteger("Net/DoubleClickTime", ms);
}

TEST_F(X11XSettingsTest, TheDoubleClickTimeFollowsTheSettingsManager) {
  BecomeManager(ClickTime(900));
  StartBackend();
  EXPECT_EQ(DoubleClickTime(), 900u);  // read at start
  Publish(ClickTime(1500));
  EXPECT_TRUE(WaitForDoubleClickTime(1500));  // followed when it changes
  XDestroyWindow(probe_, manager_);
  XSync(probe_, False);
  EXPECT_TRUE(WaitForDoubleClickTime(500));  // the manager went away
  BecomeManager(ClickTime(700));
  EXPECT_TRUE(WaitForDoubleClickTime(700));  // a new one started
}

TEST_F(X11XSettingsTest, TheDisplaysScaleFollowsTheManagersXftDpi) {
  // 96 dots per inch at start (in 1024ths, as the manager gives them), then 144.
  BecomeManager(test::XSettingsWithInteger("Xft/DPI", 96 * 1024));
  StartBackend();
  const Hwnd h = Make({40, 30, 240, 130});
  ASSERT_EQ(WindowScale(h), 1.0);
  Publish(test::XSettingsWithInteger("Xft/DPI", 144 * 1024));
  ASSERT_TRUE(PumpUntil([&] { return WindowScale(h) == 1.5; }, 3000));
  // The window keeps its logical place and size, is shown at the new scale, and is told.
  EXPECT_TRUE(PumpUntil([&] { return Saw(WM_DPICHANGED, h); }, 3000));
  EXPECT_EQ(GetWindowRect(h), (RectI{40, 30, 240, 130}));
  Window xid = 0;
  for (Window w : FindXWindowsOfClass("Lw_Ui"))
    xid = w;
  ASSERT_NE(xid, 0u);
  EXPECT_TRUE(PumpUntil([&] { return ScreenRectOf(xid).width() == 300; }, 3000))
      << ScreenRectOf(xid).width();
  EXPECT_EQ(ScreenRectOf(xid).height(), 150);
}

TEST_F(X11XSettingsTest, BrokenOrSillyValuesGiveTheDefault) {
  BecomeManager(ClickTime(800));
  StartBackend();
  ASSERT_EQ(DoubleClickTime(), 800u);
  struct Case {
    const char* what;
    std::string list;
  };
  std::string cut = ClickTime(300);
  cut.resize(cut.size() - 2);
  const Case cases[] = {
      {"a list cut short", cut},
      {"no such setting", test::XSettingsWithInteger("Net/CursorBlinkTime", 300)},
      {"zero", ClickTime(0)},
      {"negative", ClickTime(-400)},
      {"a minute", ClickTime(60000)},
  };
  for (const Case& c : cases) {
    Publish(ClickTime(800));
    ASSERT_TRUE(WaitForDoubleClickTime(800));
    Publish(c.list);
    EXPECT_TRUE(WaitForDoubleClickTime(500)) << c.what;
  }
}

TEST_F(X11XSettingsTest, WithoutAManagerItIs500) {
  StartBackend();
  EXPECT_EQ(DoubleClickTime(), 500u);
}

TEST_F(X11XSettingsTest, TwoClicksFartherApartThan500MsAreADoubleClickWhenTheSystemSaysSo) {
  BecomeManager(ClickTime(2500));
  StartBackend();
  ASSERT_EQ(DoubleClickTime(), 2500u);
  Make({100, 100, 300, 200});
  FakeClick(150, 150);
  Pump(900);  // well over the default time, well under the system's
  FakeClick(150, 150);
  ASSERT_TRUE(PumpUntil([&] { return Count(WM_LBUTTONUP) == 2; }));
  EXPECT_EQ(Count(WM_LBUTTONDBLCLK), 1);
  EXPECT_EQ(Count(WM_LBUTTONDOWN), 1);
}

}  // namespace
}  // namespace lw::ws

// The toolkit on Linux: the desktop's interface font read from the GTK settings.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <future>
#include <thread>

#include "base/codepage.h"
#include "tests/support/test_support.h"
#include "ui/assembly/start_toolkit.h"
#include "ui/core/toolkit.h"

namespace lw {
namespace {

TEST(Toolkit, StartUpEndsWhenTheFirstFontFamilyIsMissing) {
  // Without "宋体" the caption font is tried, and making a font of a missing family reads the
  // default font: start-up must not hold its lock meanwhile.
  test::TempDir home;
  std::filesystem::create_directories(home / ".config/gtk-3.0");
  std::ofstream(home / ".config/gtk-3.0/settings.ini")
      << "[Settings]\ngtk-font-name=No Such Family 11\n";
  setenv("HOME", home.path().c_str(), 1);
  unsetenv("XDG_CONFIG_HOME");
  // On a thread of its own, so that a start-up that hangs fails the test instead of hanging it.
  auto done = std::make_shared<std::promise<void>>();
  std::future<void> started = done->get_future();
  std::thread([done] {
    detail::StartToolkitWith({"No Such Family Either", std::string()});
    done->set_value();
  }).detach();
  ASSERT_EQ(started.wait_for(std::chrono::seconds(20)), std::future_status::ready)
      << "start-up hangs";
  auto font = DefaultFont();
  ASSERT_TRUE(font);
  EXPECT_EQ(font->FamilyName(), u"宋体");  // what the caption font falls back to
}

class DesktopFont : public ::testing::Test {
 protected:
  void SetUp() override {
    old_home_ = std::getenv("HOME") ? std::getenv("HOME") : "";
    setenv("HOME", dir_.path().c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");
    std::filesystem::create_directories(dir_ / ".config/gtk-3.0");
  }
  void TearDown() override { setenv("HOME", old_home_.c_str(), 1); }
  void Set(const std::string& name) {
    std::ofstream(dir_ / ".config/gtk-3.0/settings.ini")
        << "[Settings]\ngtk-theme-name=Adwaita\ngtk-font-name=" << name << "\n";
  }
  test::TempDir dir_;
  std::string old_home_;
};

TEST_F(DesktopFont, TheCaptionFontComesFromTheDesktop) {
  Set("WenQuanYi Micro Hei 10");
  EXPECT_EQ(DesktopInterfaceFont(), "WenQuanYi Micro Hei");
  EXPECT_EQ(SystemUiFontName(), "WenQuanYi Micro Hei");
  EXPECT_EQ(SystemUiFontName(1), "WenQuanYi Micro Hei");
}

TEST_F(DesktopFont, TahomaAndNoSettingGiveSongTi) {
  Set("Tahoma 9");
  EXPECT_EQ(SystemUiFontName(), Utf8ToGbk("宋体"));
  std::filesystem::remove(dir_ / ".config/gtk-3.0/settings.ini");
  if (!std::filesystem::exists("/etc/gtk-3.0/settings.ini")) {
    EXPECT_EQ(SystemUiFontName(), Utf8ToGbk("宋体"));
  }
}

}  // namespace
}  // namespace lw

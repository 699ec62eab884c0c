// Where the user's settings file is on Linux.
#include <gtest/gtest.h>

#include "app/setup/install_layout.h"

namespace lw {
namespace {

namespace fs = std::filesystem;

// An absolute XDG_CONFIG_HOME is used even without HOME. An unset, empty or relative one falls
// back to HOME/.config. When neither gives an absolute folder ("relative" with "also-relative"),
// the result is the empty path.
TEST(InstallLayout, UserSettingsPathFollowsTheXdgBaseDirectories) {
  struct Case {
    const char* xdg_config_home;
    const char* home;
    const char* expected;
  };
  const Case cases[] = {
      {"/x/cfg", "/home/u", "/x/cfg/keyword-harvester/settings.conf"},
      {nullptr, "/home/u", "/home/u/.config/keyword-harvester/settings.conf"},
      {"", "/home/u", "/home/u/.config/keyword-harvester/settings.conf"},
      {"relative/cfg", "/home/u", "/home/u/.config/keyword-harvester/settings.conf"},
      {"/x/cfg", nullptr, "/x/cfg/keyword-harvester/settings.conf"},
      {nullptr, nullptr, ""},
      {nullptr, "", ""},
      {"relative", "also-relative", ""},
  };
  for (const Case& c : cases) {
    // On failure the case's inputs are printed, with "(unset)" in place of a null pointer.
    EXPECT_EQ(UserSettingsPath(c.xdg_config_home, c.home), fs::path(c.expected))
        << (c.xdg_config_home ? c.xdg_config_home : "(unset)") << " "
        << (c.home ? c.home : "(unset)");
  }
}

}  // namespace
}  // namespace lw

// Where the program looks for its shipped files and for the user's settings, and which
// settings file it starts with.
#include "app/setup/install_layout.h"

#include <gtest/gtest.h>

#include "app/setup/settings.h"
#include "tests/support/test_support.h"

namespace lw {
namespace {

namespace fs = std::filesystem;

// Given a program folder that is named bin and has a share/keyword-harvester folder beside it, the
// result is that folder. Every other layout gives the program folder itself.
TEST(InstallLayout, ShippedFilesAreUnderShareWhenInstalledElseBesideTheProgram) {
  test::TempDir dir;
  fs::create_directories(dir / "usr/bin");
  fs::create_directories(dir / "usr/share/keyword-harvester/docs");
  fs::create_directories(dir / "build/bin");
  fs::create_directories(dir / "opt/tool");
  fs::create_directories(dir / "opt/share/keyword-harvester");
  fs::create_directories(dir / "odd/bin");
  fs::create_directories(dir / "odd/share");
  // A file stands where the share folder would be, so odd/bin must fall back to itself.
  test::WriteFile(dir / "odd/share/keyword-harvester", "not a folder");

  EXPECT_EQ(ShippedFilesFolder(dir / "usr/bin"), dir / "usr/share/keyword-harvester");
  EXPECT_EQ(ShippedFilesFolder(dir / "build/bin"), dir / "build/bin");
  // Only a program in a bin folder is taken for an installed one.
  EXPECT_EQ(ShippedFilesFolder(dir / "opt/tool"), dir / "opt/tool");
  EXPECT_EQ(ShippedFilesFolder(dir / "odd/bin"), dir / "odd/bin");
}

// With no argument, the running test program's folder is used, and the test passes only if the
// guide page sits there.
TEST(InstallLayout, TheBuildFindsTheGuideBesideTheProgram) {
  EXPECT_EQ(ShippedFilesFolder(), ProgramFolder());
  EXPECT_EQ(UserGuidePath(), ProgramFolder() / kUserGuidePage);
  EXPECT_TRUE(fs::is_regular_file(UserGuidePath()));
}

// dir_ is declared before user_ and given_, so it is built first and those paths can be formed
// from it. SetUp creates the folder for the user's file.
class StartupSettings : public ::testing::Test {
 protected:
  test::TempDir dir_;
  fs::path user_ = dir_ / "config/keyword-harvester/settings.conf";
  fs::path given_ = dir_ / "given.conf";
  void SetUp() override { fs::create_directories(user_.parent_path()); }
};

TEST_F(StartupSettings, TheUsersFileIsReadWhenItExists) {
  test::WriteFile(user_, "output_file = user.txt\nendpoint = http://user:1\n");
  AppSettings s;
  std::string error;
  ASSERT_TRUE(LoadStartupSettings(std::nullopt, user_, s, &error)) << error;
  EXPECT_EQ(s.output_file, "user.txt");
  EXPECT_EQ(s.endpoint, "http://user:1");

  // A missing user's file is no error and the defaults stay. An empty user path is accepted too.
  AppSettings defaults;
  ASSERT_TRUE(LoadStartupSettings(std::nullopt, dir_ / "missing.conf", defaults, &error));
  EXPECT_EQ(defaults.endpoint, AppSettings().endpoint);
  ASSERT_TRUE(LoadStartupSettings(std::nullopt, fs::path(), defaults, &error));
}

// Only the given file is read; the user's file, even a broken one, is ignored.
TEST_F(StartupSettings, AGivenFileReplacesTheUsersFile) {
  test::WriteFile(user_, "output_file = user.txt\nendpoint = http://user:1\n");
  test::WriteFile(given_, "output_file = given.txt\n");
  AppSettings s;
  std::string error;
  ASSERT_TRUE(LoadStartupSettings(given_, user_, s, &error)) << error;
  EXPECT_EQ(s.output_file, "given.txt");
  // Nothing of the user's file: not layered under the given one.
  EXPECT_EQ(s.endpoint, AppSettings().endpoint);

  // So a broken user's file does not matter then.
  test::WriteFile(user_, "colour = blue\n");
  ASSERT_TRUE(LoadStartupSettings(given_, user_, s, &error)) << error;
}

TEST_F(StartupSettings, AFileThatCannotBeReadIsAnErrorNamingIt) {
  test::WriteFile(user_, "endpoint = http://user:1\ncolour = blue\n");
  AppSettings s;
  std::string error;
  EXPECT_FALSE(LoadStartupSettings(std::nullopt, user_, s, &error));
  EXPECT_NE(error.find(user_.string() + ":2:"), std::string::npos) << error;
  EXPECT_EQ(s.endpoint, AppSettings().endpoint);

  fs::remove(user_);
  // A folder at the path exists but cannot be read as a file, so it is an error rather than being
  // treated as missing.
  fs::create_directory(user_);  // there, but no file to read
  EXPECT_FALSE(LoadStartupSettings(std::nullopt, user_, s, &error));
  EXPECT_NE(error.find(user_.string()), std::string::npos) << error;

  // A missing given file is an error, unlike a missing user's file.
  EXPECT_FALSE(LoadStartupSettings(dir_ / "missing.conf", fs::path(), s, &error));
  EXPECT_NE(error.find("missing.conf"), std::string::npos) << error;
}

}  // namespace
}  // namespace lw

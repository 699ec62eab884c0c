// ./run.sh and scripts/deps.sh as a user runs them, copied into a folder of the test's own, with
// the system's tools stood in by scripts that note every call: dpkg-query answers that every
// package is installed except those the test names, apt-get and cmake do nothing but note,
// ninja makes a stand-in program that prints its arguments.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/test_support.h"

namespace lw::test {
namespace {

namespace fs = std::filesystem;

// Makes `path` an executable shell script.
void Script(const fs::path& path, const std::string& body) {
  WriteFile(path, "#!/bin/bash\n" + body);
  fs::permissions(path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
}

// The lines of a file (none when it does not exist).
std::vector<std::string> Lines(const fs::path& path) {
  std::vector<std::string> lines;
  std::string text = fs::exists(path) ? ReadFile(path) : "";
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

int CallsOf(const std::vector<std::string>& calls, const std::string& tool) {
  int n = 0;
  for (const std::string& c : calls)
    n += c.rfind(tool + " ", 0) == 0 || c == tool;
  return n;
}

class RunScriptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const fs::path source = LW_SOURCE_DIR;
    fs::create_directories(dir_ / "tree/scripts");
    fs::copy_file(source / "run.sh", dir_ / "tree/run.sh");
    fs::copy_file(source / "scripts/deps.sh", dir_ / "tree/scripts/deps.sh");
    fs::create_directories(dir_ / "tools");
    const std::string note = "echo \"$(basename \"$0\") $*\" >> \"$LW_CALLS\"\n";
    // Every package is installed, except those named in $LW_ABSENT (not known at all) and in
    // $LW_REMOVED (removed, their configuration kept).
    Script(dir_ / "tools/dpkg-query", note + R"(
for p in "$@"; do
  case $p in -*) continue ;; esac
  if grep -qx -- "$p" "$LW_ABSENT" 2>/dev/null; then
    echo "dpkg-query: no packages found matching $p" >&2
    continue
  fi
  status=installed
  grep -qx -- "$p" "$LW_REMOVED" 2>/dev/null && status=config-files
  case $p in *:*) echo "$p $status" ;; *) echo "$p:amd64 $status" ;; esac
done
)");
    Script(dir_ / "tools/apt-get", note);
    Script(dir_ / "tools/sudo", "\"$@\"\n");
    Script(dir_ / "tools/cmake", note +
                                     "mkdir -p build/run && touch build/run/build.ninja "
                                     "build/run/CMakeCache.txt\n");
    Script(dir_ / "tools/ninja", note + R"(mkdir -p build/run/bin
printf '#!/bin/sh\necho "harvester $*"\n' > build/run/bin/harvester
chmod +x build/run/bin/harvester
)");
    old_path_ = std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin";
    setenv("PATH", ((dir_ / "tools").string() + ":" + old_path_).c_str(), 1);
    setenv("LW_CALLS", (dir_ / "calls").c_str(), 1);
    setenv("LW_ABSENT", (dir_ / "absent").c_str(), 1);
    setenv("LW_REMOVED", (dir_ / "removed").c_str(), 1);
  }
  void TearDown() override { setenv("PATH", old_path_.c_str(), 1); }

  // Runs ./run.sh with `args` from another folder, as a user may; answers the calls the tools
  // saw, and what the program printed in `printed`.
  std::vector<std::string> Run(const std::vector<std::string>& args, std::string* printed) {
    fs::remove(dir_ / "calls");
    printed->clear();
    std::vector<std::string> argv = {(dir_ / "tree/run.sh").string()};
    argv.insert(argv.end(), args.begin(), args.end());
    EXPECT_EQ(RunProgram(argv, printed), 0);
    return Lines(dir_ / "calls");
  }
  fs::path Stamp() const { return dir_ / "tree/build/.deps-run"; }

  TempDir dir_;
  std::string old_path_;
};

TEST_F(RunScriptTest, AFreshTreeIsCheckedConfiguredBuiltAndStarted) {
  std::string printed;
  std::vector<std::string> calls = Run({"--demo", "--output", "a b.txt"}, &printed);
  EXPECT_EQ(printed, "harvester --demo --output a b.txt\n");
  ASSERT_EQ(CallsOf(calls, "dpkg-query"), 1);  // one question for every package
  for (const char* package : {"cmake", "libcairo2-dev", "fonts-wqy-microhei", "xdg-utils"})
    EXPECT_NE(calls[0].find(std::string(" ") + package), std::string::npos) << package;
  EXPECT_EQ(CallsOf(calls, "apt-get"), 0);  // nothing is missing
  ASSERT_EQ(CallsOf(calls, "cmake"), 1);
  EXPECT_EQ(calls[1],
            "cmake -S . -B build/run -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "
            "-DLW_BUILD_TESTS=OFF -DLW_BUILD_BENCH=OFF");
  EXPECT_EQ(calls[2], "ninja -C build/run harvester");
  EXPECT_EQ(calls.size(), 3u);
}

TEST_F(RunScriptTest, ABuiltTreeStartsTheProgramWithoutAConfigureOrAQuestionToDpkg) {
  std::string printed;
  Run({}, &printed);
  ASSERT_TRUE(fs::exists(Stamp()));
  std::vector<std::string> calls = Run({"--help"}, &printed);
  EXPECT_EQ(printed, "harvester --help\n");
  // dpkg's record has not changed since everything was found: nothing to ask. The build is
  // configured: ninja alone looks whether anything changed (and runs cmake itself when a
  // CMakeLists.txt did).
  EXPECT_EQ(calls, std::vector<std::string>{"ninja -C build/run harvester"});
}

TEST_F(RunScriptTest, TheCheckIsMadeAgainWhenDpkgsRecordChangedOrTheListDiffers) {
  std::string printed;
  Run({}, &printed);
  // Older than dpkg's record of what is installed: as after a package was installed or removed.
  fs::last_write_time(Stamp(),
                      fs::file_time_type::clock::now() - std::chrono::hours(24 * 365 * 30));
  EXPECT_EQ(CallsOf(Run({}, &printed), "dpkg-query"), 1);
  EXPECT_EQ(CallsOf(Run({}, &printed), "dpkg-query"), 0);  // noted again
  WriteFile(Stamp(), "cmake ninja-build\n");               // another list of packages
  EXPECT_EQ(CallsOf(Run({}, &printed), "dpkg-query"), 1);
}

TEST_F(RunScriptTest, MissingAndRemovedPackagesAreInstalledInOneGo) {
  WriteFile(dir_ / "absent", "libstb-dev\nxdg-utils\n");
  WriteFile(dir_ / "removed", "libx11-dev\n");
  std::string printed;
  std::vector<std::string> calls = Run({"--help"}, &printed);
  EXPECT_EQ(printed, "harvester --help\n");
  EXPECT_EQ(CallsOf(calls, "dpkg-query"), 1);
  ASSERT_EQ(CallsOf(calls, "apt-get"), 2);
  EXPECT_EQ(calls[1], "apt-get -o DPkg::Lock::Timeout=300 update -qq");
  EXPECT_EQ(calls[2],
            "apt-get -o DPkg::Lock::Timeout=300 install -y -qq --no-install-recommends "
            "libstb-dev libx11-dev xdg-utils");
  // Installed now: the next start asks nothing.
  EXPECT_EQ(CallsOf(Run({}, &printed), "dpkg-query"), 0);
}

}  // namespace
}  // namespace lw::test

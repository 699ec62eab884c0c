// The Debian package, built from this build's program with cpack the way a release is, read
// back with dpkg-deb: what it installs, what it declares it needs, its desktop entry, and its
// program run from where the package was unpacked.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>

#include "app/setup/install_layout.h"
#include "suggest/suggest_server.h"
#include "tests/support/test_support.h"

namespace lw {
namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

const int kIconSizes[] = {16, 32, 48, 64, 128, 256};

Strings Lines(const std::string& text) {
  Strings lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  return lines;
}

std::string Output(const Strings& argv) {
  std::string out;
  EXPECT_EQ(test::RunProgram(argv, &out), 0) << argv[0] << " " << argv.back();
  return out;
}

// The value of `key` in "key: value" or "key=value" lines; "" when there is none.
std::string Field(const std::string& text, const std::string& key, char separator) {
  for (const std::string& line : Lines(text)) {
    if (line.rfind(key + separator, 0) == 0) {
      std::string value = line.substr(key.size() + 1);
      return value.erase(0, value.find_first_not_of(' '));
    }
  }
  return "";
}

class DebianPackage : public ::testing::Test {
 protected:
  void SetUp() override {
    test::ChildProcess cpack(
        {LW_CPACK_COMMAND, "-G", "DEB", "--config", LW_CPACK_CONFIG, "-B", dir_.path().string()});
    ASSERT_TRUE(cpack.started());
    ASSERT_EQ(cpack.Wait(), 0) << cpack.Stdout() << cpack.Stderr();
    for (const auto& entry : fs::directory_iterator(dir_.path())) {
      if (entry.path().extension() == ".deb") deb_ = entry.path();
    }
    ASSERT_FALSE(deb_.empty()) << cpack.Stdout();
  }
  // The package unpacked into a folder of its own.
  fs::path Unpacked() {
    const fs::path root = dir_ / "root";
    EXPECT_EQ(test::RunProgram({"dpkg-deb", "-x", deb_.string(), root.string()}), 0);
    return root;
  }
  // The name of the package that holds the library `soname`.
  // The package of this architecture's copy of a library: a soname such as libm.so.6 may
  // also be in another architecture's package (libc6-i386: /lib32/libm.so.6).
  static std::string PackageOfLibrary(const std::string& soname) {
    std::string out, multiarch;
    test::RunProgram({"dpkg", "-S", "*/" + soname}, &out);
    test::RunProgram({"dpkg-architecture", "-qDEB_HOST_MULTIARCH"}, &multiarch);
    multiarch = multiarch.substr(0, multiarch.find('\n'));
    std::string chosen;
    for (const std::string& line : Lines(out)) {
      if (chosen.empty() || line.find("/" + multiarch + "/") != std::string::npos) chosen = line;
    }
    return chosen.substr(0, chosen.find(':'));
  }

  test::TempDir dir_;
  fs::path deb_;
};

TEST_F(DebianPackage, InstallsTheProgramItsDesktopEntryIconsAndGuideAndNothingElse) {
  std::set<std::string> files;
  std::string program_line;
  for (const std::string& line : Lines(Output({"dpkg-deb", "-c", deb_.string()}))) {
    if (line.empty() || line[0] == 'd') continue;
    const std::string path = line.substr(line.rfind(' ') + 1);
    files.insert(path);
    if (path == "./usr/bin/harvester") program_line = line;
  }
  std::set<std::string> expected = {
      "./usr/bin/harvester",
      "./usr/share/applications/keyword-harvester.desktop",
      "./usr/share/keyword-harvester/docs/user-guide.html",
  };
  for (int size : kIconSizes) {
    const std::string folder = std::to_string(size) + "x" + std::to_string(size);
    expected.insert("./usr/share/icons/hicolor/" + folder + "/apps/keyword-harvester.png");
  }
  EXPECT_EQ(files, expected);
  EXPECT_EQ(program_line.rfind("-rwxr-xr-x root/root ", 0), 0u) << program_line;

  // The icons are the program's icon, drawn at each size.
  const fs::path root = Unpacked();
  for (int size : kIconSizes) {
    const std::string folder = std::to_string(size) + "x" + std::to_string(size);
    const std::string icon =
        test::ReadFile(root / "usr/share/icons/hicolor" / folder / "apps/keyword-harvester.png");
    ASSERT_GE(icon.size(), 24u) << size;
    auto be32 = [&](size_t at) {
      return (uint8_t(icon[at]) << 24) | (uint8_t(icon[at + 1]) << 16) |
             (uint8_t(icon[at + 2]) << 8) | uint8_t(icon[at + 3]);
    };
    EXPECT_EQ(icon.substr(1, 3), "PNG");
    EXPECT_EQ(be32(16), static_cast<unsigned>(size));  // the header's width and height
    EXPECT_EQ(be32(20), static_cast<unsigned>(size));
    EXPECT_EQ(icon, test::ReadFile(fs::path(LW_SOURCE_DIR) / "assets" /
                                   ("program_icon_" + std::to_string(size) + ".png")));
  }
  EXPECT_EQ(test::ReadFile(root / "usr/share/keyword-harvester/docs/user-guide.html"),
            test::ReadFile(fs::path(LW_SOURCE_DIR) / "docs/user-guide.html"));
}

TEST_F(DebianPackage, DeclaresEveryPackageTheProgramNeeds) {
  const std::string control = Output({"dpkg-deb", "-f", deb_.string()});
  EXPECT_EQ(Field(control, "Package", ':'), "keyword-harvester");
  EXPECT_EQ(Field(control, "Architecture", ':') + "\n", Output({"dpkg", "--print-architecture"}));
  std::set<std::string> depends;
  std::istringstream in(Field(control, "Depends", ':'));
  for (std::string item; std::getline(in, item, ',');) {
    item.erase(0, item.find_first_not_of(' '));
    depends.insert(item.substr(0, item.find_first_of(" (")));
  }
  // What no library link shows: the CJK font, the opener of the links, HTTPS's certificates.
  for (const char* package : {"fonts-wqy-microhei", "xdg-utils", "ca-certificates"})
    EXPECT_TRUE(depends.count(package)) << package << " in " << control;
  // And the package of every library the program links.
  const std::string dynamic = Output({"readelf", "-d", (ProgramFolder() / "harvester").string()});
  int needed = 0;
  for (const std::string& line : Lines(dynamic)) {
    const size_t open = line.find("Shared library: [");
    if (open == std::string::npos) continue;
    const std::string soname = line.substr(open + 17, line.find(']', open) - open - 17);
    const std::string package = PackageOfLibrary(soname);
    ++needed;
    EXPECT_FALSE(package.empty()) << soname;
    EXPECT_TRUE(depends.count(package)) << soname << " (" << package << ") in " << control;
  }
  EXPECT_GE(needed, 5) << dynamic;  // at least the C and C++ libraries, ICU, PCRE2, curl
}

TEST_F(DebianPackage, ItsDesktopEntryIsValidAndItsProgramRunsWhereItWasUnpacked) {
  const fs::path root = Unpacked();
  const fs::path entry = root / "usr/share/applications/keyword-harvester.desktop";
  std::string said;
  EXPECT_EQ(test::RunProgram({"desktop-file-validate", entry.string()}, &said), 0) << said;
  EXPECT_EQ(said.find("error"), std::string::npos) << said;
  EXPECT_EQ(said.find("warning"), std::string::npos) << said;
  const std::string text = test::ReadFile(entry);
  EXPECT_EQ(Field(text, "Type", '='), "Application");
  EXPECT_EQ(Field(text, "Name[zh_CN]", '='), "拼多多长尾词采集助手");
  EXPECT_EQ(Field(text, "Terminal", '='), "false");
  EXPECT_FALSE(Field(text, "Comment", '=').empty());
  EXPECT_FALSE(Field(text, "Categories", '=').empty());
  // It starts the packaged program by name, with the packaged icon.
  const std::string exec = Field(text, "Exec", '=');
  EXPECT_TRUE(fs::is_regular_file(root / "usr/bin" / exec.substr(0, exec.find(' ')))) << exec;
  const std::string icon = Field(text, "Icon", '=');
  EXPECT_TRUE(fs::is_regular_file(root / "usr/share/icons/hicolor/48x48/apps" / (icon + ".png")))
      << icon;

  // Unpacked away from the build, the program finds its guide under share/ and harvests.
  const std::string program = (root / "usr/bin/harvester").string();
  const std::string help = Output({program, "--help"});
  EXPECT_NE(help.find("The user guide: " +
                      (root / "usr/share/keyword-harvester/docs/user-guide.html").string()),
            std::string::npos)
      << help;
  SuggestServer server(SuggestServerConfig{7, 6, "", ""});
  ASSERT_TRUE(server.Start());
  test::WriteFile(dir_ / "seeds.txt", "连衣裙\n");
  test::ChildProcess child({"env", "XDG_CONFIG_HOME=" + (dir_ / "config").string(), program,
                            "--headless", "--seeds", (dir_ / "seeds.txt").string(), "--endpoint",
                            server.Endpoint(), "--output", (dir_ / "words.txt").string()});
  EXPECT_EQ(child.Wait(), 0) << child.Stderr();
  EXPECT_EQ(Lines(child.Stdout()).size(), 5u) << child.Stdout();
  EXPECT_EQ(Lines(test::ReadFile(dir_ / "words.txt")).size(), 5u);
}

}  // namespace
}  // namespace lw

// scripts/check_layers.sh on this checkout and on copies of its layered folders with one
// include planted: an include that points up or sideways fails the check, and the message names
// the file and line; one that points down passes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/test_support.h"

namespace lw::test {
namespace {

namespace fs = std::filesystem;

const fs::path kSource = LW_SOURCE_DIR;

// Runs the checker on `tree` (with `table`, when given); answers its status, and what it printed
// (output and errors) in `printed`.
int Check(const fs::path& tree, std::string* printed, const fs::path& table = {}) {
  std::vector<std::string> argv = {"bash", "-c", "\"$0\" \"$@\" 2>&1",
                                   (kSource / "scripts/check_layers.sh").string(), tree.string()};
  if (!table.empty()) argv.push_back(table.string());
  return RunProgram(argv, printed);
}

// The layered folders of this checkout and the layer table, copied into `to`.
void CopyLayers(const fs::path& to) {
  fs::create_directories(to / "scripts");
  fs::copy_file(kSource / "scripts/layers.txt", to / "scripts/layers.txt");
  for (const char* top : {"base", "assets", "pattern", "suggest", "web", "ui", "app"})
    fs::copy(kSource / top, to / top, fs::copy_options::recursive);
}

// Puts `line` in `file` of `tree` after its other includes' first line.
void Plant(const fs::path& tree, const std::string& file, const std::string& line) {
  std::string text = ReadFile(tree / file);
  const size_t at = text.find("#include");
  ASSERT_NE(at, std::string::npos) << file;
  text.insert(at, line + "\n");
  WriteFile(tree / file, text);
}

TEST(CheckLayersTest, EveryIncludeOfThisCheckoutPointsDown) {
  std::string printed;
  EXPECT_EQ(Check(kSource, &printed), 0) << printed;
  EXPECT_NE(printed.find("every include points down"), std::string::npos) << printed;
}

struct Planted {
  const char* file;
  const char* include;
  bool passes;
};

TEST(CheckLayersTest, APlantedIncludeFailsUnlessItPointsDown) {
  const Planted cases[] = {
      // The host reaching up to a control it decorates itself with.
      {"ui/core/ui_host.h", "#include \"ui/controls/ui_label.h\"", false},
      // The web layer reaching into the program above it.
      {"web/web_fetch.cpp", "#include \"app/front/main_window.h\"", false},
      // A simple control reaching up to the menus, the drawing layer to the window system.
      {"ui/controls/ui_button.cpp", "#include \"ui/menus/ui_popup_menu.h\"", false},
      {"ui/core/gfx/bitmap.h", "  #  include \"ui/core/window/window_system.h\"", false},
      // The program's rooms reaching up: the files written to the harvest, the harvest to a
      // front, what is read at start to a front, a front to an entry point.
      {"app/output/file_ops.h", "#include \"app/harvest/harvester.h\"", false},
      {"app/harvest/harvest_worker.cpp", "#include \"app/front/main_window.h\"", false},
      {"app/setup/settings.cpp", "#include \"app/front/window_view.h\"", false},
      {"app/front/window_front.cpp", "#include \"app/program_start.h\"", false},
      // Sideways: two layers that stand on the same one.
      {"pattern/regex_object.cpp", "#include \"web/web_fetch.h\"", false},
      // Down several layers, and within a layer: both fine.
      {"ui/text/ui_edit.cpp", "#include \"ui/core/gfx/bitmap.h\"", true},
      {"app/main.cpp", "#include \"ui/core/window/window_system.h\"", true},
      {"app/front/headless_view.cpp", "#include \"app/output/output_format.h\"", true},
      {"app/harvest/seen_set.cpp", "#include \"seed_text.h\"", true},
      {"ui/menus/ui_menu_item.cpp", "#include \"ui_popup_menu.h\"", true},
  };
  TempDir dir;
  CopyLayers(dir / "tree");
  std::string printed;
  ASSERT_EQ(Check(dir / "tree", &printed), 0) << printed;
  for (const Planted& c : cases) {
    SCOPED_TRACE(std::string(c.file) + ": " + c.include);
    const std::string original = ReadFile(dir / "tree" / c.file);
    Plant(dir / "tree", c.file, c.include);
    printed.clear();
    const int status = Check(dir / "tree", &printed);
    if (c.passes) {
      EXPECT_EQ(status, 0) << printed;
    } else {
      EXPECT_NE(status, 0) << printed;
      EXPECT_NE(printed.find(std::string(c.file) + ":"), std::string::npos) << printed;
      EXPECT_NE(printed.find("points up"), std::string::npos) << printed;
    }
    WriteFile(dir / "tree" / c.file, original);
  }
}

TEST(CheckLayersTest, ATableWhoseLayerStandsOnOneAboveItFails) {
  TempDir dir;
  fs::create_directories(dir / "tree/low");
  fs::create_directories(dir / "tree/high");
  WriteFile(dir / "tree/low/a.h", "#pragma once\n");
  WriteFile(dir / "tree/high/b.h", "#include \"low/a.h\"\n");
  WriteFile(dir / "good.txt", "low:\nhigh: low\n");
  WriteFile(dir / "bad.txt", "low: high\nhigh: low\n");
  std::string printed;
  EXPECT_EQ(Check(dir / "tree", &printed, dir / "good.txt"), 0) << printed;
  printed.clear();
  EXPECT_NE(Check(dir / "tree", &printed, dir / "bad.txt"), 0) << printed;
  EXPECT_NE(printed.find("not a layer listed above it"), std::string::npos) << printed;
}

}  // namespace
}  // namespace lw::test

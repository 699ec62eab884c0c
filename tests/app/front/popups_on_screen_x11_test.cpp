// Every window the toolkit maps besides a host, read back from the screen as a person sees it,
// in the four set-ups of program_on_screen.h. Opened for real
// through XTest: the program's caption menu (button 256) and its keyword box's context menu,
// then in the control gallery a tooltip, the menu of its "弹出菜单(P)" button and that menu's
// submenu by hover; and the status label's tooltip after a harvest shaped by rules. Each must show
// its background, icon stripe and text (a tooltip its inside, frame and text) on the first frame
// the server shows it and a second later; a submenu slides in as designed, showing no black patch
// meanwhile. GoogleTest and the project's headers come first: Xlib's macros would break them.
// clang-format off
#include <gtest/gtest.h>

#include <csignal>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "suggest/suggest_server.h"
#include "tests/app/front/headless_fixture.h"
#include "tests/app/front/program_on_screen.h"
#include "ui/core/window/tooltip.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
// clang-format on

namespace lw::test {
namespace {

class PopupsOnScreenTest : public ProgramOnScreenTest {};

TEST_P(PopupsOnScreenTest, MenusAndTooltipsAreDrawnOnTheScreenFromTheirFirstFrame) {
  // The program's window: the menu of caption button 256, then the keyword box's context menu.
  const Window main =
      StartProgram({"env", "XDG_CONFIG_HOME=" + (dir_ / "config").string(),
                    test::HarvesterProgram(), "--demo", "--output", (dir_ / "words.txt").string()},
                   "霁桐软件");
  ASSERT_NE(main, 0u);
  RectI at = ScreenRectOf(main);
  const PointI menu_button{at.left + 321, at.top + 16};
  Move(menu_button);  // hot under the pointer
  // Popups open down and right of the pointer here.
  auto below_right = [](PointI p) { return RectI{p.x, p.y, p.x + 160, p.y + 140}; };
  test::ScreenImage before = Before(below_right(menu_button));
  ClickOn(main, menu_button);
  // Four entries with a separator between each two.
  ExpectMenu(Watch(NewMenu({}), before), "ISISISI", "the caption menu");
  CloseMenusWithEsc();

  const PointI keywords{at.left + 337, at.top + 100};
  before = Before(below_right(keywords));
  ClickOn(main, keywords, 3);
  // Cut, copy, paste, a separator and select all, every one disabled in an empty box.
  ExpectMenu(Watch(NewMenu({}), before), "IIISI", "the keyword box's menu");
  CloseMenusWithEsc();
  program_->Signal(SIGTERM);
  EXPECT_EQ(program_->WaitFor(20s), 0) << program_->Stderr();

  // The control gallery: the tooltip of its QQ button, its popup menu and that menu's submenu.
  const Window gallery =
      StartProgram({LW_CONTROL_GALLERY, "--at", "520,40"}, "控件一览 · 霁桐软件");
  ASSERT_NE(gallery, 0u);
  // It tells where its controls are, then "shown".
  ASSERT_TRUE(test::WaitUntilTrue(
      [&] { return program_->Stdout().find("\nshown\n") != std::string::npos; }, 20s))
      << program_->Stdout();
  std::map<std::string, RectI> controls;
  std::istringstream lines(program_->Stdout());
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string what, name;
    int left = 0, top = 0, width = 0, height = 0;
    if (words >> what >> name >> left >> top >> width >> height && what == "control")
      controls[name] = {left, top, left + width, top + height};
  }
  ASSERT_EQ(controls.count("qq"), 1u);
  ASSERT_EQ(controls.count("menu"), 1u);
  at = ScreenRectOf(gallery);
  auto centre = [&](const char* name) {
    const RectI c = controls[name];
    return PointI{at.left + (c.left + c.right) / 2, at.top + (c.top + c.bottom) / 2};
  };

  const std::vector<Window> tooltips = FindXWindowsOfClass(ws::Tooltip::kClassName);
  ASSERT_FALSE(tooltips.empty());
  // The screen before the pointer comes onto the button: the tooltip's wait starts there.
  const PointI qq = centre("qq");
  Move({qq.x, at.top + controls["buttons"].bottom + 4});
  before = Before({qq.x, qq.y, qq.x + 200, qq.y + 60});
  Move(qq);
  Move({qq.x + 2, qq.y});  // resting on the button
  const Shown tip = Watch(
      [&] {
        for (Window w : FindXWindowsOfClass(ws::Tooltip::kClassName)) {
          if (Viewable(w)) return w;
        }
        return Window(0);
      },
      before);
  ExpectShown(tip, test::TooltipLookProblem, "the QQ button's tooltip");
  // Away from the button the tooltip goes.
  Move({at.left + controls["buttons"].right + 4, at.top + controls["buttons"].bottom + 4});
  EXPECT_TRUE(test::WaitUntilTrue([&] { return !Viewable(tip.window); }, 20s));

  const PointI button = centre("menu");
  Move(button);
  before = Before(below_right({at.left + controls["menu"].left, at.top + controls["menu"].bottom}));
  ClickOn(gallery, button);
  // Two entries with icons, a separator, a checked, a disabled and the submenu entry.
  const Shown menu = Watch(NewMenu({}), before);
  ExpectMenu(menu, "IISIII", "the gallery's menu");
  ASSERT_NE(menu.window, 0u);
  // Resting on the submenu entry (the sixth row, below four entries and the separator).
  // Too near the screen's right edge to open right, the submenu opens left of the menu, over
  // the gallery's still buttons (right, it would cover the animated picture).
  before =
      Before({menu.rect.left - 160, menu.rect.top + 80, menu.rect.left + 10, menu.rect.top + 160});
  Move({menu.rect.left + menu.rect.width() / 2, menu.rect.top + 8 + 4 * 22 + 3 + 11});
  const Shown submenu = Watch(NewMenu({menu.window}), before, true);
  ExpectSlidIn(submenu, "II", "the submenu");
  EXPECT_LT(submenu.rect.left, menu.rect.left);
  CloseMenusWithEsc();
}

TEST_P(PopupsOnScreenTest, TheStatusOfAHarvestShapedByRulesShowsItsDetailsInATooltip) {
  // Two seeds that overlap, a cap of five words a seed and duplicates counted across seeds: the
  // first seed ends by the cap, the second skips what the first wrote.
  SuggestServer service(SuggestServerConfig{7, 60, "", ""});
  ASSERT_TRUE(service.Start());
  WriteFile(dir_ / "settings.conf",
            "request_pause_ms = 0\nmax_words_per_seed = 5\ndedupe = harvest\n");
  const Window main =
      StartProgram({"env", "XDG_CONFIG_HOME=" + (dir_ / "config").string(),
                    test::HarvesterProgram(), "--settings", (dir_ / "settings.conf").string(),
                    "--endpoint", service.Endpoint(), "--output", (dir_ / "words.txt").string()},
                   "霁桐软件");
  ASSERT_NE(main, 0u);
  const PointI origin = OriginOf(main);
  auto on = [&](int x, int y) { return PointI{origin.x + x, origin.y + y}; };
  // The status label's first line, inside its edges.
  const RectI status{origin.x + 18, origin.y + 294, origin.x + 399, origin.y + 311};
  const test::ScreenImage empty_status = GrabScreen(status);
  ClickOn(main, on(337, 100));
  std::this_thread::sleep_for(300ms);
  const std::vector<unsigned long> keys{'d', 'r', 'e', 's', 's', XK_Return,
                                        'd', 'r', 'e', 's', 's'};
  for (const unsigned long key : keys) {
    TypeKey(key);
    std::this_thread::sleep_for(60ms);
  }
  ClickOn(main, on(337, 197));
  // The harvest ends after three requests: the first seed, its first word, the second seed.
  ASSERT_TRUE(test::WaitUntilTrue([&] { return service.Requests().size() >= 3; }, 30s))
      << program_->Stderr();
  test::ScreenImage last;
  ASSERT_TRUE(test::WaitUntilTrue(
      [&] {
        std::this_thread::sleep_for(300ms);
        test::ScreenImage now = GrabScreen(status);
        const bool same = test::ShareDiffering(now, last, 0) == 0;
        last = std::move(now);
        return same;
      },
      20s));
  EXPECT_EQ(service.Requests().size(), 3u);
  // The final status is on the screen, as wide as its figures.
  EXPECT_TRUE(test::ShowsLines(last, 200)) << "no status text on the screen";
  EXPECT_GT(test::ShareDiffering(last, empty_status, 24), 0.05);

  // The pointer comes to rest on the status: its tooltip shows, drawn from its first frame.
  Move(on(200, 250));
  const test::ScreenImage before =
      Before({status.left, status.top, status.right + 300, status.bottom + 80});
  Move(on(150, 302));
  Move(on(152, 302));
  const Shown tip = Watch(
      [&] {
        for (Window w : FindXWindowsOfClass(ws::Tooltip::kClassName)) {
          if (Viewable(w)) return w;
        }
        return Window(0);
      },
      before);
  ExpectShown(tip, test::TooltipLookProblem, "the status's tooltip");
  // It holds the details' line: "筛除：重复…词，第1个关键词达到词数上限" is far wider than a
  // short tooltip.
  EXPECT_GT(tip.rect.width(), 200) << "the tooltip is too narrow for the details";
  EXPECT_TRUE(test::ShowsLines(tip.later, 100));
  SaveScreen(
      (ProgramFolder() / "artefacts" / (std::string("status_tooltip_") + GetParam().name + ".png"))
          .string());
  Move(on(200, 250));
  EXPECT_TRUE(test::WaitUntilTrue([&] { return !Viewable(tip.window); }, 20s));
}

INSTANTIATE_TEST_SUITE_P(Setups, PopupsOnScreenTest, ::testing::ValuesIn(kScreenSetups), SetupName);

}  // namespace
}  // namespace lw::test

// The real program's window on an X server of the test's own (Xvfb, openbox, the input method
// fcitx5 with pinyin), used as a person uses it through XTest: two seeds typed (one Chinese, by
// pinyin), a harvest against the loopback suggestion service,
// stop, the menu's keep-on-top read back from the window manager, the double click that clears
// the keywords, and the close button.
// Screenshots of the run are kept in the build folder (bin/artefacts/main_window_x11/).
// GoogleTest and the project's headers come first: Xlib's macros would break them.
// clang-format off
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/setup/install_layout.h"
#include "base/codepage.h"
#include "suggest/suggest_server.h"
#include "tests/app/front/headless_fixture.h"
#include "tests/support/test_support.h"
#include "tests/ui/core/x11_fixture.h"
#include "tests/ui/core/x11_pinyin.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
// clang-format on

namespace lw {
namespace {

using namespace std::chrono_literals;
using test::Holds;

// Window pixels the person clicks: the keyword box, the two buttons, the caption's menu
// button (256) and the close button.
constexpr int kKeywordsX = 337, kKeywordsY = 100;
constexpr int kStartX = 337, kStartY = 197;
constexpr int kStopX = 337, kStopY = 259;
constexpr int kMenuButtonX = 321, kMenuButtonY = 16;
constexpr int kCloseX = 382, kCloseY = 16;
// The keyword box.
constexpr int kKeywordsLeft = 272, kKeywordsTop = 54, kKeywordsWidth = 130, kKeywordsHeight = 108;
// The keyword box's heading (a one-row list) and the start button, down the same column.
constexpr int kHeadingTop = 30, kHeadingHeight = 24, kStartTop = 168, kStartHeight = 58;
// The window's size.
constexpr int kWindowWidth = 414, kWindowHeight = 326;
// The result list's inside, below its header.
constexpr int kListLeft = 14, kListTop = 60, kListWidth = 250, kListHeight = 220;

class MainWindowX11Test : public ws::X11Fixture {
 protected:
  void SetUp() override {
    StartServer();
    if (HasFatalFailure() || IsSkipped()) return;
    // The menu's windows come and go while the probe looks through the tree: a window gone
    // meanwhile is no failure.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    StartWindowManager();
    if (HasFatalFailure() || IsSkipped()) return;
    if (std::string missing = test::Pinyin::Missing(); !missing.empty()) {
      LW_SKIP_OR_FAIL(missing + " is missing");
    }
    // The input method runs before the program starts, as on a Chinese user's desktop; the
    // program inherits XMODIFIERS from the test.
    std::string why;
    ASSERT_TRUE(pinyin_.Start(probe_, why)) << why;
    ASSERT_TRUE(service_.Start());
    artefacts_ = ProgramFolder() / "artefacts" / "main_window_x11";
    std::filesystem::create_directories(artefacts_);
  }
  void TearDown() override {
    program_.reset();
    service_.Stop();
    if (!pinyin_.Stop()) ADD_FAILURE() << "the input method did not stop";
    X11Fixture::TearDown();
  }

  // The program against the test's suggestion service, or (`demo`) against the one it carries.
  void StartProgram(bool demo = false) {
    std::vector<std::string> argv{"env",
                                  "DISPLAY=" + server_->display(),
                                  "XDG_CONFIG_HOME=" + (dir_ / "config").string(),
                                  test::HarvesterProgram(),
                                  "--output",
                                  output_.string()};
    if (demo) {
      argv.push_back("--demo");
    } else {
      argv.insert(argv.end(), {"--endpoint", service_.Endpoint()});
    }
    program_ = std::make_unique<test::ChildProcess>(argv);
    ASSERT_TRUE(program_->started());
  }
  // Waits for the main window, takes in where it is, and waits until it is drawn whole on the
  // screen: the keyword box's heading and the start button's caption are there, and the
  // window's pixels have stopped changing (the show effect has played). The window shows
  // before its controls are made, and a sanitizer build takes seconds for what takes a moment
  // otherwise: a click before then finds no control to take it. Answers the window (0 on
  // failure).
  Window WaitForMainWindow() {
    Window main = 0;
    if (!WaitFor([&] { return (main = FindXWindow("霁桐软件")) != 0; })) {
      ADD_FAILURE() << "no main window: " << program_->Stderr();
      return 0;
    }
    if (!WaitForWmState(main)) {
      ADD_FAILURE() << "the window manager did not take the main window in";
      return 0;
    }
    origin_ = OriginOf(main);
    if (!WaitFor([&] {
          return HasText(kKeywordsLeft, kHeadingTop, kKeywordsWidth, kHeadingHeight) &&
                 HasText(kKeywordsLeft, kStartTop, kKeywordsWidth, kStartHeight);
        })) {
      ADD_FAILURE() << "the main window's controls never showed on the screen";
      return 0;
    }
    std::vector<uint32_t> before = WindowPixels();
    int unchanged = 0;
    const bool settled = WaitFor([&] {
      Sleep(100);
      std::vector<uint32_t> now = WindowPixels();
      unchanged = now == before ? unchanged + 1 : 0;
      before = std::move(now);
      return unchanged >= 5;
    });
    if (!settled) ADD_FAILURE() << "the main window never stopped changing on the screen";
    return main;
  }
  // Whether a part of the window (window pixels) shows text or lines.
  bool HasText(int left, int top, int width, int height) {
    return test::ShowsLines(GrabScreen(
        {origin_.x + left, origin_.y + top, origin_.x + left + width, origin_.y + top + height}));
  }
  // Clicks into the keyword box and waits until its caret shows there: keys typed before the
  // program has taken the click in would go to no control.
  bool FocusKeywordBox() {
    const std::vector<uint32_t> before = KeywordBoxPixels();
    ClickIn(kKeywordsX, kKeywordsY);
    return WaitFor([&] { return KeywordBoxPixels() != before; });
  }
  std::vector<uint32_t> KeywordBoxPixels() {
    return ScreenPixels(origin_.x + kKeywordsLeft, origin_.y + kKeywordsTop, kKeywordsWidth,
                        kKeywordsHeight);
  }
  // The main window's pixels on the screen.
  std::vector<uint32_t> WindowPixels() {
    return ScreenPixels(origin_.x, origin_.y, kWindowWidth, kWindowHeight);
  }
  // What the program said on its error stream holds no report of a sanitizer it was built with.
  void ExpectNoSanitizerReport() {
    const std::string err = program_->Stderr();
    EXPECT_FALSE(Holds(err, "WARNING: ThreadSanitizer")) << err;
    EXPECT_FALSE(Holds(err, "ERROR: AddressSanitizer")) << err;
    EXPECT_FALSE(Holds(err, "runtime error:")) << err;
  }
  // Waits (at most 20 s) until `condition` holds.
  template <class Condition>
  bool WaitFor(Condition condition) {
    return test::WaitUntilTrue(condition, 20s);
  }
  void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

  // Clicks a point of the main window, and lets the program take it in.
  void ClickIn(int x, int y) {
    FakeClick(origin_.x + x, origin_.y + y);
    Sleep(300);
  }
  // Types at a person's pace. Keys that pile up in a busy program's queue while the input
  // method forwards some of them back can come out of order (XIM), so each gets its moment.
  void Type(const char* letters) {
    for (const char* c = letters; *c; ++c) {
      TypeKey(static_cast<unsigned long>(*c));
      Sleep(120);
    }
  }
  // Types an ASCII seed into the keyword box with the input method off (switched on and off
  // again first, as a person does, so that the box is the input method's).
  void TypeAsciiSeed(const char* seed) {
    ClickIn(kKeywordsX, kKeywordsY);
    ASSERT_TRUE(pinyin_.SwitchOn([this](int ms) { Sleep(ms); }));
    pinyin_.Remote("-c");
    ASSERT_TRUE(WaitFor([&] { return pinyin_.Remote("-n").find("pinyin") == std::string::npos; }));
    Type(seed);
    Sleep(300);
  }
  void Screenshot(const std::string& name) { SaveScreen((artefacts_ / (name + ".png")).string()); }
  // The result list's pixels on the screen.
  std::vector<uint32_t> ListPixels() {
    return ScreenPixels(origin_.x + kListLeft, origin_.y + kListTop, kListWidth, kListHeight);
  }
  std::vector<uint32_t> ScreenPixels(int left, int top, int width, int height) {
    return GrabScreen({left, top, left + width, top + height}).pixels;
  }
  size_t OutputSize() {
    std::error_code ec;
    const auto size = std::filesystem::file_size(output_, ec);
    return ec ? 0 : size_t(size);
  }
  // Opens the menu from caption button 256 and chooses its first entry.
  void ChooseFirstMenuEntry(const std::string& screenshot) {
    ClickIn(kMenuButtonX, kMenuButtonY);
    Window menu = 0;
    ASSERT_TRUE(WaitFor([&] { return (menu = FindXWindow("Lw_Ui_Menu")) != 0; }));
    Sleep(400);  // its fade-in
    Screenshot(screenshot);
    const ws::PointI at = OriginOf(menu);
    // At the cursor, which is over the caption button.
    EXPECT_NEAR(at.x, origin_.x + kMenuButtonX, 2);
    EXPECT_NEAR(at.y, origin_.y + kMenuButtonY, 2);
    FakeClick(at.x + 60, at.y + 8 + 12);  // the first entry
    ASSERT_TRUE(WaitFor([&] { return FindXWindow("Lw_Ui_Menu") == 0; }));
    Sleep(300);
  }

  test::TempDir dir_;
  std::filesystem::path output_ = dir_ / "words.txt";
  std::filesystem::path artefacts_;
  SuggestServer service_{SuggestServerConfig{7, 6, "", ""}};
  std::unique_ptr<test::ChildProcess> program_;
  test::Pinyin pinyin_;
  ws::PointI origin_;
};

TEST_F(MainWindowX11Test, APersonHarvestsTogglesKeepOnTopClearsTheKeywordsAndCloses) {
  StartProgram();
  const Window main = WaitForMainWindow();
  ASSERT_NE(main, 0u);
  Screenshot("1-started");
  const std::vector<uint32_t> empty_list = ListPixels();

  // Two seeds, one a line: "你好" typed as a Chinese user does, by pinyin through the input
  // method, then an ASCII one with the input method switched off (with pinyin on, the letters
  // of "dress" would be composed and Return would commit them as they stand, eating the line
  // break).
  ASSERT_TRUE(FocusKeywordBox());
  ASSERT_TRUE(pinyin_.SwitchOn([this](int ms) { Sleep(ms); })) << "pinyin could not be switched on";
  Type("nihao");
  Sleep(300);
  Screenshot("2-composing");
  TypeKey(XK_space);  // the first candidate: 你好
  Sleep(300);
  TypeKey(XK_Return);
  Sleep(300);
  pinyin_.Remote("-c");
  ASSERT_TRUE(WaitFor([&] { return pinyin_.Remote("-n").find("pinyin") == std::string::npos; }));
  Type("dress");
  Sleep(300);
  Screenshot("3-seeds");

  // Start: rows come, both seeds are harvested, the list shows them.
  ClickIn(kStartX, kStartY);
  const std::string nihao = Utf8ToGbk("你好") + " ", dress = "dress ";
  // Each seed, then each of its five words, is asked for: twelve requests in all.
  ASSERT_TRUE(WaitFor([&] { return service_.Requests().size() == 12; }))
      << service_.Requests().size() << "\n"
      << test::ReadFile(output_);
  std::vector<std::string> queries;
  for (const auto& r : service_.Requests())
    queries.push_back(r.Param("query"));
  ASSERT_EQ(queries.size(), 12u);
  EXPECT_EQ(queries[0], "你好");
  EXPECT_EQ(queries[6], "dress");
  Sleep(800);  // the pause after the last request, and the finish
  Screenshot("4-harvested");
  const std::string words = test::ReadFile(output_);
  EXPECT_EQ(words.rfind(nihao, 0), 0u) << words;
  EXPECT_TRUE(Holds(words, "\r\n" + dress)) << words;
  EXPECT_NE(ListPixels(), empty_list);

  // A harvest waiting for a reply that never comes: stop ends it, nothing more is written.
  service_.SetSuggestFault(SuggestFault::kNeverAnswer);
  service_.ClearRequests();
  ClickIn(kStartX, kStartY);
  ASSERT_TRUE(WaitFor([&] { return !service_.Requests().empty(); }));
  ClickIn(kStopX, kStopY);
  Screenshot("5-stopped");
  const size_t stopped_size = OutputSize();
  Sleep(1000);
  EXPECT_EQ(OutputSize(), stopped_size);
  EXPECT_EQ(service_.Requests().size(), 1u);
  EXPECT_EQ(program_->WaitFor(0ms), -1) << "the program ended";

  // Keep on top, from the menu of caption button 256, and back.
  EXPECT_FALSE(Holds(NetWmState(main), "_NET_WM_STATE_ABOVE")) << NetWmState(main);
  ChooseFirstMenuEntry("6-menu");
  ASSERT_TRUE(WaitFor([&] { return Holds(NetWmState(main), "_NET_WM_STATE_ABOVE"); }))
      << NetWmState(main);
  ChooseFirstMenuEntry("7-menu-on-top");
  ASSERT_TRUE(WaitFor([&] { return !Holds(NetWmState(main), "_NET_WM_STATE_ABOVE"); }))
      << NetWmState(main);

  // A double click empties the keyword box: a start then has no seed and asks nothing.
  service_.SetSuggestFault(SuggestFault::kNone);
  FakeClick(origin_.x + kKeywordsX, origin_.y + kKeywordsY);
  FakeClick(origin_.x + kKeywordsX, origin_.y + kKeywordsY);
  Sleep(800);  // longer than a double click: the next click is a click of its own
  Screenshot("8-cleared");
  service_.ClearRequests();
  ClickIn(kStartX, kStartY);
  Sleep(1500);
  EXPECT_TRUE(service_.Requests().empty()) << service_.Requests().size();

  // The close button ends the program, with status 0.
  ClickIn(kCloseX, kCloseY);
  EXPECT_EQ(program_->WaitFor(20s), 0) << program_->Stderr();
  EXPECT_EQ(FindXWindow("霁桐软件"), 0u);
  ExpectNoSanitizerReport();
}

// The offline demo used as a new user tries it, start and stop in quick turns and closed in the
// middle of a harvest: every thread the program runs (the worker, its requests, the service it
// carries) meets the window's own without a race, whatever sanitizer the program is built with.
TEST_F(MainWindowX11Test, TheDemoHarvestsStopsStartsAgainAndClosesInTheMiddle) {
  StartProgram(/*demo=*/true);
  ASSERT_NE(WaitForMainWindow(), 0u);
  const std::vector<uint32_t> empty_list = ListPixels();

  ASSERT_TRUE(FocusKeywordBox());
  Type("dress");
  TypeKey(XK_Return);
  Type("shoe");
  Sleep(300);
  Screenshot("demo-1-seeds");
  ClickIn(kStartX, kStartY);
  const bool written = WaitFor([&] { return OutputSize() > 0; });
  Screenshot("demo-2-started");
  ASSERT_TRUE(written) << program_->Stderr();
  ClickIn(kStopX, kStopY);
  ClickIn(kStartX, kStartY);
  ASSERT_TRUE(WaitFor([&] { return ListPixels() != empty_list; }));
  // A double click empties the box while the harvest goes on; the wheel scrolls the list.
  FakeClick(origin_.x + kKeywordsX, origin_.y + kKeywordsY);
  FakeClick(origin_.x + kKeywordsX, origin_.y + kKeywordsY);
  Sleep(300);
  for (int i = 0; i < 3; ++i)
    FakeClick(origin_.x + kListLeft + 100, origin_.y + kListTop + 100, i == 1 ? 4 : 5);
  Sleep(300);
  // The caption's menu, closed again with Esc.
  ClickIn(kMenuButtonX, kMenuButtonY);
  ASSERT_TRUE(WaitFor([&] { return FindXWindow("Lw_Ui_Menu") != 0; }));
  Sleep(300);
  TypeKey(XK_Escape);
  ASSERT_TRUE(WaitFor([&] { return FindXWindow("Lw_Ui_Menu") == 0; }));
  // Closed while the second harvest may still run.
  ClickIn(kCloseX, kCloseY);
  EXPECT_EQ(program_->WaitFor(20s), 0) << program_->Stderr();
  ExpectNoSanitizerReport();
}

TEST_F(MainWindowX11Test, AHarvestCutOffByClosingTheWindowGoesOnInTheNextOneWithItsRowsShown) {
  // Replies come slowly, so that the window is closed half way through the harvest: after the
  // first reply's words, well before the next reply.
  service_.SetSuggestFault(SuggestFault::kSlow, 1500);
  StartProgram();
  Window main = 0;
  ASSERT_TRUE(WaitFor([&] { return (main = FindXWindow("霁桐软件")) != 0; })) << program_->Stderr();
  ASSERT_TRUE(WaitForWmState(main));
  Sleep(600);
  origin_ = OriginOf(main);
  const std::vector<uint32_t> empty_list = ListPixels();
  TypeAsciiSeed("dress");
  Screenshot("cut-1-typed");
  ClickIn(kStartX, kStartY);
  ASSERT_TRUE(WaitFor([&] { return test::Lines(test::ReadFile(output_)).size() >= 2; }))
      << test::ReadFile(output_);
  ClickIn(kCloseX, kCloseY);
  EXPECT_EQ(program_->WaitFor(20s), 0) << program_->Stderr();
  const size_t written = test::Lines(test::ReadFile(output_)).size();
  ASSERT_LT(written, 5u);

  // Started again with the same seed: the earlier rows are on the screen at once, before the
  // next reply has come, and the harvest goes on to its end writing each word once.
  service_.SetSuggestFault(SuggestFault::kSlow, 3000);
  service_.ClearRequests();
  StartProgram();
  main = 0;
  ASSERT_TRUE(WaitFor([&] { return (main = FindXWindow("霁桐软件")) != 0; })) << program_->Stderr();
  ASSERT_TRUE(WaitForWmState(main));
  Sleep(600);
  origin_ = OriginOf(main);
  EXPECT_EQ(ListPixels(), empty_list);
  TypeAsciiSeed("dress");
  ClickIn(kStartX, kStartY);
  ASSERT_TRUE(WaitFor([&] { return !service_.Requests().empty(); }));
  Sleep(500);
  Screenshot("resumed");
  EXPECT_NE(ListPixels(), empty_list);
  EXPECT_EQ(test::Lines(test::ReadFile(output_)).size(), written);
  service_.SetSuggestFault(SuggestFault::kNone);
  ASSERT_TRUE(WaitFor([&] { return test::Lines(test::ReadFile(output_)).size() == 5; }))
      << test::ReadFile(output_);
  Sleep(1500);  // nothing more comes
  const std::vector<std::string> words = test::Lines(test::ReadFile(output_));
  EXPECT_EQ(words.size(), 5u);
  EXPECT_EQ(std::set<std::string>(words.begin(), words.end()).size(), 5u);
  ClickIn(kCloseX, kCloseY);
  EXPECT_EQ(program_->WaitFor(20s), 0) << program_->Stderr();
}

TEST_F(MainWindowX11Test, TheStopSignalClosesTheWindowAsTheCloseButtonDoes) {
  StartProgram();
  Window main = 0;
  ASSERT_TRUE(WaitFor([&] { return (main = FindXWindow("霁桐软件")) != 0; })) << program_->Stderr();
  program_->Signal(SIGTERM);
  EXPECT_EQ(program_->WaitFor(20s), 0) << program_->Stderr();
  ExpectNoSanitizerReport();
}

}  // namespace
}  // namespace lw

// The real program's result list used through XTest as a person uses it, and read back from the
// screen: a harvest from the loopback service pauses itself after refusals, then the wheel scrolls
// the list before any click on it, its scroll bar's thumb drags it, a click and a Shift+click
// select rows that Ctrl+C copies, the right click's menu shows and "复制全部" copies every word,
// and Ctrl+A with Ctrl+C copies every word; started again, the harvest goes on while the user is
// scrolled up and the list stays where it is, and Ctrl+A with Ctrl+C after more rows came copies
// every word. What the program put on the clipboard is read by another client (xclip). The Linux
// program and the Windows one under Wine take the same steps.
//
// GoogleTest and the project's headers come first: Xlib's macros would break them.
// clang-format off
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "base/codepage.h"
#include "suggest/suggest_server.h"
#include "suggest/suggestion_graph.h"
#include "tests/app/front/headless_fixture.h"
#include "tests/app/front/program_on_screen.h"
#include "tests/app/front/screen_rows.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
// clang-format on

namespace lw::test {

// The result list's rows, window pixels: their text without the scroll bar, and the strip of
// the vertical scroll bar; a point over the rows; the keyword box and the start button.
inline constexpr RectI kRowsText{16, 56, 252, 284};
inline constexpr RectI kBarStrip{252, 56, 265, 286};
inline constexpr PointI kOverRows{130, 170};
inline constexpr PointI kKeywords{337, 100}, kStart{337, 197};
// The keyword box's first line, inside its border.
inline constexpr RectI kKeywordsLine{276, 57, 398, 78};
// Where the pointer rests while the screen is read: on the status line, away from the list.
inline constexpr PointI kAway{200, 303};

class ResultListTest : public ProgramOnScreenTest {
 protected:
  // Where the screenshots go.
  virtual std::filesystem::path Artefacts() {
    return ProgramFolder() / "artefacts" / "result_list";
  }
  // The program's command line, reading the settings file `settings`: the Linux program's.
  virtual std::vector<std::string> StartArgv(const std::filesystem::path& settings) {
    return {"env",
            "XDG_CONFIG_HOME=" + (dir_ / "config").string(),
            HarvesterProgram(),
            "--settings",
            settings.string(),
            "--endpoint",
            service_.Endpoint(),
            "--output",
            output_.string()};
  }
  void SetUp() override {
    ProgramOnScreenTest::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    ASSERT_TRUE(service_.Start());
  }
  void TearDown() override {
    if (program_) {
      program_->Signal(SIGTERM);
      program_->WaitFor(20s);
    }
    ProgramOnScreenTest::TearDown();
    service_.Stop();
  }

  PointI On(PointI p) const { return {origin_.x + p.x, origin_.y + p.y}; }
  ScreenImage Grab(RectI r) {
    return GrabScreen(
        {origin_.x + r.left, origin_.y + r.top, origin_.x + r.right, origin_.y + r.bottom});
  }
  // The rows' text once it has come to rest (the pointer away from the list).
  ScreenImage RestingRows() {
    Move(On(kAway));
    ScreenImage last;
    EXPECT_TRUE(WaitUntilTrue(
        [&] {
          std::this_thread::sleep_for(150ms);
          ScreenImage now = Grab(kRowsText);
          const bool same = !now.Empty() && ShareDiffering(now, last, 0) == 0;
          last = std::move(now);
          return same;
        },
        20s))
        << "the list never came to rest";
    return last;
  }
  void Key(unsigned long keysym, unsigned long modifier = 0) {
    if (modifier) FakeKey(modifier, true);
    TypeKey(keysym);
    if (modifier) FakeKey(modifier, false);
    XSync(probe_, False);
    std::this_thread::sleep_for(300ms);
  }
  // Clicks into the keyword box and types `letters`, until the box shows them: a click that
  // came while the window manager was still giving the window the focus can be lost, and with
  // it the keys. Ctrl+A first, so that letters of an earlier try are typed over.
  bool EnterKeywords(Window main, const char* letters) {
    for (int attempt = 0; attempt < 3; ++attempt) {
      ClickOn(main, On(kKeywords));
      std::this_thread::sleep_for(300ms);
      Key('a', XK_Control_L);
      for (const char* c = letters; *c; ++c)
        Key(static_cast<unsigned long>(*c));
      if (WaitUntilTrue([&] { return InkedColumns(Grab(kKeywordsLine)) >= 10; }, 5s)) return true;
    }
    return false;
  }
  // The words of the output file, in order (UTF-8).
  std::vector<std::string> FileWords() {
    std::vector<std::string> words;
    const std::string text = GbkToUtf8Text(ReadFile(output_));
    for (size_t at = 0; at < text.size();) {
      const size_t end = text.find("\r\n", at);
      if (end == std::string::npos) break;  // a line still being written
      words.push_back(text.substr(at, end - at));
      at = end + 2;
    }
    return words;
  }
  // The clipboard as another client reads it, one word a line, once it is no longer `before`
  // (or as it is after `limit`).
  std::vector<std::string> PasteAfter(const std::string& before,
                                      std::chrono::milliseconds limit = 20s) {
    std::string text;
    WaitUntilTrue(
        [&] {
          ChildProcess xclip({"xclip", "-o", "-selection", "clipboard", "-t", "UTF8_STRING"});
          if (xclip.WaitFor(10s) != 0) return false;
          text = xclip.Stdout();
          return text != before;
        },
        limit);
    std::vector<std::string> lines;
    for (size_t at = 0; at < text.size();) {
      size_t end = text.find('\n', at);
      if (end == std::string::npos) end = text.size();
      // A line as another client gets it: Wine hands Windows' CR LF on as it is.
      std::string line = text.substr(at, end - at);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
      at = end + 1;
    }
    return lines;
  }
  // Ctrl with each of `letters` in turn, then the clipboard as another client reads it (it held
  // "before"). A person whose copy did not take presses the keys again, up to three times:
  // under Wine the system's clipboard manager may still be busy taking in what another
  // program put there when the program copies.
  std::vector<std::string> CtrlThenPaste(const char* letters) {
    std::vector<std::string> lines;
    for (int attempt = 0; attempt < 3; ++attempt) {
      for (const char* c = letters; *c; ++c)
        Key(static_cast<unsigned long>(*c), XK_Control_L);
      lines = PasteAfter("before", 5s);
      if (lines != std::vector<std::string>{"before"}) break;
    }
    return lines;
  }
  // Another program (xclip) takes the clipboard with `word`, serving it from the background.
  void CopyElsewhereWord(const std::string& word) {
    TempDir dir;
    WriteFile(dir / "clip.txt", word);
    const Atom clipboard = AtomNamed("CLIPBOARD");
    const Window before = XGetSelectionOwner(probe_, clipboard);
    ASSERT_EQ(RunProgram({"xclip", "-selection", "clipboard", "-i", (dir / "clip.txt").string()}),
              0);
    ASSERT_TRUE(WaitUntilTrue(
        [&] {
          const Window now = XGetSelectionOwner(probe_, clipboard);
          return now != None && now != before;
        },
        20s));
    // A moment for the program to hear of the new owner (under Wine its clipboard manager
    // takes in what xclip holds).
    std::this_thread::sleep_for(500ms);
  }

  // Whether the right click's menu is read from the screen and chosen from (see the Windows
  // window test for where it is not).
  bool menu_on_screen_ = true;
  SuggestServer service_{SuggestServerConfig{7, 60, "", ""}};
  std::filesystem::path output_ = dir_ / "words.txt";
  PointI origin_;

  // The person's steps (see the top of this file), with the program that StartArgv starts.
  void UseTheResultList() {
    // A word two expansions down refused without end, so that the harvest pauses itself after
    // two refusals with twenty rows listed (a reply starts with the query itself).
    const SuggestionGraph graph(7, 60);
    const std::string refused = graph.SuggestionsFor(graph.SuggestionsFor("dress")[1])[1];
    service_.SetRefusals({RefusalKind::kTooManyRequests, {refused}, -1, -1});
    WriteFile(dir_ / "settings.conf",
              "request_pause_ms = 400\nbackoff_first_ms = 10\nbackoff_max_ms = 20\n"
              "refusals_before_pause = 2\n");
    const Window main = StartProgram(StartArgv(dir_ / "settings.conf"), "霁桐软件");
    ASSERT_NE(main, 0u);
    origin_ = OriginOf(main);
    ASSERT_TRUE(EnterKeywords(main, "dress")) << "the keyword box never showed what was typed";
    ClickOn(main, On(kStart));
    auto refusals = [&] {
      int n = 0;
      for (const RecordedRequest& r : service_.Requests())
        n += r.Param("query") == refused;
      return n;
    };
    if (!WaitUntilTrue([&] { return refusals() >= 2; }, 30s)) {
      std::filesystem::create_directories(Artefacts());
      SaveScreen((Artefacts() / (std::string(GetParam().name) + "_no_pause.png")).string());
      FAIL() << "the harvest did not pause after two refusals: " << service_.Requests().size()
             << " requests, " << refusals() << " refused; " << program_->Stderr();
    }
    const ScreenImage at_end = RestingRows();
    const std::vector<std::string> paused = FileWords();
    ASSERT_GE(paused.size(), 14u) << "too few rows to scroll";
    const std::filesystem::path artefacts = Artefacts();
    std::filesystem::create_directories(artefacts);
    SaveScreen((artefacts / (std::string(GetParam().name) + "_paused.png")).string());

    // The wheel over the list, before any click on it (the keyword box has the focus): the
    // rows move down, three at a notch.
    Click(On(kOverRows), Button4);
    const ScreenImage notch = RestingRows();
    const RowShift first = FindRowShift(at_end, notch);
    ASSERT_GT(first.pixels, 0) << "the wheel did not scroll the list";
    EXPECT_GE(first.agreeing, 0.9);
    const int row_height = first.pixels / 3;
    ASSERT_GE(row_height, 12);
    EXPECT_EQ(first.pixels % 3, 0);

    // The scroll bar's thumb dragged to the top: the first rows come into view.
    const ScreenImage bar = Grab(kBarStrip);
    const Thumb thumb = FindThumb(bar);
    ASSERT_TRUE(thumb.found) << "no thumb in the scroll bar";
    const PointI grip =
        On({kBarStrip.left + thumb.x, kBarStrip.top + (thumb.top + thumb.bottom) / 2});
    Move(grip);
    XTestFakeButtonEvent(probe_, 1, True, CurrentTime);
    for (int step = 1; step <= 10; ++step) {
      Move({grip.x, grip.y - step * (grip.y - origin_.y - kBarStrip.top + 10) / 10});
      std::this_thread::sleep_for(30ms);
    }
    XTestFakeButtonEvent(probe_, 1, False, CurrentTime);
    XSync(probe_, False);
    SaveScreen((artefacts / (std::string(GetParam().name) + "_dragged.png")).string());
    const ScreenImage top = RestingRows();
    const RowShift dragged = FindRowShift(notch, top);
    EXPECT_GT(dragged.pixels, 0) << "dragging the thumb did not scroll the list";
    const Thumb moved = FindThumb(Grab(kBarStrip));
    EXPECT_TRUE(moved.found);
    EXPECT_LT(moved.top, thumb.top);

    // A click selects a row; a Shift+click three rows further selects the four; Ctrl+C copies
    // them.
    const PointI row_point{kOverRows.x, 90};
    ClickOn(main, On(row_point));
    const ScreenImage one = RestingRows();
    EXPECT_NEAR(ChangedRows(top, one), row_height, 3);
    FakeKey(XK_Shift_L, true);
    ClickOn(main, On({row_point.x, row_point.y + 3 * row_height}));
    FakeKey(XK_Shift_L, false);
    const ScreenImage four = RestingRows();
    EXPECT_NEAR(ChangedRows(top, four), 4 * row_height, 6);
    CopyElsewhereWord("before");
    const std::vector<std::string> copied = CtrlThenPaste("c");
    ASSERT_EQ(copied.size(), 4u);
    EXPECT_TRUE(IsRunOf(copied, paused)) << copied[0];

    // The right click's menu, read from the screen, and "复制全部" chosen in it.
    if (menu_on_screen_) {
      CopyElsewhereWord("before");
      const PointI menu_at = On({row_point.x, row_point.y + row_height});
      Move(menu_at);
      ScreenImage before = Before({menu_at.x, menu_at.y, menu_at.x + 160, menu_at.y + 100});
      ClickOn(main, menu_at, 3);
      const Shown menu = Watch(NewMenu({}), before);
      ExpectMenu(menu, "III", "the list's menu");
      ASSERT_NE(menu.window, 0u);
      Click({menu.rect.left + menu.rect.width() / 2, menu.rect.top + 8 + 22 + 11});
      EXPECT_EQ(PasteAfter("before"), paused) << "复制全部";
      EXPECT_TRUE(WaitUntilTrue([&] { return Menus().empty(); }, 20s));
    }

    // Ctrl+A and Ctrl+C with the list focused.
    CopyElsewhereWord("before");
    EXPECT_EQ(CtrlThenPaste("ac"), paused) << "Ctrl+A, Ctrl+C";

    // Going on with the list scrolled up: the harvest appends rows, the list stays put.
    service_.SetRefusals({RefusalKind::kThrottleBody, {}, 0, -1});
    ClickOn(main, On(kStart));
    ASSERT_TRUE(WaitUntilTrue([&] { return FileWords().size() > paused.size(); }, 30s));
    const ScreenImage going = RestingRows();
    const size_t listed = FileWords().size();
    ASSERT_TRUE(WaitUntilTrue([&] { return FileWords().size() >= listed + 8; }, 30s))
        << "the harvest ended before more rows came";
    EXPECT_LT(ShareDiffering(going, RestingRows(), 8), 0.002) << "the list moved";

    // With the list focused, more rows come; then Ctrl+A and Ctrl+C copy every row listed.
    ClickOn(main, On(row_point));
    const size_t focused_at = FileWords().size();
    ASSERT_TRUE(WaitUntilTrue([&] { return FileWords().size() >= focused_at + 4; }, 30s))
        << "the harvest ended before more rows came";
    CopyElsewhereWord("before");
    const std::vector<std::string> all = CtrlThenPaste("ac");
    const std::vector<std::string> written = FileWords();
    EXPECT_GE(all.size(), focused_at + 4);
    ASSERT_LE(all.size(), written.size());
    EXPECT_EQ(all, std::vector<std::string>(written.begin(), written.begin() + long(all.size())));
    SaveScreen((artefacts / (std::string(GetParam().name) + "_going_on.png")).string());
  }
};

}  // namespace lw::test

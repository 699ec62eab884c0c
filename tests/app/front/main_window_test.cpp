// The main window on the headless window system: its composition, and the harvest, the menu
// and the keyword box used as a user uses them, against the loopback suggestion service.
#include "app/front/main_window.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/front/window_view.h"
#include "app/harvest/harvest_state.h"
#include "app/harvest/harvest_state_file.h"
#include "app/harvest/seed_text.h"
#include "app/setup/stored_texts.h"
#include "assets/embedded.h"
#include "base/codepage.h"
#include "suggest/suggest_server.h"
#include "tests/app/front/main_window_fixture.h"
#include "tests/support/test_support.h"
#include "ui/assembly/start_toolkit.h"
#include "ui/controls/text_effects.h"
#include "ui/controls/text_look.h"
#include "ui/core/gfx/graphics.h"
#include "ui/core/ui_caption_button.h"
#include "ui/core/window/headless_backend.h"
#include "web/web_fetch.h"

namespace lw::test {
namespace {

TEST_F(MainWindowTest, ComposedAsTheWindowIsMeantToLook) {
  MainWindow& w = *window_;
  EXPECT_EQ(ws::GetWindowText(w.Window()), Gbk("霁桐软件"));
  EXPECT_EQ(ws::GetWindowRect(w.Window()), kMainWindowRect);
  // Controls in creation order, each at its place.
  struct Expected {
    UiControl* control;
    RectF rect;
    int kind;
  };
  const std::vector<Expected> table = {
      {&w.Heading(), {30, 8, 270, 20}, 0},       {&w.AppIcon(), {12, 9, 20, 20}, 0},
      {&w.Results(), {12, 30, 255, 257}, 8},     {&w.KeywordHeader(), {272, 30, 130, 25}, 8},
      {&w.Keywords(), {272, 54, 130, 108}, 9},   {&w.StartButton(), {272, 168, 130, 58}, 0},
      {&w.StopButton(), {272, 230, 130, 58}, 0}, {&w.Cover(), {10, 30, 259, 259}, 0},
      {&w.StatusStrip(), {12, 293, 390, 20}, 8}, {&w.Status(), {16, 293, 385, 20}, 0},
  };
  for (size_t i = 0; i < table.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NE(table[i].control->Handle(), 0u);
    EXPECT_EQ(table[i].control->Rect(), table[i].rect);
    if (table[i].kind) {
      EXPECT_EQ(table[i].control->KindCode(), table[i].kind);
    }
  }
  // The heading shows the decoded title; the buttons their captions.
  EXPECT_FALSE(DecodeTitle().empty());
  EXPECT_EQ(w.Heading().SetText(), DecodeTitle());
  EXPECT_EQ(w.Heading().TextEffect(), effect::kGlow);
  EXPECT_EQ(w.StartButton().SetText(), Gbk("开始采集"));
  EXPECT_EQ(w.StopButton().SetText(), Gbk("停止采集"));
  EXPECT_EQ(w.Cover().SetText(), "");
  // The three lists' columns.
  EXPECT_EQ(w.Results().ColumnCount(), 2);
  EXPECT_EQ(w.Results().ColumnTitle(1), "ID");
  EXPECT_EQ(w.Results().ColumnWidth(1), 45);
  EXPECT_EQ(w.Results().ColumnTitle(2), Gbk("长尾词列表"));
  EXPECT_EQ(w.Results().ColumnWidth(2), 196);
  // A copy from the result list takes the words; a right click opens its menu.
  EXPECT_EQ(w.Results().CopyColumn(), 2);
  EXPECT_EQ(w.Results().ContextMenuFlag(), 1);
  EXPECT_EQ(w.KeywordHeader().ColumnCount(), 2);
  EXPECT_EQ(w.KeywordHeader().ColumnWidth(1), 0);
  EXPECT_EQ(w.KeywordHeader().ColumnTitle(2), Gbk("设置关键词(一行一个)"));
  EXPECT_EQ(w.KeywordHeader().ColumnWidth(2), 126);
  EXPECT_EQ(w.StatusStrip().ColumnCount(), 1);
  EXPECT_EQ(w.StatusStrip().ColumnWidth(1), 167);
  EXPECT_EQ(w.KeywordHeader().RowCount(), 0);
  EXPECT_EQ(w.StatusStrip().RowCount(), 0);
  // The host's caption: close, minimize and the menu's button 256, nothing else.
  std::vector<int> kinds;
  for (const auto& b : w.Host().CaptionButtons())
    kinds.push_back(b->Kind());
  std::sort(kinds.begin(), kinds.end());
  EXPECT_EQ(kinds, (std::vector<int>{frame::kClose, frame::kMinimize, kMenuCaptionButton}));
  // The window shows something: the background image was presented.
  EXPECT_GT(backend_->PresentCount(w.Window()), 0);
}

TEST_F(MainWindowTest, AtStartTheStatusIsEmptyTheListHasItsHeaderAndStartIsEnabled) {
  EXPECT_EQ(Status(), Gbk("运行状态："));
  EXPECT_EQ(window_->Results().RowCount(), 0);
  EXPECT_EQ(window_->Results().Metrics().header.height > 0, true);
  EXPECT_EQ(window_->StartButton().Disabled(), 0);
  EXPECT_EQ(window_->StopButton().Disabled(), 0);
  EXPECT_EQ(window_->Keywords().Text(), "");
}

TEST_F(MainWindowTest, TwoTypedSeedsHarvestIntoTheListAndTheFile) {
  TypeSeeds();
  EXPECT_EQ(window_->Keywords().Text(), Gbk("连衣裙\r\nRed Dress"));
  ClickAt(kStartX, kStartY);
  // The end gives the figures of the summary: words, requests, without a reply, refused.
  ASSERT_TRUE(PumpUntil([&] { return Status() == Gbk("运行状态：任务完成：10词，请求12次"); }))
      << GbkToUtf8Text(Status());
  EXPECT_EQ(window_->StartButton().Disabled(), 0);
  // Five words a seed in this graph, numbered across both seeds.
  const std::vector<std::string> words = Words();
  ASSERT_EQ(words.size(), 10u);
  for (size_t i = 0; i < words.size(); ++i) {
    EXPECT_EQ(window_->Results().CellText(int(i) + 1, 1), std::to_string(i + 1));
    const std::string prefix = i < 5 ? Gbk("连衣裙 ") : "reddress ";
    EXPECT_EQ(words[i].rfind(prefix, 0), 0u) << GbkToUtf8Text(words[i]);
  }
  // The output file holds those words, GBK, one a line ended by CR LF, in the rows' order.
  std::string expected;
  for (const std::string& word : words)
    expected += word + "\r\n";
  EXPECT_EQ(test::ReadFile(output_), expected);
  // The queries went out for the seeds in their normal form.
  const auto requests = server_.Requests();
  ASSERT_FALSE(requests.empty());
  EXPECT_EQ(requests.front().Param("query"), "连衣裙");
  // The last row was made visible.
  const ListViewMetrics m = window_->Results().Metrics();
  EXPECT_GE(m.last_visible, 10);
  EXPECT_LE(window_->Results().RowRect(10).bottom(), m.view.height);
}

TEST_F(MainWindowTest, StopDuringARequestThatNeverAnswersEndsTheHarvestAtOnce) {
  server_.SetSuggestFault(SuggestFault::kNeverAnswer);
  TypeSeeds();
  ClickAt(kStartX, kStartY);
  EXPECT_EQ(window_->StartButton().Disabled(), 1);
  ASSERT_TRUE(PumpUntil([&] { return !server_.Requests().empty(); }));
  ASSERT_TRUE(PumpUntil([&] {
    return Status() == Gbk("运行状态：正在采集第【1】个关键词【连衣裙】，请稍后......");
  })) << GbkToUtf8Text(Status());
  ClickAt(kStopX, kStopY);
  EXPECT_EQ(Status(), Gbk("运行状态：任务停止"));
  EXPECT_EQ(window_->StartButton().Disabled(), 0);
  // The worker ends well before the request's own time-out, and changes nothing after.
  ASSERT_TRUE(PumpUntil([&] { return WorkerEnded(); }));
  Pump();
  EXPECT_EQ(Status(), Gbk("运行状态：任务停止"));
  EXPECT_EQ(window_->Results().RowCount(), 0);
  EXPECT_EQ(server_.Requests().size(), 1u);
}

// Closing the form while a stopped harvest and a new one both wait on requests that never
// answer: the form serves both workers until each has ended, and only then lets them go.
TEST_F(MainWindowTest, ClosingTheFormEndsAStoppedAndARunningHarvest) {
  server_.SetSuggestFault(SuggestFault::kNeverAnswer);
  TypeSeeds();
  ClickAt(kStartX, kStartY);
  ASSERT_TRUE(PumpUntil([&] { return server_.Requests().size() == 1; }));
  ClickAt(kStopX, kStopY);
  ClickAt(kStartX, kStartY);
  ASSERT_TRUE(PumpUntil([&] { return server_.Requests().size() == 2; }));
  EXPECT_FALSE(window_->Harvest().AllWorkersFinished());
  const auto before = std::chrono::steady_clock::now();
  window_.reset();
  // Well before a request's own time-out: the stop abandons both requests.
  EXPECT_LT(std::chrono::steady_clock::now() - before, 30s);
}

TEST_F(MainWindowTest, DoubleClickingTheKeywordBoxEmptiesItAlsoDuringAHarvest) {
  TypeSeeds();
  ws::headless::DoubleClickIn(window_->Window(), kKeywordsX, kKeywordsY);
  Pump();
  EXPECT_EQ(window_->Keywords().Text(), "");
  backend_->AdvanceTime(1000);

  server_.SetSuggestFault(SuggestFault::kNeverAnswer);
  TypeSeeds();
  ClickAt(kStartX, kStartY);
  ASSERT_TRUE(PumpUntil([&] { return !server_.Requests().empty(); }));
  ws::headless::DoubleClickIn(window_->Window(), kKeywordsX, kKeywordsY);
  Pump();
  EXPECT_EQ(window_->Keywords().Text(), "");
  EXPECT_EQ(window_->StartButton().Disabled(), 1);  // the harvest still runs
  // A single click changes nothing.
  backend_->AdvanceTime(1000);
  ws::headless::Type("x");
  ClickAt(kKeywordsX, kKeywordsY);
  EXPECT_EQ(window_->Keywords().Text(), "x");
}

// The menu's first entry with its icon, then the separators and the three links.
void ExpectMenu(UiPopupMenu& menu, const char* first, std::span<const uint8_t> icon) {
  ASSERT_EQ(menu.ItemCount(), 7);
  EXPECT_EQ(menu.ItemText(1), Gbk(first));
  EXPECT_EQ(menu.Item(1)->icon, Bytes(icon));
  EXPECT_EQ(menu.Item(1)->type, menu_item::kCommand);
  for (int i : {2, 4, 6}) {
    EXPECT_EQ(menu.Item(i)->type, menu_item::kSeparator) << i;
    EXPECT_EQ(menu.ItemText(i), "") << i;
    EXPECT_TRUE(menu.Item(i)->icon.empty()) << i;
  }
  EXPECT_EQ(menu.ItemText(3), Gbk("联系QQ"));
  EXPECT_EQ(menu.Item(3)->icon, Bytes(assets::IconQq()));
  EXPECT_EQ(menu.ItemText(5), Gbk("联系旺旺"));
  EXPECT_EQ(menu.Item(5)->icon, Bytes(assets::IconWangwang()));
  EXPECT_EQ(menu.ItemText(7), Gbk("打开官网"));
  EXPECT_EQ(menu.Item(7)->icon, Bytes(assets::IconHome()));
}

TEST_F(MainWindowTest, TheFirstMenuEntryTogglesKeepOnTopAndTheLinksOpenTheirAddresses) {
  UiPopupMenu& menu = window_->Menu();
  ExpectMenu(menu, "窗口置顶", assets::IconTopmost());
  EXPECT_FALSE(ws::IsTopmost(window_->Window()));
  menu.Item(1)->action.routine();
  EXPECT_TRUE(window_->Topmost());
  EXPECT_TRUE(ws::IsTopmost(window_->Window()));
  ExpectMenu(menu, "取消置顶", assets::IconLeaveTop());
  menu.Item(1)->action.routine();
  EXPECT_FALSE(window_->Topmost());
  EXPECT_FALSE(ws::IsTopmost(window_->Window()));
  ExpectMenu(menu, "窗口置顶", assets::IconTopmost());

  for (int i : {3, 5, 7})
    menu.Item(i)->action.routine();
  ASSERT_EQ(opened_.size(), 3u);
  EXPECT_EQ(opened_[0], DecodeLink(kLinkQq));
  EXPECT_EQ(opened_[1], DecodeLink(kLinkWangwang));
  // The home page is the user guide shipped with the program.
  EXPECT_EQ(opened_[2].rfind("file://", 0), 0u) << opened_[2];
  EXPECT_NE(opened_[2].find("docs/user-guide.html"), std::string::npos) << opened_[2];
}

TEST_F(MainWindowTest, CaptionButton256OpensTheMenuAtTheCursorAndTheOthersDoNot) {
  const ws::Hwnd window = window_->Window();
  UiControl* menu_button = nullptr;
  UiControl* minimize = nullptr;
  for (const auto& b : window_->Host().CaptionButtons()) {
    if (b->Kind() == kMenuCaptionButton) menu_button = b.get();
    if (b->Kind() == frame::kMinimize) minimize = b.get();
  }
  ASSERT_NE(menu_button, nullptr);
  ASSERT_NE(minimize, nullptr);
  // While a menu is open a timer looks for its window, notes where it is and closes it.
  int opened = 0;
  ws::Hwnd seen = 0;
  RectI at;
  ws::PointI cursor;
  auto click = [&](UiControl* button) {
    const RectF r = button->Rect();
    ws::SetTimer(window, 77, 50, [&](ws::Hwnd, ws::Message, uintptr_t, uint32_t) {
      ws::KillTimer(window, 77);
      const ws::Hwnd front = ws::GetForegroundWindow();
      if (front != window && ws::GetWindowText(front) == "Lw_Ui_Menu") {
        ++opened;
        seen = front;
        at = ws::GetWindowRect(front);
        cursor = ws::GetCursorPos();
        ws::headless::PressKey(ws::VK_ESCAPE);
      }
    });
    ClickAt(int(r.left + r.width / 2), int(r.top + r.height / 2));
    for (int i = 0; i < 5; ++i) {
      backend_->AdvanceTime(100);
      Pump();
    }
    ws::KillTimer(window, 77);
  };
  click(minimize);
  EXPECT_EQ(opened, 0);
  ws::ShowWindow(window, ws::SW_RESTORE);
  Pump();
  click(menu_button);
  EXPECT_EQ(opened, 1);
  EXPECT_FALSE(ws::IsWindow(seen));  // closed again by the Escape key
  // At the cursor: over the button, the menu's corner where the pointer is.
  EXPECT_EQ(at.left, cursor.x);
  EXPECT_EQ(at.top, cursor.y);
  const RectI w = ws::GetWindowRect(window);
  const RectF b = menu_button->Rect();
  EXPECT_GE(cursor.x - w.left, b.left);
  EXPECT_LT(cursor.x - w.left, b.right());
  EXPECT_GE(cursor.y - w.top, b.top);
  EXPECT_LT(cursor.y - w.top, b.bottom());
  EXPECT_EQ(closed_, 0);
}

TEST_F(MainWindowTest, TheCloseButtonClosesTheProgram) {
  ClickClose();
  ASSERT_TRUE(PumpUntil([&] { return closed_ > 0; }));
  EXPECT_EQ(closed_, 1);
}

// --- A harvest that holds up: failures shown, refusals met, progress kept ---

TEST_F(MainWindowTest, StartWithAnEmptyKeywordBoxSaysThereIsNothingToHarvest) {
  ClickAt(kStartX, kStartY);
  ASSERT_TRUE(PumpUntil([&] { return Status() == kStatusNothingToHarvest; }))
      << GbkToUtf8Text(Status());
  EXPECT_EQ(window_->StartButton().Disabled(), 0);
  EXPECT_TRUE(server_.Requests().empty());
  // The button works at once: seeds typed now are harvested.
  TypeSeeds();
  ClickAt(kStartX, kStartY);
  ASSERT_TRUE(PumpUntil([&] { return Finished(); })) << GbkToUtf8Text(Status());
  EXPECT_EQ(Words().size(), 10u);
}

TEST_F(MainWindowTest, RefusalsWithoutEndPauseTheHarvestAndStartGoesOnWithTheListRefilled) {
  const std::string refused = SuggestionGraph(7, 6).SuggestionsFor("连衣裙")[2];
  server_.SetRefusals({RefusalKind::kTooManyRequests, {refused}, -1, -1});
  TypeSeeds();
  ClickAt(kStartX, kStartY);
  ASSERT_TRUE(PumpUntil([&] { return Status() == PausedStatusText(3); }))
      << GbkToUtf8Text(Status());
  EXPECT_EQ(window_->StartButton().Disabled(), 0);
  const std::vector<std::string> before = Words();
  ASSERT_FALSE(before.empty());

  server_.SetRefusals({RefusalKind::kThrottleBody, {}, 0, -1});
  server_.ClearRequests();
  ClickAt(kStartX, kStartY);
  ASSERT_TRUE(PumpUntil([&] { return Finished(); })) << GbkToUtf8Text(Status());
  EXPECT_EQ(Status(), Gbk("运行状态：任务完成：10词，请求10次"));
  EXPECT_EQ(server_.Requests().front().Param("query"), refused);
  // The earlier words listed again, then the rest: every word once, numbered from 1, and
  // once in the file.
  const std::vector<std::string> words = Words();
  ASSERT_EQ(words.size(), 10u);
  EXPECT_TRUE(std::equal(before.begin(), before.end(), words.begin()));
  std::string expected;
  for (size_t i = 0; i < words.size(); ++i) {
    EXPECT_EQ(window_->Results().CellText(int(i) + 1, 1), std::to_string(i + 1));
    expected += words[i] + "\r\n";
  }
  EXPECT_EQ(test::ReadFile(output_), expected);
}

TEST_F(MainWindowTest, ClosingTheWindowKeepsWhereTheHarvestStoodAndANewWindowGoesOn) {
  server_.SetSuggestFault(SuggestFault::kSlow, 150);
  TypeSeeds();
  ClickAt(kStartX, kStartY);
  ASSERT_TRUE(PumpUntil([&] { return window_->Results().RowCount() >= 3; }));
  ClickClose();
  ASSERT_TRUE(PumpUntil([&] { return closed_ > 0; }));
  // Saved as the window closed, long before the next save on the way was due.
  const SavedHarvest saved = State();
  EXPECT_GE(saved.next_row - 1, 3);
  EXPECT_LE(saved.next_row - 1, window_->Results().RowCount());

  server_.SetSuggestFault(SuggestFault::kNone);
  Open();
  TypeSeeds();
  ClickAt(kStartX, kStartY);
  ASSERT_TRUE(PumpUntil([&] { return Finished(); })) << GbkToUtf8Text(Status());
  std::string expected;
  for (const std::string& word : Words())
    expected += word + "\r\n";
  EXPECT_EQ(Words().size(), 10u);
  EXPECT_EQ(test::ReadFile(output_), expected);
}

TEST_F(MainWindowTest, TheEarlierWordsOfALongHarvestAreListedAgainInAFewFrames) {
  // An earlier run wrote 10^4 words under the first seed and expanded them all. Taken up, the
  // list shows them again, numbered, the last one visible, in a few frames, not one a row.
  constexpr int kEarlier = 10000;
  SavedHarvest state;
  state.seeds = SplitSeeds(Gbk("连衣裙\r\nRed Dress"));
  std::string file;
  for (int i = 1; i <= kEarlier; ++i) {
    state.words.push_back(Gbk("连衣裙 款") + std::to_string(i));
    state.depths.push_back(1);
    file += state.words.back() + "\r\n";
  }
  test::WriteFile(output_, file);
  state.cursor = kEarlier + 1;
  state.next_row = kEarlier + 1;
  state.output_length = file.size();
  FileError error;
  HarvestStateFile saved(SystemFileOps(), HarvestStateFile::ForOutput(output_));
  ASSERT_TRUE(saved.Rewrite(state, &error)) << error.text;
  // Requests wait a while, so that the list is seen as the refill left it.
  server_.SetSuggestFault(SuggestFault::kSlow, 300);
  TypeSeeds();
  const int presents = backend_->PresentCount(window_->Window());
  ClickAt(kStartX, kStartY);
  ASSERT_TRUE(PumpUntil([&] { return !server_.Requests().empty(); }));
  Pump();
  UiListView& list = window_->Results();
  ASSERT_EQ(list.RowCount(), kEarlier);
  EXPECT_LT(backend_->PresentCount(window_->Window()) - presents, 40);
  EXPECT_EQ(list.CellText(1, 1), "1");
  EXPECT_EQ(list.CellText(kEarlier, 1), std::to_string(kEarlier));
  EXPECT_EQ(list.CellText(kEarlier, 2), state.words.back());
  EXPECT_EQ(list.Metrics().last_visible, kEarlier);
  // The second seed is asked for at once: the first was finished.
  EXPECT_EQ(server_.Requests().front().Param("query"), "reddress");
  server_.SetSuggestFault(SuggestFault::kNone);
  ASSERT_TRUE(PumpUntil([&] { return Finished(); })) << GbkToUtf8Text(Status());
  EXPECT_EQ(list.RowCount(), kEarlier + 5);
}

TEST_F(MainWindowTest, AnOutputFileThatCannotBeWrittenPausesTheHarvestAndSaysSo) {
  output_ = dir_.path();  // a folder
  Open();
  TypeSeeds();
  ClickAt(kStartX, kStartY);
  const std::string unwritable = UnwritableStatusText(dir_.path().filename().string(), false);
  ASSERT_TRUE(PumpUntil([&] { return Status() == unwritable; })) << GbkToUtf8Text(Status());
  Pump();
  EXPECT_EQ(Status(), unwritable);
  EXPECT_TRUE(Words().empty());
  EXPECT_EQ(server_.Requests().size(), 1u);
}

TEST_F(MainWindowTest, TheStatusTextsOfALongHarvestFitTheStatusLabel) {
  // The label is 385 pixels wide; its text goes 2 pixels in from each side.
  // The figures of long harvests: many words, and what failed besides.
  auto counts = [](int sent, int no_reply, int refused, int unwritten) {
    HarvestCounts c;
    c.sent = sent;
    c.no_reply = no_reply;
    c.refused = refused;
    c.unwritten = unwritten;
    return c;
  };
  // A harvest whose rules held back a good share, besides.
  HarvestCounts with_rules = counts(23456, 0, 0, 0);
  with_rules.excluded = 1234;
  with_rules.too_long = 567;
  with_rules.duplicates = 2345;
  with_rules.capped_seeds = {1, 2, 3};
  const std::vector<std::string> texts = {
      FinishedStatusText(counts(234567, 0, 0, 0), 123456),
      FinishedStatusText(counts(23456, 12, 345, 0), 12345),
      FinishedStatusText(counts(12345, 0, 12, 1234), 1234),
      FinishedStatusText(with_rules, 12345),
      StoppedStatusText(counts(23456, 12, 345, 0), 12345),
      WaitStatusText(60, 6),
      WaitStatusText(3600, 999),
      PausedStatusText(1000),
      ResumeStatusText(9, Gbk("连衣裙夏季"), 123456),
      SeedStatusText(99, Gbk("连衣裙夏季")),
      UnwritableStatusText(Gbk("长尾词采集结果.txt"), true),
      HeldStatusText(Gbk("长尾词采集结果.txt"), 30),
      kStatusNothingToHarvest,
      kStatusBadState,
      kStatusStateRefused,
      kStatusOutputInUse,
      kStatusFormatClash,
      kStatusCannotSave,
      kStatusCannotSavePaused,
  };
  auto font = ChooseFont(Gbk("微软雅黑"), std::nullopt, std::nullopt);
  ASSERT_NE(font, nullptr);
  auto format = MakeStringFormat(gfx::kNoWrap, gfx::StringAlignment::kNear,
                                 gfx::StringTrimming::kNone, gfx::HotkeyPrefix::kNone);
  gfx::Bitmap bitmap(8, 8);
  gfx::Graphics g(bitmap);
  for (const std::string& text : texts) {
    const RectF box = g.MeasureString(ToWide(text), *font, {0, 0, 0, 0}, *format);
    EXPECT_LE(box.width, 385 - 4) << GbkToUtf8Text(text);
    EXPECT_GT(box.width, 100) << GbkToUtf8Text(text);
  }
}

TEST_F(MainWindowTest, TheStatusTooltipTellsWhatTheRulesHeldBackAndWhatDoesNotFit) {
  // The final status of a harvest whose rules held back words, on the window's own view of its
  // controls: the figures, and the details in the label's tooltip where a user rests the
  // pointer.
  HarvestCounts c;
  c.sent = 130;
  c.excluded = 12;
  c.too_short = 3;
  c.duplicates = 20;
  c.capped_seeds = {1, 3};
  WindowView view(window_->Window(), window_->Keywords(), window_->Results(), window_->Status(),
                  window_->StartButton());
  UiLabel& status = window_->Status();
  ws::Tooltip* tip = window_->Host().TooltipWindow();
  ASSERT_NE(tip, nullptr);
  auto hover = [&] {
    ws::headless::MoveMouseIn(window_->Window(), 100, 100);
    Pump();
    ws::headless::MoveMouseIn(window_->Window(), 16 + 100, 293 + 10);
    Pump();
    return tip->HasTool() ? tip->Text() : std::string();
  };
  view.Invoke([&] {
    view.SetStatusText(FinishedStatusText(c, 120));
    view.SetStatusDetails(StatusDetailsText(c));
  });
  EXPECT_EQ(GbkToUtf8Text(status.SetText()),
            "运行状态：任务完成：120词，请求130次，筛除35，2个达上限");
  EXPECT_EQ(GbkToUtf8Text(hover()),
            "筛除：含排除词12词，过短（已展开，未写入）3词，重复20词，第1、3个关键词达到词数上限");

  // A status wider than the label shows whole in the tooltip, its details after it.
  c.sent = 234567;
  c.no_reply = 12;
  c.refused = 345;
  c.unwritten = 1234;
  const std::string wide = FinishedStatusText(c, 123456);
  view.Invoke([&] {
    view.SetStatusText(wide);
    view.SetStatusDetails(StatusDetailsText(c));
  });
  ASSERT_GT(status.TextWidth(), 385 - 4) << "the figures fit: the test shows nothing";
  EXPECT_EQ(hover(), wide + Gbk("；") + StatusDetailsText(c));
  // A status that fits, without details, has no tooltip: at once, under a pointer resting on
  // the label; and a new one with details shows them there at once.
  EXPECT_TRUE(tip->HasTool());
  view.Invoke([&] { view.SetStatusText(kStatusNothingToHarvest); });
  EXPECT_FALSE(tip->HasTool());
  c.sent = 130;
  c.no_reply = c.refused = c.unwritten = 0;
  view.Invoke([&] {
    view.SetStatusText(FinishedStatusText(c, 120));
    view.SetStatusDetails(StatusDetailsText(c));
  });
  EXPECT_TRUE(tip->HasTool());
  EXPECT_EQ(tip->Text(), StatusDetailsText(c));
  view.Invoke([&] { view.SetStatusText(kStatusNothingToHarvest); });
  EXPECT_EQ(hover(), "");
}

}  // namespace
}  // namespace lw::test

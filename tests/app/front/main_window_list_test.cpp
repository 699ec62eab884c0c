// The result list of the main window used through the cover that lies over it, as a user uses
// it on the headless window system: the wheel without a click, clicks and Shift+clicks, the
// keys and the context menu that copy, and a harvest that keeps the user's place and selection.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/app/front/main_window_fixture.h"
#include "tests/ui/controls/menu_script.h"

namespace lw::test {
namespace {

class MainWindowListTest : public MainWindowTest {
 protected:
  // Harvests one seed from the larger service (its replies `delay_ms` late), leaving the
  // harvest running.
  void StartLargeHarvest(int delay_ms = 0) {
    ASSERT_TRUE(large_server_.Start());
    if (delay_ms > 0) large_server_.SetSuggestFault(SuggestFault::kSlow, delay_ms);
    Open(large_server_.Endpoint());
    ClickAt(kKeywordsX, kKeywordsY);
    ws::headless::Type("连衣裙");
    Pump();
    ClickAt(kStartX, kStartY);
  }
  UiListView& List() { return window_->Results(); }
  std::vector<int> Selected() {
    std::vector<int> rows = List().Selection();
    std::sort(rows.begin(), rows.end());
    return rows;
  }
  void ClickRow(int row, int key = 0) {
    const ws::PointI p = RowAt(row);
    if (key) ws::headless::KeyDown(key);
    ClickAt(p.x, p.y);
    if (key) ws::headless::KeyUp(key);
    Pump();
  }
  void Ctrl(int vk) {
    ws::headless::KeyDown(ws::VK_CONTROL);
    ws::headless::PressKey(vk);
    ws::headless::KeyUp(ws::VK_CONTROL);
    Pump();
  }
  std::string Clipboard() { return ws::GetClipboardText().value_or("<none>"); }
  // The words of `rows` as a copy puts them on the clipboard.
  std::string Copied(const std::vector<int>& rows) {
    std::string text;
    for (int row : rows)
      text += (text.empty() ? "" : "\r\n") + List().CellText(row, 2);
    return text;
  }
  std::vector<int> Every() {
    std::vector<int> rows(static_cast<size_t>(List().RowCount()));
    for (size_t i = 0; i < rows.size(); ++i)
      rows[i] = static_cast<int>(i) + 1;
    return rows;
  }
  // A right click on `row`: the menu's entries as it opened (none when none did), then the
  // entry `choose` (from 0) clicked where it is drawn.
  std::vector<std::string> RightClickAndChoose(int row, int choose) {
    const ws::PointI p = RowAt(row);
    backend_->AdvanceTime(1000);
    return OpenMenuAndChoose(
               window_->Window(), List().ContextMenu(),
               [&] {
                 ws::headless::ClickIn(window_->Window(), p.x, p.y, 3);
                 Pump();
               },
               choose)
        .texts;
  }
};

TEST_F(MainWindowListTest, TheWheelClicksKeysAndTheMenuReachTheListThroughTheCover) {
  StartLargeHarvest();
  ASSERT_TRUE(PumpUntil([&] { return Finished(); })) << GbkToUtf8Text(Status());
  UiListView& list = List();
  ASSERT_EQ(list.RowCount(), 59);
  EXPECT_TRUE(list.ScrolledToEnd());
  const int end = list.VerticalPosition();
  ASSERT_GT(end, 0);
  // Over the list the cover lets the pointer through, to the list or its scroll bar; the
  // status label, made later, still lies above its strip.
  for (auto [x, y] : {std::pair{20, 80}, std::pair{140, 160}, std::pair{260, 280}}) {
    const ControlHandle hit = window_->Host().HitTest(float(x), float(y));
    EXPECT_TRUE(hit == list.Handle() || hit == list.VerticalBar().Handle()) << x << "," << y;
  }
  EXPECT_EQ(window_->Host().HitTest(200, 300), window_->Status().Handle());

  // The wheel over the list scrolls it before any click on it (the start button clicked last
  // has the focus).
  ASSERT_FALSE(list.HasFocus());
  WheelAt(140, 160, true);
  EXPECT_EQ(list.VerticalPosition(), end - 3 * list.Metrics().row_height);
  EXPECT_FALSE(list.ScrolledToEnd());
  EXPECT_FALSE(list.HasFocus());

  // A click selects a row and gives the list the focus; Shift+click selects up to another.
  const int first = list.Metrics().first_visible + 1;
  ClickRow(first);
  EXPECT_EQ(Selected(), std::vector<int>{first});
  EXPECT_TRUE(list.HasFocus());
  ClickRow(first + 3, ws::VK_SHIFT);
  const std::vector<int> four{first, first + 1, first + 2, first + 3};
  EXPECT_EQ(Selected(), four);
  ws::SetClipboardText("before");
  Ctrl('C');
  EXPECT_EQ(Clipboard(), Copied(four));
  Ctrl('A');
  EXPECT_EQ(list.SelectionCount(), 59);
  Ctrl('C');
  EXPECT_EQ(Clipboard(), Copied(Every()));

  // With the list focused, the wheel over the keyword box scrolls the box.
  std::string seeds;
  for (int i = 0; i < 30; ++i)
    seeds += "seed " + std::to_string(i) + "\r\n";
  window_->Keywords().Text(seeds);
  Pump();
  const int list_place = list.VerticalPosition();
  WheelAt(kKeywordsX, kKeywordsY, false);
  EXPECT_LT(window_->Keywords().VerticalOffset(), 0);
  EXPECT_EQ(list.VerticalPosition(), list_place);
  EXPECT_TRUE(list.HasFocus());

  // The right click's menu, and "复制全部" chosen from it.
  ClickRow(first);
  ws::SetClipboardText("before");
  const std::vector<std::string> entries = RightClickAndChoose(first + 1, 1);
  EXPECT_EQ(entries, (std::vector<std::string>{Gbk("复制"), Gbk("复制全部"), Gbk("全部选择")}));
  EXPECT_EQ(Clipboard(), Copied(Every()));
}

TEST_F(MainWindowListTest, AHarvestKeepsTheUsersPlaceAndSelectionAndFollowsTheEndBackThere) {
  StartLargeHarvest(60);
  UiListView& list = List();
  ASSERT_TRUE(PumpUntil([&] { return list.RowCount() >= 20; }));
  EXPECT_TRUE(list.ScrolledToEnd());
  // Two notches up, and a row selected there.
  WheelAt(140, 160, true);
  WheelAt(140, 160, true);
  ASSERT_FALSE(list.ScrolledToEnd());
  const int place = list.VerticalPosition();
  const int row = list.Metrics().first_visible + 1;
  ClickRow(row);
  ASSERT_EQ(Selected(), std::vector<int>{row});
  const int rows = list.RowCount();
  ASSERT_TRUE(PumpUntil([&] { return list.RowCount() >= rows + 8; }));
  EXPECT_EQ(list.VerticalPosition(), place);
  EXPECT_EQ(list.VerticalBar().Position(), place);
  EXPECT_EQ(Selected(), std::vector<int>{row});
  ASSERT_FALSE(Finished()) << "the harvest ended before the list could be followed again";

  // Back at the end, the list follows the rows again.
  for (int i = 0; i < 40 && !list.ScrolledToEnd(); ++i)
    WheelAt(140, 160, false);
  ASSERT_TRUE(list.ScrolledToEnd());
  ASSERT_TRUE(PumpUntil([&] { return Finished(); })) << GbkToUtf8Text(Status());
  EXPECT_EQ(list.RowCount(), 59);
  EXPECT_TRUE(list.ScrolledToEnd());
  EXPECT_EQ(list.Metrics().last_visible, 59);
  EXPECT_EQ(Selected(), std::vector<int>{row});
}

TEST_F(MainWindowListTest, ARefilledListKeepsTheSelectionAndThePlaceOfTheRowsListedAgain) {
  // A word two expansions down (a reply starts with the query itself): the seed's four
  // suggestions and their own sixteen come before it.
  const SuggestionGraph graph(7, 60);
  const std::string refused = graph.SuggestionsFor(graph.SuggestionsFor("连衣裙")[1])[1];
  ASSERT_TRUE(large_server_.Start());
  large_server_.SetRefusals({RefusalKind::kTooManyRequests, {refused}, -1, -1});
  Open(large_server_.Endpoint());
  ClickAt(kKeywordsX, kKeywordsY);
  ws::headless::Type("连衣裙");
  Pump();
  ClickAt(kStartX, kStartY);
  ASSERT_TRUE(PumpUntil([&] { return Status() == PausedStatusText(3); }))
      << GbkToUtf8Text(Status());
  UiListView& list = List();
  ASSERT_GE(list.RowCount(), 14) << "too few rows to scroll";
  const int before = list.RowCount();
  WheelAt(140, 160, true);
  ASSERT_FALSE(list.ScrolledToEnd());
  const int place = list.VerticalPosition();
  const int first = list.Metrics().first_visible + 1;
  ClickRow(first);
  ClickRow(first + 2, ws::VK_CONTROL);
  ASSERT_EQ(Selected(), (std::vector<int>{first, first + 2}));
  const int focused = list.FocusedRow();
  ASSERT_NE(focused, 0);

  // Going on lists the earlier words again, then the new ones below them.
  large_server_.SetRefusals({RefusalKind::kThrottleBody, {}, 0, -1});
  ClickAt(kStartX, kStartY);
  ASSERT_TRUE(PumpUntil([&] { return Finished(); })) << GbkToUtf8Text(Status());
  ASSERT_GT(list.RowCount(), before);
  EXPECT_EQ(Selected(), (std::vector<int>{first, first + 2}));
  EXPECT_EQ(list.FocusedRow(), focused);
  EXPECT_EQ(list.VerticalPosition(), place);
}

}  // namespace
}  // namespace lw::test

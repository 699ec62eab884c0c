// Getting rows out of the list view: Ctrl+C and Ctrl+A with the list focused, and its context
// menu ("复制", "复制全部", "全部选择") with the states of its entries and what each does,
// through real input on the headless window system.
#include "tests/ui/controls/menu_script.h"
#include "tests/ui/text/list_view_fixture.h"
#include "ui/menus/ui_popup_menu.h"

namespace lw::test {
namespace {

class ListViewCopyTest : public ListViewTest {
 protected:
  // The main window's result list: copies take the words' column, a right click opens the
  // menu.
  UiListView& MakeResults(int single_selection = 0) {
    return Make({.single_selection = single_selection, .copy_column = 2, .context_menu = 1});
  }
  void Key(int vk) {
    ws::headless::PressKey(vk);
    Pump();
  }
  void Ctrl(int vk) {
    ws::headless::KeyDown(ws::VK_CONTROL);
    Key(vk);
    ws::headless::KeyUp(ws::VK_CONTROL);
    Pump();
  }
  std::string Clipboard() { return ws::GetClipboardText().value_or("<none>"); }

  // A right click on `row`'s word: the menu's entries as it opens; then, with `choose` (a row
  // of the menu from 0), that entry clicked where it is drawn, else the menu closed.
  MenuSeen RightClick(ws::PointI at, int choose = -1) {
    return OpenMenuAndChoose(
        window_, list.ContextMenu(), [&] { Click(at, 3); }, choose);
  }
};

TEST_F(ListViewCopyTest, CtrlCCopiesTheSelectedWordsInRowOrderAndCtrlASelectsEveryRow) {
  MakeResults();
  Fill(6);
  ws::SetClipboardText("before");
  // Selected out of order: copied in the rows' order, one word a line, CR LF between.
  Click(At(5));
  ClickWith(ws::VK_CONTROL, At(2));
  ClickWith(ws::VK_CONTROL, At(4));
  ASSERT_EQ(list.Selection(), (std::vector<int>{5, 2, 4}));
  Ctrl('C');
  EXPECT_EQ(Clipboard(), "word 2\r\nword 4\r\nword 5");
  // A plain C copies nothing.
  ws::SetClipboardText("before");
  Key('C');
  EXPECT_EQ(Clipboard(), "before");
  Ctrl('A');
  EXPECT_EQ(list.SelectionCount(), 6);
  Ctrl('C');
  EXPECT_EQ(Clipboard(), "word 1\r\nword 2\r\nword 3\r\nword 4\r\nword 5\r\nword 6");
  // Every row is drawn selected.
  for (int row = 1; row <= 6; ++row)
    EXPECT_EQ(list.RowState(row), 4) << row;
}

TEST_F(ListViewCopyTest, TheCopyColumnChoosesTheCellOrEveryCellOfARow) {
  struct Case {
    int column;
    const char* expected;
  };
  const Case cases[] = {
      {2, "word 1\r\nword 3"},
      {1, "1\r\n3"},
      {0, "1\tword 1\r\n3\tword 3"},
      {7, ""},  // no such column: nothing to copy
  };
  Make();
  Fill(3);
  Click(At(1));
  ClickWith(ws::VK_CONTROL, At(3));
  for (const Case& c : cases) {
    list.CopyColumn(c.column);
    EXPECT_EQ(list.CopyText(), c.expected) << c.column;
    EXPECT_EQ(list.Copy(), *c.expected != 0) << c.column;
  }
  list.CopyColumn(2);
  EXPECT_EQ(list.CopyText(true), "word 1\r\nword 2\r\nword 3");
}

TEST_F(ListViewCopyTest, AListOfOneSelectionCopiesButDoesNotSelectAll) {
  MakeResults(1);
  Fill(3);
  Click(At(2));
  Ctrl('A');
  EXPECT_EQ(list.Selection(), (std::vector<int>{2}));
  EXPECT_FALSE(list.SelectAll());
  Ctrl('C');
  EXPECT_EQ(Clipboard(), "word 2");
}

TEST_F(ListViewCopyTest, TheMenuEntriesFollowTheSelectionAndTheRows) {
  struct Case {
    const char* what;
    int rows;
    std::vector<int> selected;
    int single_selection;
    std::vector<int> states;  // 复制, 复制全部, 全部选择
    int on_row = 0;           // the row right-clicked; 0: the empty part below the rows
  };
  const int off = menu_item::kDisabled;
  const Case cases[] = {
      {"an empty list", 0, {}, 0, {off, off, off}},
      {"rows, none selected", 4, {}, 0, {off, 0, 0}},
      {"some selected", 4, {1, 3}, 0, {0, 0, 0}},
      {"every row selected", 4, {1, 2, 3, 4}, 0, {0, 0, off}},
      {"a list of one selection", 4, {2}, 1, {0, 0, off}, 2},
  };
  for (const Case& c : cases) {
    MakeResults(c.single_selection);
    Fill(c.rows);
    for (int row : c.selected)
      list.Select(row);
    Pump();
    // A right click on a selected row, or on the empty part below the rows, leaves the
    // selection as it is.
    const ws::PointI at =
        c.on_row ? At(c.on_row)
                 : ws::PointI{static_cast<int>(kLeft) + 100, static_cast<int>(kTop) + 240};
    const MenuSeen seen = RightClick(at);
    ASSERT_TRUE(seen.shown) << c.what;
    EXPECT_EQ(seen.texts, (std::vector<std::string>{Utf8ToGbk("复制"), Utf8ToGbk("复制全部"),
                                                    Utf8ToGbk("全部选择")}))
        << c.what;
    EXPECT_EQ(seen.states, c.states) << c.what;
    EXPECT_EQ(list.SelectionCount(), static_cast<int>(c.selected.size())) << c.what;
    list.Destroy();
  }
}

TEST_F(ListViewCopyTest, TheMenuEntriesCopyAndSelectWhenChosen) {
  MakeResults();
  Fill(5);
  ws::SetClipboardText("before");
  Click(At(4));
  // "复制": the row right-clicked is the selection.
  MenuSeen seen = RightClick(At(2), 0);
  ASSERT_TRUE(seen.shown);
  EXPECT_EQ(Clipboard(), "word 2");
  // "复制全部": every row, whatever is selected.
  seen = RightClick(At(3), 1);
  ASSERT_TRUE(seen.shown);
  EXPECT_EQ(Clipboard(), "word 1\r\nword 2\r\nword 3\r\nword 4\r\nword 5");
  // "全部选择".
  seen = RightClick(At(3), 2);
  ASSERT_TRUE(seen.shown);
  EXPECT_EQ(list.SelectionCount(), 5);
  // Without the context menu flag a right click opens nothing.
  list.ContextMenuFlag(0);
  EXPECT_FALSE(RightClick(At(1)).shown);
}

}  // namespace
}  // namespace lw::test

// The list view under the mouse: presses with Ctrl, Shift and the right button, hovering, hot
// tracking, check boxes, tooltips and the application's routines, through real input on the
// headless window system.
#include "tests/ui/text/list_view_fixture.h"

namespace lw::test {
namespace {

struct Call {
  std::string routine;
  ControlHandle parent, list;
  int row, value;
  bool operator==(const Call&) const = default;
};

class ListViewInputTest : public ListViewTest {
 protected:
  // Notes every routine the list raises.
  void Note() {
    const auto note = [this](const char* name) {
      return [this, name](ControlHandle parent, ControlHandle l, int row) {
        calls.push_back({name, parent, l, row, 0});
      };
    };
    list.SetPressRoutine(note("press"));
    list.SetClickRoutine(note("click"));
    list.SetRightClickRoutine(note("right-click"));
    list.SetCheckRoutine([this](ControlHandle parent, ControlHandle l, int row, int checked) {
      calls.push_back({"check", parent, l, row, checked});
    });
  }
  Call Of(const char* routine, int row, int value = 0) {
    return {routine, 0, list.Handle(), row, value};
  }
  std::vector<int> Selected() {
    std::vector<int> rows;
    for (int row = 1; row <= list.RowCount(); ++row)
      if (list.RowState(row) == 4) rows.push_back(row);
    return rows;
  }

  std::vector<Call> calls;
};

TEST_F(ListViewInputTest, InsertingBeforeSelectedRowsMovesTheSelectionWithThem) {
  Make();
  Fill(8);
  ClickWith(ws::VK_CONTROL, At(2));
  ClickWith(ws::VK_CONTROL, At(5));
  ASSERT_EQ(list.Selection(), (std::vector<int>{2, 5}));
  EXPECT_EQ(list.InsertRow(2, "new", -1, 0, 0, std::nullopt, true), 2);
  EXPECT_EQ(list.Selection(), (std::vector<int>{3, 6}));
  EXPECT_EQ(Selected(), (std::vector<int>{3, 6}));
  EXPECT_EQ(list.FocusedRow(), 6);
  EXPECT_EQ(list.CellText(3, 1), "2");
  EXPECT_EQ(list.CellText(2, 1), "new");
  // Drawn at once: the new row's text where row 2's was.
  const RectF box = list.RowRect(2);
  EXPECT_TRUE(InkBox(list.RowsImage(), DarkInk,
                     RectI{0, static_cast<int>(box.top), 45, static_cast<int>(box.bottom())}));
  EXPECT_TRUE(Near(RowPixel(3, 100, 5), Argb(kHostColour, 102)));
  EXPECT_EQ(RowPixel(2, 100, 5), 0u);
}

TEST_F(ListViewInputTest, PressesFollowTheCtrlShiftAndRightButtonRules) {
  struct Press {
    int row;
    int key = 0;     // VK_CONTROL, VK_SHIFT or none
    int button = 1;  // 1 left, 3 right
  };
  struct Case {
    const char* what;
    std::vector<Press> presses;
    std::vector<int> selection;  // in the order the rows were selected
    int focused;
  };
  const int ctrl = ws::VK_CONTROL, shift = ws::VK_SHIFT;
  const Case cases[] = {
      {"a plain press selects one row", {{3}, {6}}, {6}, 6},
      {"Ctrl adds rows", {{3}, {6, ctrl}, {1, ctrl}}, {3, 6, 1}, 1},
      {"Ctrl on a selected row takes it out", {{3}, {6, ctrl}, {3, ctrl}}, {6}, 3},
      {"Shift selects from the focused row", {{3}, {7, shift}}, {3, 4, 5, 6, 7}, 7},
      {"Shift upwards", {{7}, {4, shift}}, {7, 6, 5, 4}, 4},
      {"Shift without a focused row starts at row 1", {{3, shift}}, {1, 2, 3}, 3},
      {"a right press on a selected row keeps the selection",
       {{3}, {5, ctrl}, {3, 0, 3}},
       {3, 5},
       3},
      {"a right press elsewhere selects that row", {{3}, {5, ctrl}, {7, 0, 3}}, {7}, 7},
  };
  for (const Case& c : cases) {
    Make();
    Fill(10);
    for (const Press& p : c.presses) {
      if (p.key) ws::headless::KeyDown(p.key);
      Click(At(p.row), p.button);
      if (p.key) ws::headless::KeyUp(p.key);
    }
    EXPECT_EQ(list.Selection(), c.selection) << c.what;
    std::vector<int> sorted = c.selection;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(Selected(), sorted) << c.what;
    EXPECT_EQ(list.FocusedRow(), c.focused) << c.what;
    // Every selected row shows the selected background, and no other row does.
    for (int row = 1; row <= 10; ++row) {
      const bool selected = std::count(sorted.begin(), sorted.end(), row) > 0;
      EXPECT_EQ(Near(RowPixel(row, 100, 5), Argb(kHostColour, 102)), selected)
          << c.what << ", row " << row;
    }
    list.Destroy();
  }
}

TEST_F(ListViewInputTest, SingleSelectionMovesTheSelectedStateAndHoverLeavesItAlone) {
  Make({.single_selection = 1});
  Fill(6);
  Click(At(2));
  EXPECT_EQ(list.Selection(), std::vector<int>{2});
  Click(At(4));
  EXPECT_EQ(Selected(), std::vector<int>{4});
  EXPECT_EQ(list.RowState(2), 0);
  // Ctrl changes nothing in single-selection mode, and Select is refused.
  ClickWith(ws::VK_CONTROL, At(5));
  EXPECT_EQ(Selected(), std::vector<int>{5});
  EXPECT_FALSE(list.Select(1));
  // Hovering: the row under the pointer is hot, a selected row stays selected.
  MoveTo(At(3));
  EXPECT_EQ(list.RowState(3), 1);
  MoveTo(At(5));
  EXPECT_EQ(list.RowState(5), 4);
  EXPECT_EQ(list.RowState(3), 0);
  // Leaving the list takes the hot row away.
  MoveTo(At(2));
  MoveAway();
  EXPECT_EQ(list.RowState(2), 0);
  EXPECT_EQ(list.Metrics().hot_row, 0);
}

TEST_F(ListViewInputTest, ACheckBoxClickTogglesTheRowAndLeavesTheSelectionAlone) {
  Make({.single_selection = 0, .check_boxes = 1});
  Note();
  Fill(6);
  Click(At(2));
  calls.clear();
  const auto box_of = [&](int row) {
    return ws::PointI{static_cast<int>(kLeft + list.Metrics().view.left) + 1 + 8, At(row).y};
  };
  Click(box_of(4));
  EXPECT_EQ(list.Checked(4), 1);
  EXPECT_EQ(list.Selection(), std::vector<int>{2});
  EXPECT_EQ(list.FocusedRow(), 2);
  EXPECT_EQ(calls, std::vector<Call>{Of("check", 4, 1)});
  Click(box_of(4));
  EXPECT_EQ(list.Checked(4), 0);
  EXPECT_EQ(calls.back(), Of("check", 4, 0));
  // Beside the box is the row itself.
  Click(At(4, 1));
  EXPECT_EQ(list.Selection(), std::vector<int>{4});
  EXPECT_EQ(list.Checked(4), 0);
  // The program's SetChecked shows too: the box is drawn from the checked sprite.
  list.SetChecked(5, 1);
  const float y = std::trunc(1 + (list.RowRect(5).height - 2 - 17) / 2);
  EXPECT_EQ(RowPixel(5, 1 + 8, y + 8), UiListView::CheckBoxSprite().GetPixel(34 + 8, 8));
}

TEST_F(ListViewInputTest, TheRoutinesGetTheRowPressedAndReleased) {
  Make();
  Note();
  Fill(6);
  Click(At(3));
  EXPECT_EQ(calls, (std::vector<Call>{Of("press", 3), Of("click", 3)}));
  calls.clear();
  Click(At(2), 3);
  EXPECT_EQ(calls, (std::vector<Call>{Of("press", 2), Of("right-click", 2)}));
  calls.clear();
  // Released over another row: pressed, but no click.
  Press(At(5));
  Release(At(6));
  EXPECT_EQ(calls, (std::vector<Call>{Of("press", 5)}));
  calls.clear();
  // On no row: nothing.
  Click({static_cast<int>(kLeft) + 100, static_cast<int>(kTop) + 250});
  EXPECT_TRUE(calls.empty());
  // A list inside a panel-like parent hands the parent first.
  Control<UiListView> child;
  child.CreateListView(list.Handle(), 300, 100, 100, 100);
  child.AddColumn();
  child.InsertRow();
  ControlHandle parent_seen = 1;
  child.SetPressRoutine([&](ControlHandle parent, ControlHandle, int) { parent_seen = parent; });
  child.RaiseEvent(ListRoutine::kPress, 1);
  EXPECT_EQ(parent_seen, list.Handle());
}

TEST_F(ListViewInputTest, HotTrackingSelectsTheRowUnderThePointer) {
  Make({.single_selection = 1});
  Note();
  Fill(6);
  list.HotTracking(1);
  MoveTo(At(2));
  MoveTo(At(4));
  EXPECT_EQ(Selected(), std::vector<int>{4});
  EXPECT_EQ(list.FocusedRow(), 4);
  EXPECT_EQ(calls, (std::vector<Call>{Of("press", 2), Of("press", 4)}));
}

TEST_F(ListViewInputTest, TheTooltipShowsTheCellUnderThePointer) {
  Make();
  Fill(4);
  ws::Tooltip* tip = host_->TooltipWindow();
  ASSERT_NE(tip, nullptr);
  MoveTo(At(2, 1));
  EXPECT_TRUE(tip->HasTool());
  EXPECT_EQ(tip->Text(), "2");
  MoveTo(At(2, 2));
  EXPECT_EQ(tip->Text(), "word 2");
  MoveTo(At(3, 2));
  EXPECT_EQ(tip->Text(), "word 3");
  // Below the last row there is no cell and no tooltip.
  MoveTo({static_cast<int>(kLeft) + 100, static_cast<int>(kTop) + 250});
  EXPECT_FALSE(tip->HasTool());
}

TEST_F(ListViewInputTest, ProgramSelectionFollowsThePressRules) {
  Make();
  Fill(8);
  EXPECT_EQ(list.FocusedRow(3), 3);
  EXPECT_TRUE(list.Select(5));
  EXPECT_TRUE(list.Select(5));  // already selected: still true, no repeat
  EXPECT_EQ(list.Selection(), (std::vector<int>{3, 5}));
  EXPECT_EQ(list.SelectionIndex(5), 2);
  EXPECT_EQ(list.SelectionIndex(4), std::nullopt);
  EXPECT_TRUE(list.Deselect(3));
  EXPECT_EQ(Selected(), std::vector<int>{5});
  EXPECT_EQ(list.FocusedRow(7), 7);
  EXPECT_EQ(Selected(), std::vector<int>{7});
  EXPECT_EQ(list.FocusedRow(99), 0);
  EXPECT_EQ(list.SelectionCount(), 0);
  EXPECT_FALSE(list.Select(0));
  // Deleting a selected row takes it out and moves the later ones up.
  list.FocusedRow(2);
  list.Select(6);
  EXPECT_TRUE(list.DeleteRow(4));
  EXPECT_EQ(list.Selection(), (std::vector<int>{2, 5}));
  EXPECT_EQ(list.RowCount(), 7);
}

}  // namespace
}  // namespace lw::test

/*
 * Tests ListModel, the state behind a list view: its columns, rows and cells, the ordered
 * selection, the focused and hot rows, check boxes, and which rows a change asks to have redrawn.
 * Most tests build a list with MakeList and drive it through Press, Release, MouseMove or the
 * selection calls. They then compare Selection, which keeps rows in the order they were selected,
 * the per-row states, and the returned ListChange. Routines the model calls back are collected
 * through a sink, and most tests end by requiring CheckInvariants to return an empty string.
 */
#include "ui/text/list_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/codepage.h"

namespace lw {
namespace {

// Presses made through PressRow land here, so they only ever follow the selection rules and never
// toggle a drawn check box.
constexpr PointF kAway{-100, -100};  // a press point outside every check box

// A list of two columns and `rows` rows, cell (r, 1) = "<r>" and (r, 2) = "word <r>", with
// rows 1 … 10 visible.
ListModel MakeList(int rows, bool single_selection) {
  ListModel list;
  list.AddColumn(0, "ID", 45);
  list.AddColumn(0, "Words", 196);
  for (int r = 1; r <= rows; ++r) {
    list.InsertRow();
    list.SetCellText(r, 1, std::to_string(r));
    list.SetCellText(r, 2, "word " + std::to_string(r));
  }
  // SingleSelect takes an int flag, so the bool is passed on as 1 or 0.
  list.SingleSelect(single_selection ? 1 : 0);
  // There is no window, so the viewport is set by hand; the redraw tests rely on rows 1 … 10 being
  // the visible ones, so row 15 of a longer list is hidden.
  list.Viewport().first_visible = 1;
  list.Viewport().last_visible = 10;
  return list;
}

// Records every routine call in order, so a test can compare the whole sequence at once. The sink
// captures `this`, so the Routines must outlive every list call that was given the sink.
struct Routines {
  std::vector<ListRoutineCall> calls;
  ListRoutineSink Sink() {
    return [this](const ListRoutineCall& call) { calls.push_back(call); };
  }
};

// The rows whose state is 4, in row order.
std::vector<int> SelectedStates(const ListModel& list) {
  // The scan runs from row 1 up, so the result is ascending, unlike Selection, which keeps the
  // order rows were selected in.
  std::vector<int> rows;
  for (int r = 1; r <= list.RowCount(); ++r) {
    if (list.RowState(r) == kRowSelected) rows.push_back(r);
  }
  return rows;
}

// Takes its argument by value and sorts that copy, so an expected selection order can be compared
// with SelectedStates' ascending rows.
std::vector<int> Sorted(std::vector<int> rows) {
  std::sort(rows.begin(), rows.end());
  return rows;
}

ListChange PressRow(ListModel& list, int row, ListKeys keys = {},
                    ListButton button = ListButton::kLeft) {
  // No routine sink is passed, so only the selection and focus changes of the press are observed.
  return list.Press(row, kAway, button, keys);
}

TEST(ListModelColumns, FirstColumnIsAlwaysNearAligned) {
  ListModel list;
  // Position 0 appends and the result is the new column's number, counted from 1. The first column
  // is given alignment 1 here, yet it reads back as 0.
  EXPECT_EQ(list.AddColumn(0, "ID", 45, 1), 1);
  EXPECT_EQ(list.AddColumn(0, Utf8ToGbk("长尾词列表"), 196, 1), 2);
  EXPECT_EQ(list.ColumnAlignment(1), 0);
  EXPECT_EQ(list.ColumnAlignment(2), 1);
  EXPECT_EQ(list.ColumnTitle(2), Utf8ToGbk("长尾词列表"));
  EXPECT_EQ(list.ColumnWidth(1), 45);
  EXPECT_EQ(list.ColumnIcon(1), -1);
  // Once the list has a column, a column inserted in front takes its alignment as given.
  EXPECT_EQ(list.AddColumn(1, "front", 50, 2), 1);
  EXPECT_EQ(list.ColumnAlignment(1), 2);
  EXPECT_EQ(list.ColumnTitle(2), "ID");
  // Defaults and invalid columns.
  EXPECT_EQ(list.AddColumn(), 4);
  EXPECT_EQ(list.ColumnWidth(4), 50);
  EXPECT_EQ(list.ColumnWidth(5), 0);
  EXPECT_EQ(list.ColumnIcon(0), -1);
  EXPECT_EQ(list.ColumnTitle(9), "");
  EXPECT_FALSE(list.SetColumnWidth(5, 10));
  EXPECT_TRUE(list.SetColumnTitle(4, "last"));
  EXPECT_EQ(list.ColumnTitle(4), "last");
}

TEST(ListModelColumns, RowsPresentGetAnEmptyCellWithImageZero) {
  ListModel list = MakeList(3, false);
  // Each existing row gets an empty cell with image 0 in the new column, and the old column 2
  // moves to 3.
  EXPECT_EQ(list.AddColumn(2, "middle"), 2);
  for (int r = 1; r <= 3; ++r) {
    EXPECT_EQ(list.CellText(r, 2), "");
    EXPECT_EQ(list.CellIcon(r, 2), 0);
    EXPECT_EQ(list.CellText(r, 3), "word " + std::to_string(r));
  }
  // A row inserted afterwards has no image in any cell.
  const int row = list.InsertRow();
  // A row inserted afterwards gets -1, not 0, in the same column.
  EXPECT_EQ(list.CellIcon(row, 2), -1);
  // Deleting column 2 moves "word 1" back to column 2, which leaves two columns, so column 3
  // cannot be deleted.
  EXPECT_TRUE(list.DeleteColumn(2));
  EXPECT_EQ(list.CellText(1, 2), "word 1");
  EXPECT_FALSE(list.DeleteColumn(3));
  EXPECT_EQ(list.CheckInvariants(), "");
}

TEST(ListModelRows, InsertRowWithNothingGiven) {
  ListModel none;
  // With no column there is nowhere to put a row, so InsertRow answers 0 and adds nothing.
  EXPECT_EQ(none.InsertRow(), 0);
  EXPECT_EQ(none.RowCount(), 0);

  ListModel list;
  list.AddColumn(0, "ID");
  list.AddColumn(0, "Words");
  EXPECT_EQ(list.InsertRow(), 1);
  EXPECT_EQ(list.InsertRow(), 2);
  EXPECT_EQ(list.RowCount(), 2);
  for (int column : {1, 2}) {
    EXPECT_EQ(list.CellText(2, column), "");
    EXPECT_EQ(list.CellIcon(2, column), -1);
  }
  EXPECT_EQ(list.RowData(2), 0);
  EXPECT_EQ(list.RowTextColour(2), ListModel::kDefaultTextColour);
  EXPECT_EQ(list.RowState(2), kRowNormal);
  EXPECT_EQ(list.Checked(2), 0);
  EXPECT_EQ(list.Rows().Indent(2), 0);

  // The list colour set here becomes the text colour of rows inserted after it that give no colour
  // of their own, as row 1 shows below.
  list.SetTextColour(0xFF112233);
  // Arguments are position 1, text "first", image 3, data 9 and indent 2, and the result is row 1
  // with the others moved down.
  EXPECT_EQ(list.InsertRow(1, "first", 3, 9, 2), 1);
  EXPECT_EQ(list.CellText(1), "first");
  EXPECT_EQ(list.CellIcon(1), 3);
  EXPECT_EQ(list.RowData(1), 9);
  EXPECT_EQ(list.Rows().Indent(1), 2);
  EXPECT_EQ(list.RowTextColour(1), 0xFF112233u);
  // Position 0 appends after the three rows, giving row 4, and the colour given explicitly
  // overrides the list colour.
  EXPECT_EQ(list.InsertRow(0, "", -1, 0, 0, 0x80FFFFFF), 4);
  EXPECT_EQ(list.RowTextColour(4), 0x80FFFFFFu);
}

TEST(ListModelRows, CellsCopyTextsInAndOut) {
  ListModel list = MakeList(2, false);
  std::string text = Utf8ToGbk("连衣裙 夏");
  EXPECT_TRUE(list.SetCellText(1, 2, text));
  // Changing the caller's string afterwards must not reach the stored cell, and the same holds for
  // the copy read out below.
  text[0] = 'x';  // the list holds its own copy
  EXPECT_EQ(list.CellText(1, 2), Utf8ToGbk("连衣裙 夏"));
  std::string out = list.CellText(1, 2);
  out[0] = 'y';
  EXPECT_EQ(list.CellText(1, 2), Utf8ToGbk("连衣裙 夏"));
  // The stored text ends at the first NUL, so "ab\0cd" reads back as "ab".
  EXPECT_TRUE(list.SetCellText(2, 1, std::string_view("ab\0cd", 5)));
  EXPECT_EQ(list.CellText(2, 1), "ab");
  // Only two rows exist, so row 3 is rejected and reads as empty. Column 0 is never valid, and a
  // missing column's image reads -1.
  EXPECT_FALSE(list.SetCellText(3, 1, "x"));
  EXPECT_EQ(list.CellText(3, 1), "");
  EXPECT_EQ(list.CellText(1, 0), "");
  EXPECT_TRUE(list.SetCellIcon(2, 2, 5));
  EXPECT_EQ(list.CellIcon(2, 2), 5);
  EXPECT_EQ(list.CellIcon(2, 3), -1);
}

TEST(ListModelRows, IsValidCell) {
  ListModel list = MakeList(3, false);
  struct Case {
    std::optional<int> row;
    std::optional<int> column;
    bool expected;
  };
  // nullopt places no limit on that coordinate, so a cell with both missing is valid. Row 4 and
  // column 3 lie one past a 3 × 2 list, and row 0 is below the first row.
  const Case cases[] = {
      {1, 1, true},
      {3, 2, true},
      {4, 1, false},
      {0, 1, false},
      {1, 3, false},
      {2, std::nullopt, true},
      {std::nullopt, 2, true},
      {std::nullopt, 3, false},
      {9, std::nullopt, false},
      {std::nullopt, std::nullopt, true},
  };
  for (const Case& c : cases) {
    // value_or(-99) only marks a missing coordinate in the failure message.
    EXPECT_EQ(list.IsValidCell(c.row, c.column), c.expected)
        << c.row.value_or(-99) << ", " << c.column.value_or(-99);
  }
}

TEST(ListModelSelection, InsertingShiftsSelectedFocusedAndHotRows) {
  ListModel list = MakeList(8, false);
  list.Select(2);
  list.Select(5);
  // After this the selection is {2}; the next Select restores 5 while row 5 stays focused, and row
  // 7 becomes hot.
  PressRow(list, 5, {.ctrl = true});  // deselects 5, focuses it
  list.Select(5);
  list.MouseMove(7, 1);
  ASSERT_EQ(list.Selection(), (std::vector<int>{2, 5}));

  // Every tracked row at or after position 2 shifts by one: the selection {2, 5} becomes {3, 6},
  // the focused row becomes 6 and the hot row becomes 8. The old row 2, text "2", now sits at row
  // 3.
  EXPECT_EQ(list.InsertRow(2, "new"), 2);
  EXPECT_EQ(list.Selection(), (std::vector<int>{3, 6}));
  EXPECT_EQ(SelectedStates(list), (std::vector<int>{3, 6}));
  EXPECT_EQ(list.FocusedRow(), 6);
  EXPECT_EQ(list.HotRow(), 8);
  EXPECT_EQ(list.RowState(8), kRowHot);
  EXPECT_EQ(list.CellText(3), "2");

  // Appending and inserting after every selected row move nothing.
  list.InsertRow();
  // InsertRow() appended row 9, and inserting before row 9 touches only rows after every tracked
  // one.
  list.InsertRow(9);
  EXPECT_EQ(list.Selection(), (std::vector<int>{3, 6}));
  EXPECT_EQ(list.FocusedRow(), 6);
  EXPECT_EQ(list.HotRow(), 8);
  EXPECT_EQ(list.CheckInvariants(), "");
}

TEST(ListModelSelection, DeletingRemovesAndShiftsSelectedRows) {
  ListModel list = MakeList(9, false);
  for (int row : {7, 2, 5})
    list.Select(row);
  list.MouseMove(4, 1);
  // A ctrl press on the unselected row 8 adds it and focuses it, giving the selection {7, 2, 5,
  // 8}.
  PressRow(list, 8, {.ctrl = true});  // focus 8, selected too

  // Row 5 leaves the selection, and rows above it move down one: 7 → 6 and 8 → 7. Selection order
  // is kept, so the result is {6, 2, 7}. Hot row 4 lies below 5 and stays.
  EXPECT_TRUE(list.DeleteRow(5));
  EXPECT_EQ(list.Selection(), (std::vector<int>{6, 2, 7}));
  EXPECT_EQ(SelectedStates(list), (std::vector<int>{2, 6, 7}));
  EXPECT_EQ(list.FocusedRow(), 7);
  EXPECT_EQ(list.HotRow(), 4);

  // Deleting row 1 shifts everything: {6, 2, 7} → {5, 1, 6}, the focused row becomes 6 and the hot
  // row becomes 3.
  EXPECT_TRUE(list.DeleteRow(1));
  EXPECT_EQ(list.Selection(), (std::vector<int>{5, 1, 6}));
  EXPECT_EQ(list.HotRow(), 3);

  // A deleted focused or hot row leaves none.
  EXPECT_TRUE(list.DeleteRow(6));
  EXPECT_EQ(list.FocusedRow(), 0);
  EXPECT_EQ(list.Selection(), (std::vector<int>{5, 1}));
  EXPECT_TRUE(list.DeleteRow(3));
  EXPECT_EQ(list.HotRow(), 0);
  // Row 0 and a row past the end are not rows, so nothing is deleted.
  EXPECT_FALSE(list.DeleteRow(0));
  EXPECT_FALSE(list.DeleteRow(list.RowCount() + 1));
  EXPECT_EQ(list.CheckInvariants(), "");
}

TEST(ListModelSelection, DeleteAllRowsResetsEverything) {
  ListModel list = MakeList(30, false);
  PressRow(list, 3);
  PressRow(list, 9, {.shift = true});
  list.MouseMove(12, 2);
  // The fields are taken as first_visible, last_visible, horizontal_offset and vertical_offset,
  // matching the four checks below. All of them must read 0 after the reset.
  list.Viewport() = {4, 20, -15, -60};
  list.DeleteAllRows();
  EXPECT_EQ(list.RowCount(), 0);
  EXPECT_EQ(list.SelectionCount(), 0);
  EXPECT_EQ(list.FocusedRow(), 0);
  EXPECT_EQ(list.HotRow(), 0);
  EXPECT_EQ(list.Viewport().first_visible, 0);
  EXPECT_EQ(list.Viewport().last_visible, 0);
  EXPECT_EQ(list.Viewport().horizontal_offset, 0);
  EXPECT_EQ(list.Viewport().vertical_offset, 0);
  // Row texts are released as well. The two columns stay, so a fresh InsertRow is accepted again
  // as row 1.
  EXPECT_EQ(list.Rows().TextBytes(), 0u);
  EXPECT_EQ(list.ColumnCount(), 2);
  EXPECT_EQ(list.InsertRow(), 1);
  EXPECT_EQ(list.CheckInvariants(), "");
}

TEST(ListModelSelection, SelectDeselectAndIndex) {
  ListModel single = MakeList(5, true);
  // A single-selection list refuses Select outright and keeps an empty selection.
  EXPECT_FALSE(single.Select(2));
  EXPECT_EQ(single.SelectionCount(), 0);

  ListModel list = MakeList(5, false);
  EXPECT_TRUE(list.Select(4));
  EXPECT_TRUE(list.Select(2));
  // Selecting an already selected row still answers true, but does not add it a second time.
  EXPECT_TRUE(list.Select(4));  // already selected: no repeat
  EXPECT_FALSE(list.Select(0));
  EXPECT_FALSE(list.Select(6));
  EXPECT_EQ(list.Selection(), (std::vector<int>{4, 2}));
  EXPECT_TRUE(list.IsSelected(2));
  EXPECT_FALSE(list.IsSelected(3));
  // SelectionIndex is the 1-based place of a row in selection order: row 4 was selected first, so
  // it is 1 and row 2 is 2. A row that is not selected answers nullopt.
  EXPECT_EQ(list.SelectionIndex(2), 2);
  EXPECT_EQ(list.SelectionIndex(4), 1);
  EXPECT_EQ(list.SelectionIndex(3), std::nullopt);

  ListChange change;
  // The optional ListChange collects the rows to redraw, here only the deselected row 4.
  EXPECT_TRUE(list.Deselect(4, &change));
  EXPECT_EQ(change.rows, (std::vector<int>{4}));
  EXPECT_EQ(list.RowState(4), kRowNormal);
  EXPECT_EQ(list.Selection(), (std::vector<int>{2}));
  EXPECT_FALSE(list.Deselect(9));
  EXPECT_EQ(list.CheckInvariants(), "");
}

TEST(ListModelSelection, FocusedRowReplacesTheSelection) {
  for (bool single : {true, false}) {
    ListModel list = MakeList(8, single);
    if (!single) {
      list.Select(2);
      list.Select(4);
    }
    // Setting the focused row clears any previous selection in both modes, selects that row alone
    // and returns it.
    EXPECT_EQ(list.FocusedRow(6), 6);
    EXPECT_EQ(list.FocusedRow(), 6);
    EXPECT_EQ(list.Selection(), (std::vector<int>{6}));
    EXPECT_EQ(SelectedStates(list), (std::vector<int>{6}));
    ListChange change;
    EXPECT_EQ(list.FocusedRow(3, &change), 3);
    // The change lists the row that lost selection first and then the newly selected one.
    EXPECT_EQ(change.rows, (std::vector<int>{6, 3}));
    EXPECT_EQ(SelectedStates(list), (std::vector<int>{3}));
    // An out-of-range row leaves no focused row and also clears the selection.
    EXPECT_EQ(list.FocusedRow(99), 0);  // invalid: no focused row
    EXPECT_EQ(list.SelectionCount(), 0);
    EXPECT_EQ(SelectedStates(list), (std::vector<int>{}));
    EXPECT_EQ(list.CheckInvariants(), "") << single;
  }
}

// One press: the row plus its modifiers and button, left and unmodified by default.
struct Step {
  int row;
  bool ctrl = false;
  bool shift = false;
  ListButton button = ListButton::kLeft;
};

// selection holds the expected rows in selection order, and focused holds the expected focused
// row.
struct PressCase {
  const char* name;
  std::vector<Step> steps;
  std::vector<int> selection;
  int focused;
};

TEST(ListModelPressing, MultipleSelectionRules) {
  const Step kRight2{2, false, false, ListButton::kRight};
  // Shift selects from the focused row to the pressed one in that direction and replaces the rest;
  // with no focused row it starts at row 1. Ctrl with shift acts as ctrl alone, and ctrl on a
  // selected row deselects it yet still focuses it. A right press inside the selection keeps it
  // and moves only the focus.
  const PressCase cases[] = {
      {"a press selects the row", {{3}}, {3}, 3},
      {"a second press moves it", {{3}, {5}}, {5}, 5},
      {"ctrl adds rows in order", {{3}, {5, true}, {1, true}}, {3, 5, 1}, 1},
      {"ctrl on a selected row deselects it", {{3}, {5, true}, {3, true}}, {5}, 3},
      {"shift selects from the focused row", {{3}, {7, false, true}}, {3, 4, 5, 6, 7}, 7},
      {"shift upwards keeps the order", {{7}, {3, false, true}}, {7, 6, 5, 4, 3}, 3},
      {"shift replaces the selection", {{2}, {9, true}, {4, true}, {6, false, true}}, {4, 5, 6}, 6},
      {"shift without a focused row starts at row 1", {{3, false, true}}, {1, 2, 3}, 3},
      {"ctrl wins over shift", {{2}, {5, true, true}}, {2, 5}, 5},
      {"a right press keeps a selection it lands in", {{2}, {4, true}, kRight2}, {2, 4}, 2},
      {"a right press elsewhere selects only its row",
       {{2}, {4, true}, {6, false, false, ListButton::kRight}},
       {6},
       6},
      {"a left press on a selected row keeps only it", {{2}, {4, true}, {4}}, {4}, 4},
      {"ctrl with the right button toggles too",
       {{2}, {4, true, false, ListButton::kRight}},
       {2, 4},
       4},
  };
  for (const PressCase& c : cases) {
    // Each case starts from a fresh ten-row list, so no case depends on another.
    ListModel list = MakeList(10, false);
    for (const Step& step : c.steps)
      list.Press(step.row, kAway, step.button, {step.ctrl, step.shift});
    EXPECT_EQ(list.Selection(), c.selection) << c.name;
    // SelectedStates ascends, so the expected selection is sorted before comparing.
    EXPECT_EQ(SelectedStates(list), Sorted(c.selection)) << c.name;
    EXPECT_EQ(list.FocusedRow(), c.focused) << c.name;
    EXPECT_EQ(list.CheckInvariants(), "") << c.name;
  }
}

TEST(ListModelPressing, PressRoutineRunsBeforeTheSelectionChanges) {
  ListModel list = MakeList(10, false);
  PressRow(list, 3);
  std::vector<std::vector<int>> seen;
  std::vector<ListRoutineCall> calls;
  // The routine records the selection at the moment it runs, to show it runs before the press
  // changes anything.
  list.Press(5, kAway, ListButton::kLeft, {}, [&](const ListRoutineCall& call) {
    calls.push_back(call);
    seen.push_back(list.Selection());
  });
  // A plain press reports kPress with the pressed row and 0 in its last field.
  EXPECT_EQ(calls, (std::vector<ListRoutineCall>{{ListRoutine::kPress, 5, 0}}));
  EXPECT_EQ(seen, (std::vector<std::vector<int>>{{3}}));
  EXPECT_EQ(list.Selection(), (std::vector<int>{5}));
}

TEST(ListModelPressing, RoutineRemovingThePressedRowStopsThePress) {
  ListModel list = MakeList(3, false);
  // The routine deletes the very row being pressed, so the press must stop without selecting or
  // focusing a row that is gone.
  list.Press(3, kAway, ListButton::kLeft, {}, [&](const ListRoutineCall&) { list.DeleteRow(3); });
  EXPECT_EQ(list.RowCount(), 2);
  EXPECT_EQ(list.SelectionCount(), 0);
  EXPECT_EQ(list.FocusedRow(), 0);
  EXPECT_EQ(list.CheckInvariants(), "");
}

TEST(ListModelPressing, PressesOutsideTheRowsDoNothing) {
  ListModel list = MakeList(3, false);
  Routines routines;
  // Row 0, row 4 past the end of three rows and -1 are all outside, so neither Press nor Release
  // calls a routine.
  for (int row : {0, 4, -1}) {
    EXPECT_TRUE(list.Press(row, kAway, ListButton::kLeft, {}, routines.Sink()).Empty());
    list.Release(row, ListButton::kLeft, routines.Sink());
  }
  EXPECT_TRUE(routines.calls.empty());
  EXPECT_EQ(list.FocusedRow(), 0);
}

TEST(ListModelPressing, SingleSelectionMovesStateFourToTheHotRow) {
  ListModel list = MakeList(10, true);
  list.MouseMove(3, 1);
  // The pointer is over row 3, so it is hot, and in single-selection mode the press selects and
  // focuses it.
  PressRow(list, 3);
  EXPECT_EQ(SelectedStates(list), (std::vector<int>{3}));
  EXPECT_EQ(list.FocusedRow(), 3);

  list.MouseMove(5, 1);
  EXPECT_EQ(list.RowState(3), kRowSelected);
  EXPECT_EQ(list.RowState(5), kRowHot);
  // The selected state moves from 3 to 5, and the change lists the old row and then the new one.
  const ListChange change = PressRow(list, 5);
  EXPECT_EQ(change.rows, (std::vector<int>{3, 5}));
  EXPECT_EQ(SelectedStates(list), (std::vector<int>{5}));
  EXPECT_EQ(list.Selection(), (std::vector<int>{5}));

  // A press on a row the pointer has not made hot focuses it without selecting it.
  PressRow(list, 7);
  EXPECT_EQ(list.FocusedRow(), 7);
  EXPECT_EQ(SelectedStates(list), (std::vector<int>{5}));
  // The next selection still leaves a single selected row.
  list.MouseMove(8, 1);
  PressRow(list, 8);
  EXPECT_EQ(SelectedStates(list), (std::vector<int>{8}));
  EXPECT_EQ(list.CheckInvariants(), "");
}

TEST(ListModelPressing, CheckBoxTogglesWithoutTouchingTheSelection) {
  struct Case {
    PointF point;
    bool toggles;
  };
  // Row 2's box was drawn at (40, 60); the view is scrolled 30 pixels left, so the box covers
  // x 10 … 27 and y 60 … 77.
  const Case cases[] = {
      {{10, 60}, true},    {{26.5f, 76.5f}, true}, {{18, 70}, true},  {{27, 65}, false},
      {{9.5f, 65}, false}, {{15, 77}, false},      {{15, 59}, false}, {{40, 65}, false},
  };
  for (const Case& c : cases) {
    ListModel list = MakeList(10, false);
    // Check boxes are turned on, and row 2's box is recorded at its drawn place for every case.
    list.CheckBoxes(1);
    list.Viewport().horizontal_offset = -30;
    list.SetCheckBoxPlace(2, {40, 60});
    // Row 3 is selected and focused first, so it can be shown that a toggle leaves them alone.
    PressRow(list, 3);
    Routines routines;
    const ListChange change = list.Press(2, c.point, ListButton::kLeft, {}, routines.Sink());
    const std::string where = std::to_string(c.point.x) + ", " + std::to_string(c.point.y);
    if (c.toggles) {
      // A toggle reports kCheck with the row and the new checked value, 1 here, instead of kPress.
      EXPECT_EQ(routines.calls, (std::vector<ListRoutineCall>{{ListRoutine::kCheck, 2, 1}}))
          << where;
      EXPECT_EQ(list.Checked(2), 1);
      EXPECT_EQ(change.rows, (std::vector<int>{2}));
      EXPECT_EQ(list.Selection(), (std::vector<int>{3})) << where;
      EXPECT_EQ(list.FocusedRow(), 3);
      // The right button toggles too, and the box is cleared back to 0.
      list.Press(2, c.point, ListButton::kRight, {}, routines.Sink());
      EXPECT_EQ(routines.calls.back(), (ListRoutineCall{ListRoutine::kCheck, 2, 0}));
      EXPECT_EQ(list.Checked(2), 0);
    } else {
      // A press outside the box is an ordinary press: it reports kPress and selects row 2.
      EXPECT_EQ(routines.calls, (std::vector<ListRoutineCall>{{ListRoutine::kPress, 2, 0}}))
          << where;
      EXPECT_EQ(list.Checked(2), 0);
      EXPECT_EQ(list.Selection(), (std::vector<int>{2})) << where;
    }
  }
}

TEST(ListModelPressing, CheckBoxesNeedTheModeAndADrawnBox) {
  ListModel list = MakeList(10, false);
  list.SetCheckBoxPlace(2, {40, 60});
  PressRow(list, 2);
  // The offset is 0 here, so (45, 65) lies inside row 2's box, but with check boxes off the press
  // does not toggle.
  list.Press(2, {45, 65}, ListButton::kLeft, {});
  EXPECT_EQ(list.Checked(2), 0);  // check boxes are off
  list.CheckBoxes(1);
  // Row 4 has no recorded box, so even with the mode on this is an ordinary press that focuses the
  // row.
  list.Press(4, {5, 5}, ListButton::kLeft, {});  // row 4's box was never drawn
  EXPECT_EQ(list.Checked(4), 0);
  EXPECT_EQ(list.FocusedRow(), 4);
}

TEST(ListModelPressing, ReleaseOverTheFocusedRowClicks) {
  ListModel list = MakeList(5, false);
  Routines routines;
  PressRow(list, 2);
  // A release over a row other than the focused one produces no call. A release over the focused
  // row gives kClick for the left button and kRightClick for the right.
  list.Release(3, ListButton::kLeft, routines.Sink());
  list.Release(2, ListButton::kLeft, routines.Sink());
  PressRow(list, 4, {}, ListButton::kRight);
  list.Release(4, ListButton::kRight, routines.Sink());
  EXPECT_EQ(routines.calls, (std::vector<ListRoutineCall>{{ListRoutine::kClick, 2, 0},
                                                          {ListRoutine::kRightClick, 4, 0}}));
}

TEST(ListModelPressing, SetChecked) {
  ListModel list = MakeList(20, false);
  ListChange change;
  // A nonzero value is stored as 1, so 5 reads back as 1.
  EXPECT_TRUE(list.SetChecked(3, 5, &change));
  EXPECT_EQ(list.Checked(3), 1);
  EXPECT_TRUE(list.SetChecked(3, 1, &change));   // no change, no second entry
  // Row 15 is outside rows 1 … 10, so it changes without being listed for redraw. Row 3's repeat
  // set changed nothing, so the change holds only {3}.
  EXPECT_TRUE(list.SetChecked(15, 1, &change));  // not visible
  EXPECT_EQ(change.rows, (std::vector<int>{3}));
  // Row 21 lies past the twenty rows, so SetChecked fails.
  EXPECT_FALSE(list.SetChecked(21, 1));
}

TEST(ListModelMouse, HoverLeavesSelectedRowsAlone) {
  ListModel list = MakeList(10, false);
  PressRow(list, 5);
  // Hovering a selected row makes it the hot row but keeps its selected state, so nothing needs
  // redrawing.
  ListChange change = list.MouseMove(5, 1);
  EXPECT_EQ(list.RowState(5), kRowSelected);
  EXPECT_EQ(list.HotRow(), 5);
  EXPECT_TRUE(change.rows.empty());

  change = list.MouseMove(6, 1);
  EXPECT_EQ(list.RowState(5), kRowSelected);
  EXPECT_EQ(list.RowState(6), kRowHot);
  EXPECT_EQ(change.rows, (std::vector<int>{6}));

  change = list.MouseMove(2, 1);
  EXPECT_EQ(list.RowState(6), kRowNormal);
  EXPECT_EQ(list.RowState(2), kRowHot);
  // The old hot row goes back to normal and both rows are redrawn, the old one first.
  EXPECT_EQ(change.rows, (std::vector<int>{6, 2}));

  // Leaving the list clears the hot row and sets no tooltip.
  change = list.MouseLeave();
  EXPECT_EQ(list.RowState(2), kRowNormal);
  EXPECT_EQ(list.HotRow(), 0);
  EXPECT_EQ(change.rows, (std::vector<int>{2}));
  EXPECT_FALSE(change.tooltip);
  EXPECT_EQ(list.CheckInvariants(), "");
}

TEST(ListModelMouse, TooltipFollowsTheCellUnderThePointer) {
  ListModel list = MakeList(10, false);
  struct Case {
    int row;
    int column;
    std::optional<std::string> tooltip;
  };
  // A tooltip is reported only when the cell under the pointer changes, and it carries that cell's
  // text. Row 0 means no row, which reports "" and does so again on a repeat. Returning to row 4
  // then reports "4" afresh.
  const Case cases[] = {
      {2, 1, "2"},      {2, 1, std::nullopt},  // same cell: nothing to change
      {2, 2, "word 2"}, {4, 2, "word 4"},     {4, 1, "4"}, {0, 1, ""},  // no row under the pointer
      {0, 1, ""},       {4, 1, "4"},
  };
  for (const Case& c : cases) {
    const ListChange change = list.MouseMove(c.row, c.column);
    EXPECT_EQ(change.tooltip, c.tooltip) << c.row << ", " << c.column;
  }
  EXPECT_EQ(list.HotRow(), 4);
  EXPECT_EQ(list.HotColumn(), 1);
}

TEST(ListModelMouse, HotTrackingSelectsTheRowUnderThePointer) {
  for (bool single : {true, false}) {
    ListModel list = MakeList(10, single);
    // With hot tracking on, a pointer move to a new row acts as a press. It calls kPress and moves
    // the selection and focus there, while the hot row stays 0.
    list.HotTracking(1);
    Routines routines;
    list.MouseMove(3, 1, routines.Sink());
    // The same row in another column produces no second call.
    list.MouseMove(3, 2, routines.Sink());  // same row: nothing
    ListChange change = list.MouseMove(4, 1, routines.Sink());
    EXPECT_EQ(routines.calls, (std::vector<ListRoutineCall>{{ListRoutine::kPress, 3, 0},
                                                            {ListRoutine::kPress, 4, 0}}));
    // This is the change from the last move only: row 3 lost its selection and row 4 gained it.
    EXPECT_EQ(change.rows, (std::vector<int>{3, 4}));
    EXPECT_EQ(SelectedStates(list), (std::vector<int>{4}));
    EXPECT_EQ(list.FocusedRow(), 4);
    EXPECT_EQ(list.HotRow(), 0);
    EXPECT_FALSE(change.tooltip);
    EXPECT_EQ(list.CheckInvariants(), "");
  }
}

TEST(ListModelRedraw, OnlyVisibleChangedRowsAreReported) {
  ListModel list = MakeList(80, false);  // rows 1 … 10 visible
  EXPECT_EQ(PressRow(list, 3).rows, (std::vector<int>{3}));
  // The ctrl press selects row 15, which is not visible, so there is nothing to redraw.
  const ListChange hidden = PressRow(list, 15, {.ctrl = true});
  EXPECT_TRUE(hidden.Empty());
  const ListChange moved = PressRow(list, 5);
  EXPECT_EQ(moved.rows, (std::vector<int>{3, 5}));
  EXPECT_FALSE(moved.all_rows);
  // A shift range from 5 to 8 reports all_rows instead of listing its four rows.
  const ListChange range = PressRow(list, 8, {.shift = true});
  EXPECT_TRUE(range.all_rows);
  EXPECT_TRUE(range.rows.empty());

  list.Viewport().first_visible = 20;
  list.Viewport().last_visible = 31;
  // Both ends of the viewport are inclusive, so rows 20 … 31 make twelve visible rows.
  EXPECT_TRUE(list.IsVisible(31));
  EXPECT_FALSE(list.IsVisible(32));
  EXPECT_FALSE(list.IsVisible(19));
  for (int row = 20; row <= 60; ++row)
    list.Select(row);
  ListChange many;
  // Forty-one rows are deselected, but only the twelve visible ones, 20 … 31, are listed; row 1 is
  // not visible.
  list.FocusedRow(1, &many);  // clears 12 visible rows and more: fine as single rows
  EXPECT_EQ(many.rows.size(), 12u);
  // Beyond a handful of rows the whole view is drawn instead.
  list.Viewport().last_visible = 60;
  for (int row = 20; row <= 60; ++row)
    list.Select(row);
  ListChange all;
  list.FocusedRow(2, &all);
  EXPECT_TRUE(all.all_rows);
  EXPECT_TRUE(all.rows.empty());
  EXPECT_EQ(list.CheckInvariants(), "");
}

TEST(ListModelInvariants, ReportsAViewWhoseFirstRowFollowsItsLast) {
  ListModel list = MakeList(3, false);
  EXPECT_EQ(list.CheckInvariants(), "");
  list.Viewport().first_visible = 3;
  list.Viewport().last_visible = 2;
  // A first visible row after the last visible one must be reported as a non-empty message.
  EXPECT_NE(list.CheckInvariants(), "");
}

}  // namespace
}  // namespace lw

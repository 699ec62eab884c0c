// The model of a list view: its rows and columns, the selection, the focused and hot rows, and
// the rules by which presses, mouse moves and the program change them.
//
// The list view control owns drawing and events; it calls the model for every operation and
// gets back what has to be drawn again (`ListChange`): a few visible rows, or every visible row,
// and the text of the tooltip when it changes. Routines of the application (press, click,
// right-click, check) are raised through a `ListRoutineSink` the control hands in, at the
// moment the rules raise them (a press routine before the selection changes).
//
// The selection is kept in step with the row states: a row has state 4 exactly when it is in
// the selection, in both selection modes.
//
// Not thread-safe: the control serialises the calls.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ui/core/gfx/geometry.h"
#include "ui/text/list_rows.h"

namespace lw {

// What the control must draw again after a change.
struct ListChange {
  // More rows than this are drawn as a whole view.
  static constexpr size_t kMaxRows = 32;

  // Visible rows to draw again, each once, in the order they changed.
  std::vector<int> rows;
  // Every visible row must be rendered again (and the control composed).
  bool all_rows = false;
  // When set, the control shows this tooltip text (ApplyTooltip).
  std::optional<std::string> tooltip;

  void AddRow(int row);
  void AddAll() {
    all_rows = true;
    rows.clear();
  }
  bool Empty() const { return rows.empty() && !all_rows && !tooltip; }
};

enum class ListRoutine { kPress, kClick, kRightClick, kCheck };

// One routine to raise: the press, click and right-click routines take the row; the check
// routine takes the row and its new checked value.
struct ListRoutineCall {
  ListRoutine routine;
  int row = 0;
  int value = 0;
  bool operator==(const ListRoutineCall&) const = default;
};
using ListRoutineSink = std::function<void(const ListRoutineCall&)>;

enum class ListButton { kLeft, kRight };

struct ListKeys {
  bool ctrl = false;
  bool shift = false;
};

// The part of the view the rules depend on. The control sets the visible rows whenever it
// renders them and keeps the offsets (pixels, ≤ 0) here; `DeleteAllRows` resets all four.
struct ListViewport {
  int first_visible = 0;
  int last_visible = 0;
  int horizontal_offset = 0;
  int vertical_offset = 0;
};

class ListModel {
 public:
  static constexpr uint32_t kDefaultTextColour = 0xD2000000;
  static constexpr float kCheckBoxSize = 17;

  // --- Settings ---
  // The text colour new rows get when none is given.
  uint32_t TextColour() const { return text_colour_; }
  void SetTextColour(uint32_t colour) { text_colour_ = colour; }
  // Accessors: with a value, store it; answer the value held.
  int SingleSelect(std::optional<int> value = std::nullopt);
  int HotTracking(std::optional<int> value = std::nullopt);
  int CheckBoxes(std::optional<int> value = std::nullopt);

  // --- Columns ---
  // Inserts a column before `position` (0 or out of range: appends). The first column of a
  // list always gets alignment 0. Rows present get an empty cell with image index 0.
  int AddColumn(int position = 0, std::string_view title = "", int width = 50, int alignment = 0,
                int icon = -1);
  bool DeleteColumn(int column);
  int ColumnCount() const { return rows_.ColumnCount(); }
  // Column fields; "", 0 or -1 (icon) for an invalid column, whose setters answer false.
  std::string ColumnTitle(int column) const { return ColumnField(column, &ListColumn::title, {}); }
  bool SetColumnTitle(int column, std::string_view title);
  int ColumnWidth(int column) const { return ColumnField(column, &ListColumn::width, 0); }
  bool SetColumnWidth(int column, int width) {
    return SetColumnField(column, &ListColumn::width, width);
  }
  int ColumnIcon(int column) const { return ColumnField(column, &ListColumn::icon, -1); }
  bool SetColumnIcon(int column, int icon) {
    return SetColumnField(column, &ListColumn::icon, icon);
  }
  int ColumnAlignment(int column) const { return ColumnField(column, &ListColumn::alignment, 0); }

  // --- Rows and cells ---
  int RowCount() const { return rows_.RowCount(); }
  // Answers the new row's number, or 0 when the list has no column. `colour` defaults to the
  // list's text colour. Selected, focused and hot rows after it keep their rows.
  int InsertRow(int position = 0, std::string_view text = "", int icon = -1, int data = 0,
                int indent = 0, std::optional<uint32_t> colour = std::nullopt);
  // Selected, focused and hot rows after it keep their rows; a deleted focused or hot row
  // leaves none.
  bool DeleteRow(int row);
  // Empties the list, the selection and the viewport; no row is focused or hot.
  void DeleteAllRows();
  bool SetCellText(int row, int column, std::string_view text);
  std::string CellText(int row, int column = 1) const;  // "" for an invalid cell
  bool SetCellIcon(int row, int column, int icon);
  int CellIcon(int row, int column = 1) const;  // -1 for an invalid cell
  bool SetRowData(int row, int data) { return rows_.SetData(row, data); }
  int RowData(int row) const { return rows_.Data(row); }
  bool SetRowTextColour(int row, uint32_t colour) { return rows_.SetTextColour(row, colour); }
  uint32_t RowTextColour(int row) const { return rows_.TextColour(row); }
  int RowState(int row) const { return rows_.State(row); }
  int FindRow(std::string_view text, int first = 1, bool exact = true, int column = 1) const {
    return rows_.FindRow(text, first, exact, column);
  }
  int FindRowByData(int value, int first = 1) const { return rows_.FindRowByData(value, first); }
  // With a row given: checks that part; with a column given: checks that part.
  bool IsValidCell(std::optional<int> row, std::optional<int> column) const;

  // --- Focus and selection (changes are added to `change` when one is given) ---
  int FocusedRow() const { return focused_row_; }
  // Clears the selection, then makes `row` (0 when invalid) the focused row, selected.
  // Answers the focused row.
  int FocusedRow(int row, ListChange* change = nullptr);
  // Multiple-selection mode only (false otherwise and for an invalid row): selects the row.
  // True also when it was already selected.
  bool Select(int row, ListChange* change = nullptr);
  // Takes the row out of the selection with state 0. False for an invalid row.
  bool Deselect(int row, ListChange* change = nullptr);
  // Multiple-selection mode only (false otherwise): every row becomes selected, in row order
  // after those selected already.
  bool SelectAll(ListChange* change = nullptr);
  // Row numbers in the order they were selected.
  const std::vector<int>& Selection() const { return selection_; }
  int SelectionCount() const { return static_cast<int>(selection_.size()); }
  bool IsSelected(int row) const { return rows_.State(row) == kRowSelected; }
  // 1-based place of the row in the selection; none when it is not selected.
  std::optional<int> SelectionIndex(int row) const;
  int Checked(int row) const { return rows_.Checked(row); }
  // Stores 0 or 1; a change draws the row again. False for an invalid row.
  bool SetChecked(int row, int value, ListChange* change = nullptr);

  // --- Copying ---
  // The text a copy puts on the clipboard: a line for each selected row (each row with
  // `all`), in row order, the lines joined by CR LF. A line is the row's cell in `column`, or
  // with column 0 every cell of the row joined by TAB. "" when there is no such row.
  std::string CopyText(bool all, int column) const;

  // --- View state ---
  ListViewport& Viewport() { return viewport_; }
  const ListViewport& Viewport() const { return viewport_; }
  // A valid row between the first and the last visible row.
  bool IsVisible(int row) const;
  int HotRow() const { return hot_row_; }
  int HotColumn() const { return hot_column_; }
  // Called by the drawing of a row's check box (host-window pixels, without the offset).
  bool SetCheckBoxPlace(int row, PointF place) { return rows_.SetCheckBoxPlace(row, place); }

  // --- Input (row and column as found by the control's hit test; row 0 = no row) ---
  // A left or right button press at `point` (host-window pixels) over `row`.
  ListChange Press(int row, PointF point, ListButton button, ListKeys keys,
                   const ListRoutineSink& raise = {});
  // A button release over `row`: the click or right-click routine when it is the focused row.
  void Release(int row, ListButton button, const ListRoutineSink& raise);
  // The pointer moved over `row`, `column` (row 0: over no row).
  ListChange MouseMove(int row, int column, const ListRoutineSink& raise = {});
  // The pointer left the list.
  ListChange MouseLeave();

  // --- Reading for drawing and checks ---
  const ListRows& Rows() const { return rows_; }
  // "" when the model is consistent, else the first fault found: cells per row, selection
  // entries valid and unrepeated, state 4 exactly for selected rows, state 1 only on the hot
  // row, focused and hot rows valid or 0, first visible ≤ last visible.
  std::string CheckInvariants() const;

 private:
  template <class T>
  T ColumnField(int column, T ListColumn::*field, T fallback) const {
    const ListColumn* c = rows_.Column(column);
    return c ? c->*field : fallback;
  }
  template <class T>
  bool SetColumnField(int column, T ListColumn::*field, T value) {
    ListColumn* c = rows_.MutableColumn(column);
    if (c) c->*field = std::move(value);
    return c != nullptr;
  }
  void MarkRow(ListChange* change, int row) const;
  // Give a row state 4 and append it to the selection / take it out with state 0.
  void SelectRow(int row, ListChange* change);
  void UnselectRow(int row, ListChange* change);
  // Every selected row but `keep` (0: none kept) goes back to state 0.
  void ClearSelection(ListChange* change, int keep = 0);
  bool InCheckBox(int row, PointF point) const;
  void PressMultiple(int row, ListButton button, ListKeys keys, ListChange* change);
  static void Raise(const ListRoutineSink& raise, ListRoutine routine, int row, int value = 0);

  ListRows rows_;
  std::vector<int> selection_;
  ListViewport viewport_;
  int focused_row_ = 0;
  int hot_row_ = 0;
  int hot_column_ = 0;
  uint32_t text_colour_ = kDefaultTextColour;
  int single_select_ = 1;
  int hot_tracking_ = 0;
  int check_boxes_ = 0;
};

}  // namespace lw

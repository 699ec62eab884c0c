/*
 * Implements the list's settings, columns, rows, selection and copying on top of the row storage
 * in `rows_`, while keeping `selection_`, `focused_row_` and `hot_row_` in step with row numbers
 * and row states. Inserting or deleting a row renumbers those tracked rows. Every selection change
 * goes through SelectRow, UnselectRow or ClearSelection, so state kRowSelected and membership in
 * `selection_` change together. Each visible row that changes is recorded in an optional
 * ListChange through MarkRow. CheckInvariants walks these links and reports the first one that
 * does not hold.
 */
#include "ui/text/list_model.h"

#include <algorithm>

namespace lw {

namespace {

// With no value the field is left as it is; any nonzero value is stored as 1. The held value is
// returned either way, so a value of 5 stores and answers 1.
int StoreFlag(int& field, std::optional<int> value) {
  if (value) field = *value != 0 ? 1 : 0;
  return field;
}

// A row number after removing row `removed`: 0 when it was that row, one less after it.
int AfterRemoval(int row, int removed) {
  if (row == removed) return 0;
  return row > removed ? row - 1 : row;
}

}  // namespace

void ListChange::AddRow(int row) {
  // Duplicates are dropped, and once `all_rows` is set single rows no longer matter.
  if (all_rows || std::find(rows.begin(), rows.end(), row) != rows.end()) return;
  // When 32 rows are already listed, the next distinct row turns the change into a whole-view
  // redraw, and AddAll empties `rows`.
  if (rows.size() >= kMaxRows) {
    AddAll();
    return;
  }
  rows.push_back(row);
}

int ListModel::SingleSelect(std::optional<int> value) {
  return StoreFlag(single_select_, value);
}

int ListModel::HotTracking(std::optional<int> value) {
  return StoreFlag(hot_tracking_, value);
}

int ListModel::CheckBoxes(std::optional<int> value) {
  return StoreFlag(check_boxes_, value);
}

// --- Columns ---

int ListModel::AddColumn(int position, std::string_view title, int width, int alignment, int icon) {
  ListColumn column;
  column.title = std::string(UpToNul(title));
  // ColumnCount is read before the insertion, so the first column of an empty list gets alignment
  // 0 whatever was asked.
  column.alignment = ColumnCount() > 0 ? alignment : 0;
  column.width = width;
  column.icon = icon;
  // The last argument is the icon given to the new cell in every existing row.
  return rows_.AddColumn(position, std::move(column), 0);
}

bool ListModel::DeleteColumn(int column) {
  return rows_.DeleteColumn(column);
}

bool ListModel::SetColumnTitle(int column, std::string_view title) {
  return SetColumnField(column, &ListColumn::title, std::string(UpToNul(title)));
}

// --- Rows and cells ---

int ListModel::InsertRow(int position, std::string_view text, int icon, int data, int indent,
                         std::optional<uint32_t> colour) {
  // Taken before the insertion: a returned row number above it means the row was appended.
  const int count_before = RowCount();
  NewRow fields;
  fields.text = text;
  fields.icon = icon;
  fields.data = data;
  fields.indent = indent;
  fields.text_colour = colour.value_or(text_colour_);
  const int row = rows_.InsertRow(position, fields);
  // Row 0 means `rows_` refused the row. Otherwise every tracked row at or after the new one moves
  // down by one; for example, selected row 4 becomes 5 when a row is inserted at 3.
  if (row == 0 || row > count_before) return row;  // appending moves nothing
  for (int& selected : selection_) {
    if (selected >= row) ++selected;
  }
  if (focused_row_ >= row) ++focused_row_;
  if (hot_row_ >= row) ++hot_row_;
  return row;
}

bool ListModel::DeleteRow(int row) {
  if (!rows_.DeleteRow(row)) return false;
  // The deleted row leaves the selection before renumbering, so it cannot turn into the row above
  // it. For example, selection {5, 3, 1} with row 3 deleted becomes {4, 1}.
  std::erase(selection_, row);
  for (int& selected : selection_) {
    if (selected > row) --selected;
  }
  // A focused or hot row that was itself deleted becomes 0.
  focused_row_ = AfterRemoval(focused_row_, row);
  hot_row_ = AfterRemoval(hot_row_, row);
  return true;
}

void ListModel::DeleteAllRows() {
  rows_.Clear();
  selection_.clear();
  // Releases the selection's capacity as well as its entries.
  selection_.shrink_to_fit();
  viewport_ = {};
  focused_row_ = 0;
  hot_row_ = 0;
  hot_column_ = 0;
}

bool ListModel::SetCellText(int row, int column, std::string_view text) {
  return rows_.SetCellText(row, column, text);
}

std::string ListModel::CellText(int row, int column) const {
  return std::string(rows_.CellTextView(row, column));
}

bool ListModel::SetCellIcon(int row, int column, int icon) {
  return rows_.SetCellIcon(row, column, icon);
}

int ListModel::CellIcon(int row, int column) const {
  return rows_.CellIcon(row, column);
}

bool ListModel::IsValidCell(std::optional<int> row, std::optional<int> column) const {
  // A part that is not given counts as valid, so two empty optionals answer true.
  return (!row || rows_.ValidRow(*row)) && (!column || rows_.ValidColumn(*column));
}

// --- Focus and selection ---

void ListModel::MarkRow(ListChange* change, int row) const {
  // Only rows inside the visible range are recorded; changes to rows off screen need no redraw.
  if (change && IsVisible(row)) change->AddRow(row);
}

void ListModel::SelectRow(int row, ListChange* change) {
  // The early return keeps a row from entering `selection_` twice.
  if (rows_.State(row) == kRowSelected) return;
  rows_.SetState(row, kRowSelected);
  selection_.push_back(row);
  MarkRow(change, row);
}

void ListModel::UnselectRow(int row, ListChange* change) {
  if (rows_.State(row) != kRowSelected) return;
  std::erase(selection_, row);
  rows_.SetState(row, kRowNormal);
  MarkRow(change, row);
}

// States are reset only for rows in the selection, so a hot row's state is left alone. The kept
// row stays selected, is not redrawn and becomes the only entry; if it was not selected, the
// selection ends up empty.
void ListModel::ClearSelection(ListChange* change, int keep) {
  bool kept = false;
  for (int row : selection_) {
    if (row == keep) {
      kept = true;
      continue;
    }
    rows_.SetState(row, kRowNormal);
    MarkRow(change, row);
  }
  selection_.clear();
  if (kept) selection_.push_back(keep);
}

int ListModel::FocusedRow(int row, ListChange* change) {
  // Order: the selection is cleared, then the old focused row (whatever its state) is reset to
  // normal, then the new one is selected. An invalid row leaves focus 0 and nothing selected.
  ClearSelection(change);
  if (rows_.ValidRow(focused_row_)) {
    rows_.SetState(focused_row_, kRowNormal);
    MarkRow(change, focused_row_);
  }
  focused_row_ = rows_.ValidRow(row) ? row : 0;
  if (focused_row_ != 0) SelectRow(focused_row_, change);
  return focused_row_;
}

bool ListModel::Select(int row, ListChange* change) {
  // `single_select_` starts at 1, so Select refuses until SingleSelect(0) has been called.
  if (single_select_ || !rows_.ValidRow(row)) return false;
  SelectRow(row, change);
  return true;
}

bool ListModel::SelectAll(ListChange* change) {
  if (single_select_) return false;
  // SelectRow skips rows that are already selected, so they keep their earlier place and only the
  // rest are appended, in ascending order.
  for (int row = 1; row <= RowCount(); ++row)
    SelectRow(row, change);
  return true;
}

bool ListModel::Deselect(int row, ListChange* change) {
  if (!rows_.ValidRow(row)) return false;
  if (IsSelected(row)) {
    UnselectRow(row, change);
  } else if (rows_.State(row) != kRowNormal) {
    rows_.SetState(row, kRowNormal);
    MarkRow(change, row);
  }
  return true;
}

std::optional<int> ListModel::SelectionIndex(int row) const {
  const auto at = std::find(selection_.begin(), selection_.end(), row);
  if (at == selection_.end()) return std::nullopt;
  // The 1-based place in selection order; with selection {7, 2}, row 2 answers 2.
  return static_cast<int>(at - selection_.begin()) + 1;
}

bool ListModel::SetChecked(int row, int value, ListChange* change) {
  if (!rows_.ValidRow(row)) return false;
  const int checked = value != 0 ? 1 : 0;
  // A redraw is recorded only when the stored value actually changes.
  if (rows_.Checked(row) != checked) {
    rows_.SetChecked(row, checked);
    MarkRow(change, row);
  }
  return true;
}

// --- Copying ---

std::string ListModel::CopyText(bool all, int column) const {
  // Column 0 stands for every column; any other invalid column gives "".
  if (column != 0 && !rows_.ValidColumn(column)) return {};
  std::vector<int> rows;
  if (!all) {
    // A sorted copy, so the lines follow row order rather than selection order.
    rows = selection_;
    std::sort(rows.begin(), rows.end());
  }
  const size_t count = all ? static_cast<size_t>(RowCount()) : rows.size();
  // With `all`, index i is row i + 1; otherwise it is the i-th sorted selected row.
  auto row_at = [&](size_t i) { return all ? static_cast<int>(i) + 1 : rows[i]; };
  const int first = column == 0 ? 1 : column;
  const int last = column == 0 ? ColumnCount() : column;
  std::string text;
  for (size_t i = 0; i < count; ++i) {
    // The separator goes between lines, not after the last one. For example, rows holding "a","b"
    // and "c","d" with column 0 give "a\tb\r\nc\td"; no rows give "".
    if (i > 0) text += "\r\n";
    for (int c = first; c <= last; ++c) {
      if (c > first) text += '\t';
      text += rows_.CellTextView(row_at(i), c);
    }
  }
  return text;
}

bool ListModel::IsVisible(int row) const {
  // After DeleteAllRows both bounds are 0, and rows start at 1, so no row is visible.
  return rows_.ValidRow(row) && row >= viewport_.first_visible && row <= viewport_.last_visible;
}

// --- Checks ---

std::string ListModel::CheckInvariants() const {
  // Storage is checked first, so the state reads below work on a consistent grid.
  std::string fault = rows_.CheckStorage();
  if (!fault.empty()) return fault;
  const int count = RowCount();
  // Indexed by row number; slot 0 is unused.
  std::vector<bool> in_selection(static_cast<size_t>(count) + 1);
  for (size_t i = 0; i < selection_.size(); ++i) {
    const int row = selection_[i];
    const std::string entry =
        "selection entry " + std::to_string(i + 1) + " (row " + std::to_string(row) + ")";
    if (!rows_.ValidRow(row)) return entry + " names no row";
    if (in_selection[static_cast<size_t>(row)]) return entry + " is repeated";
    in_selection[static_cast<size_t>(row)] = true;
  }
  for (int row = 1; row <= count; ++row) {
    const int state = rows_.State(row);
    // Both directions are checked: a selected state outside the selection, and a selection entry
    // without that state.
    if ((state == kRowSelected) != in_selection[static_cast<size_t>(row)]) {
      return "row " + std::to_string(row) + " has state " + std::to_string(state) +
             (in_selection[static_cast<size_t>(row)] ? " but is selected" : " but is not selected");
    }
    if (state == kRowHot && row != hot_row_)
      return "row " + std::to_string(row) + " is hot but the hot row is " +
             std::to_string(hot_row_);
  }
  if (focused_row_ != 0 && !rows_.ValidRow(focused_row_))
    return "focused row " + std::to_string(focused_row_) + " of " + std::to_string(count);
  if (hot_row_ != 0 && !rows_.ValidRow(hot_row_))
    return "hot row " + std::to_string(hot_row_) + " of " + std::to_string(count);
  if (viewport_.first_visible > viewport_.last_visible)
    return "first visible row " + std::to_string(viewport_.first_visible) + " after last " +
           std::to_string(viewport_.last_visible);
  return "";
}

}  // namespace lw

/*
 * Stores a list's columns, one record per row and a flat grid of cells, row after row, `rows ×
 * columns` cells long, whose texts live in a TextArena as handles. Column inserts and deletes
 * reshape every row of the grid in place; row inserts and deletes move one block of cells.
 * Releasing or replacing text leaves garbage in the arena, and ReclaimIfWasteful rebuilds the
 * arena once the garbage outweighs the live data. CheckStorage verifies the grid size, the
 * handles, the live byte count and the row states.
 */
#include "ui/text/list_rows.h"

#include <climits>

#include "base/text_search.h"

namespace lw {

namespace {

// The arena is compacted only once at least this much is freed, so small lists never bother.
constexpr size_t kMinGarbageToReclaim = TextArena::kBlockSize;

// 0-based place of a new item among `count`: before `position` when it is 1 … count + 1,
// else at the end.
size_t PlaceOf(int position, size_t count) {
  // With count 3, positions 1 to 4 give places 0 to 3, while 0, -1 or 5 give 3, the end.
  return position >= 1 && static_cast<size_t>(position) <= count + 1
             ? static_cast<size_t>(position - 1)
             : count;
}

}  // namespace

const ListColumn* ListRows::Column(int column) const {
  // Column numbers are 1-based: column 1 is `columns_[0]`.
  return ValidColumn(column) ? &columns_[static_cast<size_t>(column - 1)] : nullptr;
}

ListColumn* ListRows::MutableColumn(int column) {
  return ValidColumn(column) ? &columns_[static_cast<size_t>(column - 1)] : nullptr;
}

int ListRows::AddColumn(int position, ListColumn column, int icon_of_new_cells) {
  const size_t old_count = columns_.size();
  const size_t at = PlaceOf(position, old_count);
  columns_.insert(columns_.begin() + static_cast<ptrdiff_t>(at), std::move(column));
  // Widen every row in place, from the last cell backwards: a cell only ever moves to a higher
  // index, so nothing is overwritten before it is read.
  const size_t count = old_count + 1;
  const size_t rows = rows_.size();
  // The grid grows first, so the back-to-front copy below has room to write.
  cells_.resize(rows * count);
  for (size_t r = rows; r-- > 0;) {
    for (size_t j = count; j-- > 0;) {
      Cell cell;
      // The new cell gets only the icon; its text handle is default, that is empty.
      if (j == at) {
        cell.icon = icon_of_new_cells;
      } else {
        // The read index `r*old_count + j'` never exceeds the write index `r*count + j`. For
        // example, with 2 columns and `at` = 1, row 1 copies old cell 3 to 5 and old cell 2 to 3,
        // and cell 4 is the new one.
        cell = cells_[r * old_count + (j > at ? j - 1 : j)];
      }
      cells_[r * count + j] = cell;
    }
  }
  // Answers the new column's 1-based number.
  return static_cast<int>(at + 1);
}

bool ListRows::DeleteColumn(int column) {
  if (!ValidColumn(column)) return false;
  const size_t old_count = columns_.size();
  const size_t at = static_cast<size_t>(column - 1);
  const size_t count = old_count - 1;
  const size_t rows = rows_.size();
  // Narrow every row in place, from the first cell on: a cell only ever moves to a lower index.
  for (size_t r = 0; r < rows; ++r)
    arena_.Release(cells_[r * old_count + at].text);
  for (size_t r = 0; r < rows; ++r) {
    for (size_t j = 0; j < count; ++j)
      cells_[r * count + j] = cells_[r * old_count + (j >= at ? j + 1 : j)];
  }
  cells_.resize(rows * count);
  columns_.erase(columns_.begin() + static_cast<ptrdiff_t>(at));
  ReclaimIfWasteful();
  return true;
}

int ListRows::InsertRow(int position, const NewRow& row) {
  // No columns means no row; the row count is also held below INT_MAX so row numbers fit an int.
  if (columns_.empty() || rows_.size() >= static_cast<size_t>(INT_MAX)) return 0;
  Row record;
  record.data = row.data;
  record.indent = row.indent;
  record.text_colour = row.text_colour;
  Cell first;
  first.icon = row.icon;
  arena_.Store(row.text, first.text);  // a full arena leaves the cell empty

  const size_t count = columns_.size();
  const size_t at = PlaceOf(position, rows_.size());
  // Appending pushes the row's cells at the end. Otherwise a block of empty cells is inserted at
  // the row's start and its first cell replaced, so only column 1 gets text and an icon.
  if (at == rows_.size()) {
    rows_.push_back(record);
    cells_.push_back(first);
    for (size_t j = 1; j < count; ++j)
      cells_.push_back(Cell{});
  } else {
    rows_.insert(rows_.begin() + static_cast<ptrdiff_t>(at), record);
    auto cells = cells_.insert(cells_.begin() + static_cast<ptrdiff_t>(at * count), count, Cell{});
    *cells = first;
  }
  // Answers the new row's 1-based number.
  return static_cast<int>(at + 1);
}

bool ListRows::DeleteRow(int row) {
  if (!ValidRow(row)) return false;
  const size_t count = columns_.size();
  const auto first = cells_.begin() + static_cast<ptrdiff_t>(CellIndex(row, 1));
  // Each text of the row is released before its cells are erased.
  for (auto cell = first; cell != first + static_cast<ptrdiff_t>(count); ++cell)
    arena_.Release(cell->text);
  cells_.erase(first, first + static_cast<ptrdiff_t>(count));
  rows_.erase(rows_.begin() + (row - 1));
  ReclaimIfWasteful();
  return true;
}

void ListRows::Clear() {
  rows_.clear();
  rows_.shrink_to_fit();
  cells_.clear();
  cells_.shrink_to_fit();
  // The whole arena is cleared at once, so no per-cell release is needed.
  arena_.Clear();
}

bool ListRows::SetCellText(int row, int column, std::string_view text) {
  if (!ValidCell(row, column)) return false;
  const bool stored = arena_.Replace(cells_[CellIndex(row, column)].text, text);
  ReclaimIfWasteful();
  return stored;
}

std::string_view ListRows::CellTextView(int row, int column) const {
  if (!ValidCell(row, column)) return {};
  return arena_.View(cells_[CellIndex(row, column)].text);
}

bool ListRows::SetCellIcon(int row, int column, int icon) {
  if (!ValidCell(row, column)) return false;
  cells_[CellIndex(row, column)].icon = icon;
  return true;
}

int ListRows::CellIcon(int row, int column) const {
  return ValidCell(row, column) ? cells_[CellIndex(row, column)].icon : -1;
}

std::optional<PointF> ListRows::CheckBoxPlace(int row) const {
  // `has_box` is set only by SetCheckBoxPlace, so a row whose box was never drawn has no place.
  if (!ValidRow(row) || !At(row).has_box) return std::nullopt;
  return PointF{At(row).box_x, At(row).box_y};
}

bool ListRows::SetCheckBoxPlace(int row, PointF place) {
  if (!ValidRow(row)) return false;
  Row& r = At(row);
  r.box_x = place.x;
  r.box_y = place.y;
  r.has_box = 1;
  return true;
}

bool ListRows::CellMatches(const Cell& cell, std::string_view text, bool exact) const {
  const std::string_view stored = arena_.View(cell.text);
  return exact ? stored == text : FindText(stored, text, 1, true) != 0;
}

int ListRows::FindRow(std::string_view text, int first, bool exact, int column) const {
  // Column -1 searches every column of each row; any other invalid column finds nothing. The
  // search starts at `first` (below 1 counts as 1) and answers the first match, or 0.
  if (column != -1 && !ValidColumn(column)) return 0;
  text = UpToNul(text);
  const size_t count = columns_.size();
  for (int row = first < 1 ? 1 : first; row <= RowCount(); ++row) {
    if (column != -1) {
      if (CellMatches(cells_[CellIndex(row, column)], text, exact)) return row;
      continue;
    }
    for (size_t j = 0; j < count; ++j) {
      if (CellMatches(cells_[CellIndex(row, 1) + j], text, exact)) return row;
    }
  }
  return 0;
}

int ListRows::FindRowByData(int value, int first) const {
  for (int row = first < 1 ? 1 : first; row <= RowCount(); ++row) {
    if (At(row).data == value) return row;
  }
  return 0;
}

void ListRows::ReclaimIfWasteful() {
  const size_t garbage = arena_.GarbageBytes();
  // Example: with 1000 live bytes and 100 cells, compaction waits for at least max(kBlockSize,
  // 1400) garbage bytes.
  if (garbage < kMinGarbageToReclaim) return;
  // Compacting costs the live bytes plus a little per cell; waiting until at least that much
  // is freed keeps the cost per freed byte constant.
  if (garbage < arena_.LiveBytes() + 4 * cells_.size()) return;
  TextArena fresh;
  // Each live text is copied into the new arena and its handle rewritten in place; freed bytes are
  // not copied.
  for (Cell& cell : cells_)
    fresh.Store(arena_.View(cell.text), cell.text);
  arena_ = std::move(fresh);
}

std::string ListRows::CheckStorage() const {
  // Column count times row count must equal the grid size.
  if (cells_.size() != rows_.size() * columns_.size()) {
    return "cells " + std::to_string(cells_.size()) + " for " + std::to_string(rows_.size()) +
           " rows of " + std::to_string(columns_.size()) + " columns";
  }
  size_t live = 0;
  for (size_t i = 0; i < cells_.size(); ++i) {
    if (!arena_.Holds(cells_[i].text)) return "cell " + std::to_string(i) + " outside the arena";
    live += cells_[i].text.length;
  }
  // The cells' text lengths must add up to the arena's own live byte count.
  if (live != arena_.LiveBytes()) {
    return "cells hold " + std::to_string(live) + " bytes, the arena counts " +
           std::to_string(arena_.LiveBytes());
  }
  for (int row = 1; row <= RowCount(); ++row) {
    const Row& r = At(row);
    // Each row state must be normal, hot or selected, and `checked` at most 1.
    if (r.state != kRowNormal && r.state != kRowHot && r.state != kRowSelected)
      return "row " + std::to_string(row) + " has state " + std::to_string(r.state);
    if (r.checked > 1)
      return "row " + std::to_string(row) + " has checked " + std::to_string(r.checked);
  }
  return "";
}

}  // namespace lw

// The rows and columns of a list view: what a list holds, without selection or drawing.
//
// Rows and columns are numbered from 1. Every row has one cell per column: a text (GBK, copied
// in and out) and an image index. Storage stays compact and flat at any length:
//   - row records are 24 bytes and cells 12 bytes, each kept in blocks that never move, so
//     appending a row costs the same at row 10 and at row 10^6;
//   - cell texts live in one arena per list; space freed by overwritten cells and deleted rows
//     is reclaimed by compacting the arena once the freed bytes outweigh the live ones.
// Inserting before a row and deleting a row move the records after it.
//
// Not thread-safe: one thread at a time.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/core/gfx/geometry.h"
#include "ui/text/text_arena.h"

namespace lw {

// Row states.
inline constexpr int kRowNormal = 0;
inline constexpr int kRowHot = 1;
inline constexpr int kRowSelected = 4;

struct ListColumn {
  std::string title;
  int alignment = 0;  // 0 near, 1 centre, 2 far
  int width = 50;
  int icon = -1;  // header image index; -1 = none
};

// What a new row starts with besides its first cell.
struct NewRow {
  std::string_view text;
  int icon = -1;
  int data = 0;
  int indent = 0;
  uint32_t text_colour = 0;
};

class ListRows {
 public:
  // --- Columns ---
  int ColumnCount() const { return static_cast<int>(columns_.size()); }
  bool ValidColumn(int column) const { return column >= 1 && column <= ColumnCount(); }
  // Null for an invalid column.
  const ListColumn* Column(int column) const;
  ListColumn* MutableColumn(int column);
  // Inserts before `position` (1 … count + 1), else appends; every row gets an empty cell with
  // image index `icon_of_new_cells` there. Answers the new column's number.
  int AddColumn(int position, ListColumn column, int icon_of_new_cells);
  bool DeleteColumn(int column);

  // --- Rows ---
  int RowCount() const { return static_cast<int>(rows_.size()); }
  bool ValidRow(int row) const { return row >= 1 && row <= RowCount(); }
  // Inserts before `position` (1 … count + 1), else appends. Answers the new row's number, or 0
  // without columns (or when no row number is left).
  int InsertRow(int position, const NewRow& row);
  bool DeleteRow(int row);
  void Clear();

  // --- Cells ---
  // False for an invalid cell. A text is kept up to its first NUL.
  bool SetCellText(int row, int column, std::string_view text);
  // The stored text; "" for an invalid cell. Valid until the next change of the rows.
  std::string_view CellTextView(int row, int column) const;
  bool SetCellIcon(int row, int column, int icon);
  // -1 for an invalid cell.
  int CellIcon(int row, int column) const;

  // --- Row fields (0 for an invalid row; setters answer false) ---
  int State(int row) const { return Field(row, &Row::state); }
  bool SetState(int row, int state) { return SetField(row, &Row::state, state); }
  int Data(int row) const { return Field(row, &Row::data); }
  bool SetData(int row, int data) { return SetField(row, &Row::data, data); }
  int Indent(int row) const { return Field(row, &Row::indent); }
  bool SetIndent(int row, int indent) { return SetField(row, &Row::indent, indent); }
  uint32_t TextColour(int row) const { return Field(row, &Row::text_colour); }
  bool SetTextColour(int row, uint32_t colour) { return SetField(row, &Row::text_colour, colour); }
  int Checked(int row) const { return Field(row, &Row::checked); }
  bool SetChecked(int row, int checked) { return SetField(row, &Row::checked, checked != 0); }
  // Where the row's check box was last drawn (host-window pixels, without the horizontal
  // offset); none before it is drawn.
  std::optional<PointF> CheckBoxPlace(int row) const;
  bool SetCheckBoxPlace(int row, PointF place);

  // --- Searching ---
  // The first row at or after `first` (values below 1 count as 1) whose cell in `column`
  // (-1 = any column) equals `text` byte for byte, or with `exact` false contains it ignoring
  // the case of ASCII letters. 0 when there is none or the column is invalid.
  int FindRow(std::string_view text, int first, bool exact, int column) const;
  int FindRowByData(int value, int first) const;

  // --- Storage figures and checks ---
  // Bytes of the live cell texts, and of the text blocks holding them.
  size_t TextBytes() const { return arena_.LiveBytes(); }
  size_t TextBlockBytes() const { return arena_.ReservedBytes(); }
  size_t GarbageBytes() const { return arena_.GarbageBytes(); }
  // "" when every row has one cell per column, every cell text lies in the arena and the arena's
  // count of live bytes matches the cells; otherwise what is wrong.
  std::string CheckStorage() const;

 private:
  struct Row {
    int32_t data = 0;
    int32_t indent = 0;
    uint32_t text_colour = 0;
    float box_x = 0;
    float box_y = 0;
    uint8_t state = 0;
    uint8_t checked = 0;
    uint8_t has_box = 0;
  };
  struct Cell {
    TextArena::Ref text;
    int32_t icon = -1;
  };
  static_assert(sizeof(Row) <= 24 && sizeof(Cell) == 12);

  template <class T>
  T Field(int row, T Row::*field) const {
    return ValidRow(row) ? At(row).*field : T{};
  }
  template <class T, class V>
  bool SetField(int row, T Row::*field, V value) {
    if (!ValidRow(row)) return false;
    At(row).*field = static_cast<T>(value);
    return true;
  }
  Row& At(int row) { return rows_[static_cast<size_t>(row - 1)]; }
  const Row& At(int row) const { return rows_[static_cast<size_t>(row - 1)]; }
  size_t CellIndex(int row, int column) const {
    return static_cast<size_t>(row - 1) * columns_.size() + static_cast<size_t>(column - 1);
  }
  bool ValidCell(int row, int column) const { return ValidRow(row) && ValidColumn(column); }
  bool CellMatches(const Cell& cell, std::string_view text, bool exact) const;
  // Copies the live texts into a fresh arena once the freed space outweighs them.
  void ReclaimIfWasteful();

  std::vector<ListColumn> columns_;
  std::deque<Row> rows_;
  // Row r's cells are [(r - 1) × columns, r × columns).
  std::deque<Cell> cells_;
  TextArena arena_;
};

}  // namespace lw

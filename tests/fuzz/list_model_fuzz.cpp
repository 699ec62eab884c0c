// Drives a list model with random sequences of operations and input events and checks its
// invariants after every step. Cell texts and searches are also checked against a plain copy
// of the texts kept beside the model.
//
// Input: a sequence of steps, each an operation byte followed by its argument bytes in the order
// they are listed in the code (read into locals, never as function arguments, whose order of
// evaluation the language leaves open); missing bytes read as 0.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/text_search.h"
#include "ui/text/list_model.h"

namespace {

using lw::ListButton;
using lw::ListChange;
using lw::ListKeys;
using lw::ListModel;
using lw::ListRoutineCall;

// Caps the rows: the one-row insert is skipped and the batch insert stops once the model holds
// this many, which keeps each step's full checks cheap.
constexpr int kMaxRows = 200;
// Column adds are skipped at this many, so every row's cell vector stays short.
constexpr int kMaxColumns = 6;

// Reads the fuzz input front to back; past its end every read answers 0, so a short input still
// runs, and the step loop ends only when every byte is used.
class Input {
 public:
  Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool Done() const { return at_ >= size_; }
  uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  // A number in [low, high].
  int Pick(int low, int high) {
    // With a span over 256 a second byte supplies the high bits; otherwise one byte is taken mod
    // the span. Example: Pick(-1, 5) has span 7, and byte 200 gives -1 + 200 % 7 = 3.
    const int span = high - low + 1;
    int raw = Byte();
    if (span > 256) raw |= Byte() << 8;
    return low + raw % span;
  }
  // Only the low bit counts, so each byte value gives even odds.
  bool Bit() { return Byte() & 1; }
  // A short text of any bytes, NULs and GBK lead bytes included; sometimes a long one.
  std::string Text() {
    const uint8_t kind = Byte();
    // Kinds 250 to 255 give one repeated letter of length next-byte times 300 plus 1: kind 250
    // with a next byte of 2 gives 601 copies of 'q'. Other kinds give kind % 12 bytes, 0 to 11.
    if (kind >= 250) return std::string(static_cast<size_t>(Byte()) * 300 + 1, 'a' + kind % 26);
    std::string text;
    for (int i = kind % 12; i > 0; --i)
      text.push_back(static_cast<char>(Byte()));
    return text;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

// Aborts rather than returning, so the fuzzer records the input as a crash; the step tells how far
// the sequence got.
[[noreturn]] void Fail(const std::string& what, int step) {
  std::fprintf(stderr, "list model fault after step %d: %s\n", step, what.c_str());
  std::abort();
}

// Every text the shadow stores or searches for goes through this helper, so the shadow and the
// model are compared on the same cut text.
std::string UpToNul(const std::string& text) {
  return std::string(lw::UpToNul(text));
}

// The texts the model must hold: rows of cells.
struct Shadow {
  std::vector<std::vector<std::string>> rows;
  int columns = 0;

  void Insert(int position, const std::string& first) {
    // With no columns the model answers 0 from InsertRow and the shadow adds no row either.
    if (columns == 0) return;
    std::vector<std::string> row(static_cast<size_t>(columns));
    row[0] = UpToNul(first);
    const int count = static_cast<int>(rows.size());
    // A position outside 1..count+1 appends. Example: with 3 rows, positions -1, 0, 5 and 6 go to
    // the end, while position 2 goes before the old second row.
    const int at = position >= 1 && position <= count + 1 ? position - 1 : count;
    rows.insert(rows.begin() + at, std::move(row));
  }
  void AddColumn(int position) {
    // Same placement rule as rows; each existing row gets an empty cell at that place.
    const int at = position >= 1 && position <= columns + 1 ? position - 1 : columns;
    for (auto& row : rows)
      row.insert(row.begin() + at, "");
    ++columns;
  }
  // The column is 1-based and is only passed after the model's DeleteColumn succeeded, so it is in
  // range.
  void DeleteColumn(int column) {
    for (auto& row : rows)
      row.erase(row.begin() + column - 1);
    --columns;
  }
  int Find(const std::string& text, int first, bool exact, int column) const {
    // -1 searches every column; any other column outside 1..columns finds nothing.
    if (column != -1 && (column < 1 || column > columns)) return 0;
    const std::string wanted = UpToNul(text);
    // Scans from `first`, raised to 1 when lower, and answers the first row with a hit in any
    // searched cell, or 0.
    for (int r = first < 1 ? 1 : first; r <= static_cast<int>(rows.size()); ++r) {
      for (int c = 1; c <= columns; ++c) {
        if (column != -1 && c != column) continue;
        const std::string& cell = rows[static_cast<size_t>(r - 1)][static_cast<size_t>(c - 1)];
        if (exact ? cell == wanted : lw::FindText(cell, wanted, 1, true) != 0) return r;
      }
    }
    return 0;
  }
};

void CompareTexts(const ListModel& list, const Shadow& shadow, int step) {
  // Counts first, so the cell loop below never indexes past the shadow.
  if (list.RowCount() != static_cast<int>(shadow.rows.size()) ||
      list.ColumnCount() != shadow.columns)
    Fail("rows or columns differ from the shadow", step);
  for (int r = 1; r <= list.RowCount(); ++r) {
    for (int c = 1; c <= shadow.columns; ++c) {
      if (list.Rows().CellTextView(r, c) !=
          shadow.rows[static_cast<size_t>(r - 1)][static_cast<size_t>(c - 1)])
        Fail("cell " + std::to_string(r) + ", " + std::to_string(c) + " differs", step);
    }
  }
}

// What a copy of the selected rows (every row with `all`) must give: the rows in row order, the
// cell of `column` or every cell joined by TAB, CR LF between the lines.
std::string ShadowCopy(const ListModel& list, const Shadow& shadow, bool all, int column) {
  // Column 0 means every cell of a row; a column out of range gives an empty text. Example:
  // selected rows 1 and 3 with cells a,b and c,d give "a\tb\r\nc\td".
  if (column != 0 && (column < 1 || column > shadow.columns)) return {};
  std::string text;
  bool first_line = true;
  for (int r = 1; r <= static_cast<int>(shadow.rows.size()); ++r) {
    if (!all && !list.IsSelected(r)) continue;
    if (!first_line) text += "\r\n";
    first_line = false;
    const auto& row = shadow.rows[static_cast<size_t>(r - 1)];
    for (int c = column == 0 ? 1 : column; c <= (column == 0 ? shadow.columns : column); ++c) {
      if (c > (column == 0 ? 1 : column)) text += '\t';
      text += row[static_cast<size_t>(c - 1)];
    }
  }
  return text;
}

void CheckChange(const ListModel& list, const ListChange& change, int step) {
  // A change either redraws every row or lists rows, never both; the listed rows are capped,
  // visible and each named once.
  if (change.all_rows && !change.rows.empty()) Fail("rows listed beside all rows", step);
  if (change.rows.size() > ListChange::kMaxRows) Fail("too many rows to redraw", step);
  for (size_t i = 0; i < change.rows.size(); ++i) {
    if (!list.IsVisible(change.rows[i])) Fail("an invisible row to redraw", step);
    for (size_t j = 0; j < i; ++j) {
      if (change.rows[j] == change.rows[i]) Fail("a row to redraw twice", step);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in(data, size);
  ListModel list;
  Shadow shadow;
  // What a routine raised by a press does to the list: 0 nothing, 1 delete the row, 2 delete
  // every row.
  int routine_action = 0;
  // Runs inside Press, Release or MouseMove and changes the list from within that call; the shadow
  // follows only when the model's DeleteRow succeeded.
  const auto sink = [&](const ListRoutineCall& call) {
    if (routine_action == 1 && list.DeleteRow(call.row))
      shadow.rows.erase(shadow.rows.begin() + call.row - 1);
    if (routine_action == 2) {
      list.DeleteAllRows();
      shadow.rows.clear();
    }
  };

  // `count` is taken before the operation, so row picks are based on the rows held when the step
  // began.
  for (int step = 1; !in.Done(); ++step) {
    const int count = list.RowCount();
    // Answers -1 to count+2, so rows 0, -1 and two past the end are tried as well as real ones.
    const auto any_row = [&] { return in.Pick(-1, count + 2); };
    ListChange change;
    switch (in.Byte() % 20) {
      case 0: {  // insert one row
        if (count >= kMaxRows) break;
        const int position = any_row();
        const std::string text = in.Text();
        const int icon = in.Pick(-1, 3);
        const int data = in.Byte();
        const int row = list.InsertRow(position, text, icon, data);
        shadow.Insert(position, text);
        // InsertRow must answer 0 exactly when there are no columns.
        if ((row == 0) != (shadow.columns == 0))
          Fail("InsertRow answered " + std::to_string(row), step);
        break;
      }
      case 1:  // append several rows the way the harvest does
        for (int i = in.Pick(1, 32); i > 0 && list.RowCount() < kMaxRows; --i) {
          const int row = list.InsertRow();
          // Position 0 appends; the first cell is then set to the row number when the model
          // accepts it.
          shadow.Insert(0, "");
          if (row != 0 && list.SetCellText(row, 1, std::to_string(row)))
            shadow.rows.back()[0] = std::to_string(row);
        }
        break;
      case 2: {
        const int row = any_row();
        if (list.DeleteRow(row)) shadow.rows.erase(shadow.rows.begin() + row - 1);
        break;
      }
      case 3:
        // Only bytes below 32, one in eight, clear the list, so rows build up over a run.
        if (in.Byte() < 32) {
          list.DeleteAllRows();
          shadow.rows.clear();
        }
        break;
      case 4:
        if (in.Byte() < 16) {
          list.SelectAll(&change);
          // With multi-select, SelectAll must select every row held at the start of the step.
          if (!list.SingleSelect() && list.SelectionCount() != count)
            Fail("SelectAll left rows out", step);
        } else {
          list.Select(any_row(), &change);
        }
        break;
      case 5:
        list.Deselect(any_row(), &change);
        break;
      case 6: {
        const int row = any_row();
        // FocusedRow must answer the row when it is valid and 0 otherwise.
        if (list.FocusedRow(row, &change) != (list.Rows().ValidRow(row) ? row : 0))
          Fail("FocusedRow answered another row", step);
        break;
      }
      case 7: {
        if (shadow.columns >= kMaxColumns) break;
        const int position = in.Pick(-1, shadow.columns + 2);
        const std::string title = in.Text();
        const int width = in.Pick(-5, 300);
        const int alignment = in.Pick(0, 2);
        list.AddColumn(position, title, width, alignment);
        shadow.AddColumn(position);
        break;
      }
      case 8: {
        const int column = in.Pick(0, shadow.columns + 1);
        if (list.DeleteColumn(column)) shadow.DeleteColumn(column);
        break;
      }
      case 9:
      case 10: {  // a press, sometimes on the row's check box
        const int row = any_row();
        lw::PointF point{static_cast<float>(in.Pick(0, 60)), static_cast<float>(in.Pick(0, 60))};
        const uint8_t how = in.Byte();
        // Six picks in eight leave the routine inert; the rest delete the pressed row or every
        // row.
        routine_action = in.Pick(0, 7) < 6 ? 0 : in.Pick(1, 2);
        change = list.Press(row, point, how & 1 ? ListButton::kRight : ListButton::kLeft,
                            ListKeys{(how & 2) != 0, (how & 4) != 0}, sink);
        // Reset so the sink passed by Release and MouseMove does nothing unless its own step sets
        // it.
        routine_action = 0;
        break;
      }
      case 11: {
        const int row = any_row();
        list.Release(row, in.Bit() ? ListButton::kRight : ListButton::kLeft, sink);
        break;
      }
      case 12: {
        // Only one pick in eight makes the hover routine delete the row.
        routine_action = in.Pick(0, 7) < 7 ? 0 : 1;
        const int row = any_row();
        const int column = in.Pick(0, shadow.columns + 1);
        change = list.MouseMove(row, column, sink);
        routine_action = 0;
        break;
      }
      case 13:
        change = list.MouseLeave();
        break;
      case 14: {
        const uint8_t which = in.Byte();
        const int value = in.Bit();
        if (which % 3 == 0) list.SingleSelect(value);
        if (which % 3 == 1) list.HotTracking(value);
        if (which % 3 == 2) list.CheckBoxes(value);
        break;
      }
      case 15: {
        const int row = any_row();
        const int column = in.Pick(0, shadow.columns + 1);
        const std::string text = in.Text();
        if (list.SetCellText(row, column, text))
          shadow.rows[static_cast<size_t>(row - 1)][static_cast<size_t>(column - 1)] =
              UpToNul(text);
        break;
      }
      case 16: {
        const int row = any_row();
        const lw::PointF place{static_cast<float>(in.Pick(0, 50)),
                               static_cast<float>(in.Pick(0, 50))};
        list.SetCheckBoxPlace(row, place);
        break;
      }
      case 17: {
        lw::ListViewport& view = list.Viewport();
        // The viewport is written directly and may lie past the last row; the horizontal offset is
        // 0 or less.
        view.first_visible = in.Pick(0, count + 1);
        view.last_visible = view.first_visible + in.Pick(0, 40);
        view.horizontal_offset = -in.Pick(0, 40);
        break;
      }
      case 18: {
        const int row = any_row();
        // Passes 0, 1 or 2, so a state value beyond the two plain ones is tried.
        list.SetChecked(row, in.Pick(0, 2), &change);
        break;
      }
      case 19: {  // a search, against the plain copy
        std::string text = in.Text();
        // Half the time the search text is taken from an existing cell so the search is likely to
        // find a row.
        if (in.Bit() && count > 0 && shadow.columns > 0) {
          const auto& row = shadow.rows[static_cast<size_t>(in.Pick(0, count - 1))];
          text = row[static_cast<size_t>(in.Pick(0, shadow.columns - 1))];
        }
        const int first = any_row();
        const bool exact = in.Bit();
        const int column = in.Pick(-1, shadow.columns + 1);
        if (list.FindRow(text, first, exact, column) != shadow.Find(text, first, exact, column))
          Fail("FindRow differs from a plain search", step);
        break;
      }
    }
    // After every step: the change's redraw rules, then the model's own invariants.
    CheckChange(list, change, step);
    const std::string fault = list.CheckInvariants();
    if (!fault.empty()) Fail(fault, step);
    // Every 16th step compares all cells and a copy; every 32nd copies all rows rather than the
    // selection. The column cycles through 0..columns+1: at step 48 with 2 columns, 48 / 16 % 4 =
    // 3, out of range, so both copies must be empty.
    if (step % 16 == 0) {
      CompareTexts(list, shadow, step);
      const bool all = step % 32 == 0;
      const int column = (step / 16) % (shadow.columns + 2);
      if (list.CopyText(all, column) != ShadowCopy(list, shadow, all, column))
        Fail("a copy differs from the rows", step);
    }
  }
  // A final full comparison, reported as step -1.
  CompareTexts(list, shadow, -1);
  return 0;
}

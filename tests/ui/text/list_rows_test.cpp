/*
 * Tests ListRows, the cell storage beneath the list model, together with TextArena, the block
 * store that holds the cell texts. TextArena hands out Refs, each an address and a length. Replace
 * overwrites a text in place when the new one fits and stores it anew otherwise, counting the
 * bytes it gives up as garbage. ListRows keeps every cell text in such a store, and the tests
 * check that overwritten or deleted texts give their blocks back. The tests also cover cell
 * contents after rows and columns are inserted and deleted, and FindRow's search rules;
 * CheckStorage must return "" after each change.
 */
#include "ui/text/list_rows.h"

#include <gtest/gtest.h>

#include <string>

#include "base/codepage.h"
#include "ui/text/text_arena.h"

namespace lw {
namespace {

std::string Cell(int row, int column) {
  // Each cell gets a text unique to its row and column, so a cell that has moved can be traced
  // back to where it started.
  return "r" + std::to_string(row) + "c" + std::to_string(column);
}

// Rows 1 … rows of `columns` columns; cell (r, c) holds "r<r>c<c>" and image index r × 10 + c.
ListRows MakeRows(int rows, int columns) {
  ListRows list;
  for (int c = 1; c <= columns; ++c)
    list.AddColumn(0, ListColumn{}, 0);
  for (int r = 1; r <= rows; ++r) {
    list.InsertRow(0, NewRow{});
    for (int c = 1; c <= columns; ++c) {
      list.SetCellText(r, c, Cell(r, c));
      list.SetCellIcon(r, c, r * 10 + c);
    }
  }
  return list;
}

TEST(TextArena, KeepsEveryTextWhereItWasStored) {
  TextArena arena;
  std::vector<TextArena::Ref> refs;
  std::vector<std::string> texts;
  // Enough texts to fill several blocks, and some longer than a block among them.
  for (int i = 0; i < 20000; ++i) {
    // Every 5000th text is two blocks plus 7 bytes long, so four texts overflow a single block.
    std::string text = i % 5000 == 4999 ? std::string(TextArena::kBlockSize * 2 + 7, 'x')
                                        : "word " + std::to_string(i);
    TextArena::Ref ref;
    ASSERT_TRUE(arena.Store(text, ref));
    refs.push_back(ref);
    texts.push_back(std::move(text));
  }
  size_t bytes = 0;
  for (size_t i = 0; i < refs.size(); ++i) {
    // The earlier Refs must still read their texts back after later blocks were added.
    ASSERT_EQ(arena.View(refs[i]), texts[i]) << i;
    ASSERT_TRUE(arena.Holds(refs[i])) << i;
    bytes += texts[i].size();
  }
  EXPECT_EQ(arena.LiveBytes(), bytes);
  // Nothing was replaced, so the live bytes are just the sum of the stored lengths and there is no
  // garbage.
  EXPECT_EQ(arena.GarbageBytes(), 0u);
}

TEST(TextArena, EmptyTextsAndNulsOccupyNothing) {
  TextArena arena;
  TextArena::Ref ref{5, 5};
  // Storing "" overwrites the old {5, 5} Ref with {0, 0}.
  EXPECT_TRUE(arena.Store("", ref));
  EXPECT_EQ(ref.address, 0u);
  EXPECT_EQ(ref.length, 0u);
  // Only the bytes before the NUL are kept: 2 live bytes, inside one reserved block.
  EXPECT_TRUE(arena.Store(std::string_view("ab\0cd", 5), ref));
  EXPECT_EQ(arena.View(ref), "ab");
  EXPECT_EQ(arena.LiveBytes(), 2u);
  EXPECT_EQ(arena.ReservedBytes(), TextArena::kBlockSize);
}

TEST(TextArena, ReplacingCountsWhatItGivesUp) {
  TextArena arena;
  TextArena::Ref ref;
  arena.Store("abcdef", ref);
  const uint32_t address = ref.address;
  // "xyz" fits in the 6-byte slot, so it is written in place. This leaves 3 live bytes, and the 3
  // unused bytes count as garbage.
  EXPECT_TRUE(arena.Replace(ref, "xyz"));  // fits: in place
  EXPECT_EQ(ref.address, address);
  EXPECT_EQ(arena.View(ref), "xyz");
  EXPECT_EQ(arena.LiveBytes(), 3u);
  EXPECT_EQ(arena.GarbageBytes(), 3u);
  // Eleven bytes do not fit in the 6-byte slot, so the text moves. The whole old slot becomes
  // garbage: 6, not 3 + 6.
  EXPECT_TRUE(arena.Replace(ref, "longer text"));  // does not fit: stored anew
  EXPECT_NE(ref.address, address);
  EXPECT_EQ(arena.View(ref), "longer text");
  EXPECT_EQ(arena.LiveBytes(), 11u);
  EXPECT_EQ(arena.GarbageBytes(), 6u);
  // Emptying the text gives up its 11 bytes: 6 + 11 = 17 bytes of garbage and nothing live.
  EXPECT_TRUE(arena.Replace(ref, ""));
  EXPECT_EQ(arena.View(ref), "");
  EXPECT_EQ(arena.LiveBytes(), 0u);
  EXPECT_EQ(arena.GarbageBytes(), 17u);
}

TEST(TextArena, ReplacingWithItsOwnTailWorks) {
  TextArena arena;
  TextArena::Ref ref;
  arena.Store("abcdef", ref);
  const std::string_view tail = arena.View(ref).substr(2);
  // The source bytes lie inside the very slot being overwritten, so the in-place copy has to cope
  // with that overlap.
  EXPECT_TRUE(arena.Replace(ref, tail));
  EXPECT_EQ(arena.View(ref), "cdef");
}

TEST(ListRows, InsertingMovesTheLaterRowsWithTheirCells) {
  ListRows list = MakeRows(4, 3);
  struct Case {
    int position;
    int expected;
  };
  // 0, negative and beyond the end append; 1 … count + 1 insert before.
  const Case cases[] = {{0, 5}, {-3, 6}, {99, 7}, {8, 8}, {1, 1}, {3, 3}};
  for (const Case& c : cases) {
    const std::string text = "new at " + std::to_string(c.position);
    // NewRow{text, 7} sets column 1's text and image, and leaves the other cells empty with image
    // -1.
    EXPECT_EQ(list.InsertRow(c.position, NewRow{text, 7}), c.expected) << c.position;
    EXPECT_EQ(list.CellTextView(c.expected, 1), text);
    EXPECT_EQ(list.CellTextView(c.expected, 2), "");
    EXPECT_EQ(list.CellIcon(c.expected, 1), 7);
    EXPECT_EQ(list.CellIcon(c.expected, 3), -1);
  }
  // The original rows now sit at 2, 4, 5, 6 (two rows went before them).
  const int original[] = {2, 4, 5, 6};
  for (int r = 1; r <= 4; ++r) {
    for (int c = 1; c <= 3; ++c) {
      EXPECT_EQ(list.CellTextView(original[r - 1], c), Cell(r, c));
      EXPECT_EQ(list.CellIcon(original[r - 1], c), r * 10 + c);
    }
  }
  EXPECT_EQ(list.CheckStorage(), "");
}

TEST(ListRows, AddingAndDeletingColumnsKeepsEveryOtherCell) {
  struct Case {
    int position;
    int new_column;
  };
  // Positions 1, 2 and 4 put the column there, 4 being one past the last. Positions 0 and 9 append
  // as column 4.
  const Case cases[] = {{1, 1}, {2, 2}, {4, 4}, {0, 4}, {9, 4}};
  for (const Case& c : cases) {
    ListRows list = MakeRows(50, 3);
    ASSERT_EQ(list.AddColumn(c.position, ListColumn{"added"}, 0), c.new_column);
    ASSERT_EQ(list.ColumnCount(), 4);
    EXPECT_EQ(list.Column(c.new_column)->title, "added");
    for (int r = 1; r <= 50; ++r) {
      EXPECT_EQ(list.CellTextView(r, c.new_column), "");
      EXPECT_EQ(list.CellIcon(r, c.new_column), 0);
      for (int old = 1; old <= 3; ++old) {
        // Old columns at or after the new one shift right by one, for example old column 2 becomes
        // 3 when the new column is 2.
        const int now = old >= c.new_column ? old + 1 : old;
        ASSERT_EQ(list.CellTextView(r, now), Cell(r, old)) << "position " << c.position;
        ASSERT_EQ(list.CellIcon(r, now), r * 10 + old);
      }
    }
    EXPECT_EQ(list.CheckStorage(), "");
    ASSERT_TRUE(list.DeleteColumn(c.new_column));
    for (int r = 1; r <= 50; ++r) {
      for (int col = 1; col <= 3; ++col)
        ASSERT_EQ(list.CellTextView(r, col), Cell(r, col));
    }
    EXPECT_EQ(list.CheckStorage(), "");
  }
}

TEST(ListRows, RowsOutliveTheirLastColumn) {
  ListRows list = MakeRows(3, 1);
  // Deleting the only column keeps the three rows.
  EXPECT_TRUE(list.DeleteColumn(1));
  EXPECT_EQ(list.RowCount(), 3);
  // With no column, InsertRow answers 0 and adds no row.
  EXPECT_EQ(list.InsertRow(0, NewRow{}), 0);  // no column, no row
  EXPECT_EQ(list.CheckStorage(), "");
  EXPECT_EQ(list.AddColumn(0, ListColumn{}, 0), 1);
  EXPECT_EQ(list.CellTextView(3, 1), "");
  // The deleted column's texts were released, so a new column leaves no text bytes at all.
  EXPECT_EQ(list.TextBytes(), 0u);
  EXPECT_EQ(list.CheckStorage(), "");
}

TEST(ListRows, InvalidCellsAnswerNothing) {
  ListRows list = MakeRows(2, 2);
  // These pairs are row 0, row 3 past two rows, column 0, column 3 past two columns, and both
  // coordinates negative.
  const std::pair<int, int> invalid[] = {{0, 1}, {3, 1}, {1, 0}, {1, 3}, {-1, -1}};
  for (auto [row, column] : invalid) {
    EXPECT_FALSE(list.SetCellText(row, column, "x"));
    EXPECT_EQ(list.CellTextView(row, column), "");
    EXPECT_FALSE(list.SetCellIcon(row, column, 3));
    EXPECT_EQ(list.CellIcon(row, column), -1);
  }
  EXPECT_FALSE(list.SetState(3, kRowSelected));
  EXPECT_EQ(list.Data(0), 0);
  // A row's check box place is empty until one is set.
  EXPECT_FALSE(list.CheckBoxPlace(1));  // not drawn yet
  EXPECT_TRUE(list.SetCheckBoxPlace(1, {4, 5}));
  EXPECT_EQ(list.CheckBoxPlace(1), (PointF{4, 5}));
}

// Overwriting cells for a long time must not grow the text store without bound.
TEST(ListRows, OverwrittenTextsAreReclaimed) {
  ListRows list = MakeRows(2000, 2);
  for (int i = 0; i < 200000; ++i) {
    // Rows are cycled 1 … 2000, writing lengths 0 … 36 with a letter that changes each time.
    const int row = i % 2000 + 1;
    // Growing and shrinking texts, so both the in-place and the moving replacement happen.
    list.SetCellText(row, 2, std::string(static_cast<size_t>(i % 37), 'a' + i % 26));
  }
  for (int r = 1; r <= 2000; ++r) {
    // The last pass runs from i = 198000 to 199999, so row r was last written at i = 198000 + r -
    // 1.
    const int last = 198000 + r - 1;
    ASSERT_EQ(list.CellTextView(r, 2),
              std::string(static_cast<size_t>(last % 37), 'a' + last % 26));
    ASSERT_EQ(list.CellTextView(r, 1), Cell(r, 1));
  }
  // Live texts are about 50 KB; 200 000 overwrites freed several megabytes.
  EXPECT_LT(list.TextBlockBytes(), 8 * TextArena::kBlockSize);
  EXPECT_EQ(list.CheckStorage(), "");
}

TEST(ListRows, DeletedRowsGiveTheirTextsBack) {
  ListRows list;
  list.AddColumn(0, ListColumn{}, 0);
  const std::string long_text(200, 'w');
  // Five thousand rows of 200 bytes each, appended, which needs at least 1 000 000 bytes of
  // blocks.
  for (int r = 1; r <= 5000; ++r)
    list.InsertRow(0, NewRow{long_text});
  const size_t full = list.TextBlockBytes();
  EXPECT_GE(full, 5000u * 200u);
  while (list.RowCount() > 10)
    list.DeleteRow(list.RowCount() / 2 + 1);
  EXPECT_LT(list.TextBlockBytes(), full / 4);
  EXPECT_EQ(list.TextBytes(), 10u * 200u);
  for (int r = 1; r <= 10; ++r)
    EXPECT_EQ(list.CellTextView(r, 1), long_text);
  EXPECT_EQ(list.CheckStorage(), "");
}

// first is the row to start from, exact chooses whole-text or contained matching, column -1
// searches every column, and expected is the matching row, or 0 for none.
struct FindCase {
  std::string text;
  int first;
  bool exact;
  int column;
  int expected;
};

TEST(ListRows, FindRow) {
  ListRows list;
  list.AddColumn(0, ListColumn{}, 0);
  list.AddColumn(0, ListColumn{}, 0);
  const std::string trail_a = "\x81\x41";  // a GBK character whose second byte is 'A'
  const std::pair<std::string, std::string> rows[] = {
      {"1", "Red Dress"}, {"2", Utf8ToGbk("连衣裙")}, {"3", "red dress"}, {"4", trail_a},
      {"5", "1"},         {"6", Utf8ToGbk("€x")}};
  for (const auto& [id, word] : rows) {
    // The rows are appended, so they are rows 1 … 6 with column 1 holding "1" … "6".
    const int r = list.InsertRow(0, NewRow{id});
    list.SetCellText(r, 2, word);
  }
  const FindCase cases[] = {
      {"red dress", 1, true, 2, 3},  // exact compares bytes
      {"Red Dress", 1, true, 2, 1},
      {"DRESS", 1, false, 2, 1},  // contains, ignoring case
      {"DRESS", 2, false, 2, 3},  // from a later row
      {"dress", 4, false, 2, 0},
      {Utf8ToGbk("衣"), 1, false, 2, 2},
      {"A", 1, false, 2, 0},  // never inside a two-byte character
      {"X", 1, false, 2, 6},  // "€" is the one byte 0x80: the letter after it is a character
      {"1", 1, true, 1, 1},
      {"1", 2, true, -1, 5},  // any column
      {"red", 1, true, -1, 0},
      {"5", 0, true, 1, 5},  // first row below 1 counts as 1
      {"1", 1, true, 3, 0},  // invalid column
      {"1", 1, true, 0, 0},
      {"", 1, false, 2, 0},                     // an empty text is contained nowhere
      {std::string("1\0x", 3), 1, true, 1, 1},  // a text ends at its NUL
  };
  for (const FindCase& c : cases) {
    EXPECT_EQ(list.FindRow(c.text, c.first, c.exact, c.column), c.expected)
        << c.text << " from " << c.first << (c.exact ? " exact" : " contains") << " column "
        << c.column;
  }
  list.SetData(2, 77);
  list.SetData(4, 77);
  EXPECT_EQ(list.FindRowByData(77, 1), 2);
  EXPECT_EQ(list.FindRowByData(77, 3), 4);
  EXPECT_EQ(list.FindRowByData(77, 5), 0);
  // Data defaults to 0 and a start below 1 counts as 1, so row 1 matches.
  EXPECT_EQ(list.FindRowByData(0, -2), 1);
}

TEST(ListRows, ClearFreesEverything) {
  ListRows list = MakeRows(10000, 2);
  // Clear drops every row and every text block but keeps both columns, so a new row becomes row 1
  // again.
  list.Clear();
  EXPECT_EQ(list.RowCount(), 0);
  EXPECT_EQ(list.ColumnCount(), 2);
  EXPECT_EQ(list.TextBlockBytes(), 0u);
  EXPECT_EQ(list.InsertRow(0, NewRow{"x"}), 1);
  EXPECT_EQ(list.CheckStorage(), "");
}

}  // namespace
}  // namespace lw

// The list view used from a worker thread while the host composes, as the harvest uses the
// result list. Runs under ThreadSanitizer too.
#include <atomic>

#include "tests/ui/text/list_view_fixture.h"

namespace lw::test {
namespace {

// The worker appends 150 rows, empties the list and appends 400 more while the host keeps
// redrawing, hit-testing and moving or clicking the pointer. Afterwards the test checks the row
// count, the last row's cells, the scroll position, the thread that ran the press routine, and
// that both the kept row image and the window match a fresh repaint.
TEST_F(ListViewTest, AWorkerAppendsRowsTheHarvestsWayWhileTheHostComposes) {
  Make();
  std::atomic<int> presses{0};
  std::thread::id routine_thread;
  // Records the thread it ran on so the end of the test can compare it with the thread running the
  // test body.
  list.SetPressRoutine([&](ControlHandle, ControlHandle, int) {
    ++presses;
    routine_thread = std::this_thread::get_id();
  });
  constexpr int kFirst = 150, kSecond = 400;
  const auto append = [&](int count) {
    for (int i = 0; i < count; ++i) {
      // InsertRow returns the new row's number, which must equal the new count: rows are numbered
      // from 1 and added at the end, so on an empty list the first call returns 1.
      const int row = list.InsertRow();
      EXPECT_EQ(row, list.RowCount());
      // Column 1 holds the count at insertion time, so after the second run row 400's first cell
      // reads "400".
      list.SetCellText(row, 1, std::to_string(list.RowCount()));
      list.SetCellText(row, 2, "word " + std::to_string(row));
      list.EnsureVisible(list.RowCount());
    }
  };
  // Counts the host's turns: every 7th turn moves the pointer and every 21st also clicks, at a y
  // that cycles from 40 to 239.
  int turn = 0;
  ASSERT_TRUE(OnWorker(
      [&] {
        append(kFirst);
        // Emptying the list in the middle makes the host's redraws face a list shrinking to zero
        // rows; the count must read 0 straight away.
        list.DeleteAllRows();
        EXPECT_EQ(list.RowCount(), 0);
        append(kSecond);
      },
      [&] {
        // The host meanwhile composes, hit-tests and takes the pointer over the list.
        host_->RedrawRect({0, 0, float(kWidth), float(kHeight)}, true);
        list.HitTest(kLeft + 100, kTop + 100);
        if (++turn % 7 == 0) {
          ws::headless::MoveMouseIn(window_, 100, 40 + turn % 200);
          if (turn % 21 == 0) ws::headless::ClickIn(window_, 100, 40 + turn % 200);
        }
      }));
  MoveAway();
  EXPECT_EQ(list.RowCount(), kSecond);
  EXPECT_EQ(list.CellText(kSecond, 1), std::to_string(kSecond));
  EXPECT_EQ(list.CellText(kSecond, 2), "word " + std::to_string(kSecond));
  // The last row ends at the bottom of the view, the bar at its end.
  const ListViewMetrics m = list.Metrics();
  EXPECT_EQ(m.last_visible, kSecond);
  // The last row's bottom sits on the view's bottom edge, so the list is scrolled fully down.
  EXPECT_EQ(list.RowRect(kSecond).bottom(), m.view.height);
  EXPECT_EQ(list.VerticalBar().Position(), list.VerticalBar().Maximum());
  // The maximum is the rows' total height less the view height: 400 rows of 20 pixels in a
  // 300-pixel view would give 8000 - 300 = 7700.
  EXPECT_EQ(list.VerticalBar().Maximum(), kSecond * m.row_height - static_cast<int>(m.view.height));
  // The clicks of the host's turns pressed rows; their routine ran on the host's thread.
  EXPECT_GT(presses, 0);
  EXPECT_EQ(routine_thread, std::this_thread::get_id());
  // What the rows image shows after all those steps is what drawing it afresh shows.
  const gfx::Bitmap kept = list.RowsImage();
  list.Repaint();
  const gfx::Bitmap& fresh = list.RowsImage();
  // Only the rows within the view's height are compared, across the image's full width.
  for (int y = 0; y < static_cast<int>(m.view.height); ++y)
    for (int x = 0; x < fresh.Width(); ++x)
      ASSERT_EQ(kept.GetPixel(x, y), fresh.GetPixel(x, y)) << x << "," << y;
  // And the window shows it.
  const gfx::Bitmap shown = Shown();
  // Samples every third pixel of a 255 by 257 area from the list's top-left corner, comparing the
  // window's shown image with the host's composed frame.
  for (int y = 0; y < 257; y += 3)
    for (int x = 0; x < 255; x += 3)
      ASSERT_EQ(
          shown.GetPixel(static_cast<int>(kLeft) + x, static_cast<int>(kTop) + y),
          host_->FrameBitmap().GetPixel(static_cast<int>(kLeft) + x, static_cast<int>(kTop) + y));
}

// Every list operation is called on the worker and checked there; the click routine's effect and
// the final row count are checked back on the test thread.
TEST_F(ListViewTest, EveryOperationWorksFromAWorker) {
  Make();
  Fill(30);
  std::vector<int> clicked;
  ASSERT_TRUE(OnWorker([&] {
    EXPECT_EQ(list.ColumnCount(), 2);
    // Two columns exist, so the added column is number 3; DeleteColumn(3) later brings the count
    // back to two.
    EXPECT_EQ(list.AddColumn(0, "third", 80), 3);
    EXPECT_TRUE(list.SetColumnTitle(3, "3rd"));
    EXPECT_EQ(list.ColumnTitle(3), "3rd");
    EXPECT_TRUE(list.SetColumnWidth(3, 60));
    EXPECT_EQ(list.ColumnWidth(3), 60);
    EXPECT_TRUE(list.SetColumnIcon(3, 2));
    EXPECT_EQ(list.ColumnIcon(3), 2);
    EXPECT_TRUE(list.DeleteColumn(3));
    // The row record block holds 8 + 36 bytes per row, so 30 rows give 44 * 30 = 1320 bytes.
    EXPECT_EQ(list.RowRecordBlock().size(), static_cast<size_t>((8 + 36) * 30));
    EXPECT_TRUE(list.SetRowData(4, 44));
    EXPECT_EQ(list.RowData(4), 44);
    EXPECT_EQ(list.FindRowByData(44), 4);
    EXPECT_EQ(list.FindRow("word 12", 1, true, 2), 12);
    EXPECT_EQ(list.FindRow("WORD 2", 1, false, -1), 2);
    EXPECT_TRUE(list.SetRowTextColour(5, 0xFFFF0000));
    EXPECT_TRUE(list.SetCellIcon(5, 1, 1));
    EXPECT_EQ(list.CellIcon(5, 1), 1);
    EXPECT_EQ(list.FocusedRow(3), 3);
    EXPECT_TRUE(list.Select(9));
    EXPECT_EQ(list.SelectionCount(), 2);
    EXPECT_TRUE(list.IsSelected(9));
    EXPECT_TRUE(list.Deselect(9));
    EXPECT_TRUE(list.SetChecked(6, 1));
    EXPECT_EQ(list.Checked(6), 1);
    // Row 30 is the last valid row; row 31 is one past it and is rejected even with no column
    // given.
    EXPECT_TRUE(list.IsValidCell(30, 2));
    EXPECT_FALSE(list.IsValidCell(31, std::nullopt));
    EXPECT_EQ(list.SingleSelect(), 0);
    EXPECT_EQ(list.HotTracking(), 0);
    list.SetClickRoutine([&](ControlHandle, ControlHandle, int row) { clicked.push_back(row); });
    // RaiseEvent calls the click routine on the worker with row 7, which the test thread later
    // finds in clicked.
    list.RaiseEvent(ListRoutine::kClick, 7);
    EXPECT_TRUE(list.DeleteRow(30));
    EXPECT_TRUE(list.EnsureVisible(29));
    list.SetHorizontalScroll(0);
    list.RedrawFrom(20);
    list.RedrawRow(29);
    list.Compose();
    EXPECT_EQ(list.RowAtPoint(0), 1);
    EXPECT_EQ(list.Metrics().last_visible, 29);
    const RectF box = list.RowRect(29);
    // The point is given in window coordinates: the list's left plus 52, and its top plus the
    // view's top plus row 29's top plus 1, which falls inside row 29 at column 2.
    EXPECT_EQ(list.HitTest(kLeft + 2 + 50, kTop + list.Metrics().view.top + box.top + 1),
              (UiListView::Hit{true, 29, 2}));
  }));
  EXPECT_EQ(clicked, std::vector<int>{7});
  EXPECT_EQ(list.RowCount(), 29);
}

}  // namespace
}  // namespace lw::test

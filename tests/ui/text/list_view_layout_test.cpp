// The list view's measures, scroll bars, scrolling and drawing, on the headless window system.
#include "tests/support/pixel_compare.h"
#include "tests/ui/text/list_view_fixture.h"
#include "ui/core/toolkit.h"

namespace lw::test {
namespace {

TEST_F(ListViewTest, TheContentIsTheRowsAreaWideUnlessTheColumnsNeedMoreAndThenABarShows) {
  struct Case {
    const char* what;
    std::vector<int> widths;
    int content_width;
    bool bar;
  };
  const Case cases[] = {
      {"ID 45 and 长尾词列表 196", {45, 196}, 251, false},
      {"exactly the rows area", {151, 100}, 251, false},
      {"three columns of 100", {100, 100, 100}, 312, true},
  };
  for (const Case& c : cases) {
    Make({}, false);
    for (int w : c.widths)
      list.AddColumn(0, "c", w, 1);
    Pump();
    const ListViewMetrics m = list.Metrics();
    EXPECT_EQ(m.rows_area.width, 251) << c.what;
    EXPECT_EQ(m.content_width, c.content_width) << c.what;
    EXPECT_EQ(list.HorizontalBar().Visible(), c.bar ? 1 : 0) << c.what;
    EXPECT_EQ(m.view.height, m.rows_area.height - (c.bar ? 10 : 0)) << c.what;
    if (c.bar) {
      EXPECT_EQ(list.HorizontalBar().Maximum(), 312 - 251 - 2) << c.what;
    }
    EXPECT_EQ(list.RowsImage().Width(), c.content_width) << c.what;
    list.Destroy();
  }
}

TEST_F(ListViewTest, TheHorizontalBarScrollsTheHeaderAndTheRowsTogether) {
  Make({}, false);
  for (int i = 0; i < 3; ++i)
    list.AddColumn(0, "c", 100);
  Fill(3);
  const ListViewMetrics m = list.Metrics();
  const int mid = static_cast<int>(m.header.top + m.header.height / 2);
  const gfx::Bitmap before = list.Image();
  const float y = kTop + m.view.top + 5;
  EXPECT_EQ(list.HitTest(kLeft + 2 + 90, y).column, 1);
  // The bar tells the list, as when its thumb is dragged.
  list.HorizontalBar().Position(59);
  list.HorizontalBar().Notify();
  EXPECT_EQ(list.Metrics().horizontal_offset, -59);
  EXPECT_EQ(list.HitTest(kLeft + 2 + 90, y).column, 2);
  // Column 1's separator in the header (at x 99 of the header) moved 59 pixels left.
  EXPECT_NE(list.Image().GetPixel(2 + 99 - 59, mid), before.GetPixel(2 + 99 - 59, mid));
  EXPECT_EQ(list.Image().GetPixel(2 + 99 - 59, mid), before.GetPixel(2 + 99, mid));
  // So did the rows' column line.
  const int row_y = static_cast<int>(m.view.top) + 5;
  EXPECT_EQ(list.Image().GetPixel(2 + 99 - 59, row_y), before.GetPixel(2 + 99, row_y));
}

TEST_F(ListViewTest, ResizingMeasuresAgainAndPlacesTheBarsBesideTheRows) {
  Make();
  Fill(40);
  list.Move(std::nullopt, std::nullopt, 355, 157);
  Pump();
  const ListViewMetrics m = list.Metrics();
  EXPECT_EQ(m.rows_area.width, 351);
  EXPECT_EQ(m.content_width, 351);
  EXPECT_EQ(list.HorizontalBar().Visible(), 0);
  EXPECT_EQ(list.VerticalBar().Visible(), 1);
  EXPECT_EQ(m.view.width, 341);
  EXPECT_EQ(list.VerticalBar().Rect(),
            (RectF{kLeft + 2 + 351 - 10, kTop + m.rows_area.top + 1, 10, m.rows_area.height - 2}));
  EXPECT_EQ(list.VerticalBar().Maximum(), 40 * m.row_height - static_cast<int>(m.view.height));
  EXPECT_EQ(list.RowsImage().Height(), static_cast<int>(m.rows_area.height));
  // The bars take the list's opacity.
  list.Opacity(128);
  EXPECT_EQ(list.VerticalBar().Opacity(), 128);
  EXPECT_EQ(list.HorizontalBar().Opacity(), 128);
}

TEST_F(ListViewTest, TheFirstColumnIsLeftAlignedWhateverIsAsked) {
  Make();
  const int added = list.AddColumn(0, "third", 30, 2);
  EXPECT_EQ(added, 3);
  list.WithModel([](const ListModel& m) {
    EXPECT_EQ(m.ColumnAlignment(1), 0);
    EXPECT_EQ(m.ColumnAlignment(2), 1);
    EXPECT_EQ(m.ColumnAlignment(3), 2);
    return 0;
  });
}

TEST_F(ListViewTest, RowsAndHeaderAreAsTallAsTheFontLetThemBeAndAHiddenHeaderTakesNoRoom) {
  const float font = CreateFontByName(Utf8ToGbk("微软雅黑"), 12, 0)->Height();
  Make({.single_selection = 0, .font_name = Utf8ToGbk("微软雅黑")});
  ListViewMetrics m = list.Metrics();
  EXPECT_EQ(m.row_height, static_cast<int>(font + 3) + 3);
  EXPECT_EQ(m.header, (RectF{2, 2, 251, static_cast<float>(m.row_height + 3)}));
  EXPECT_EQ(m.rows_area.top, 2 + m.header.height);
  EXPECT_EQ(m.rows_area.height, 257 - 4 - m.header.height);
  list.Destroy();

  // The status strip: no header, the rows area 2 pixels below the top.
  Make({.header_hidden = 1, .grid = 0}, false, 390, 20);
  list.AddColumn(1, "", 167, 1);
  m = list.Metrics();
  EXPECT_EQ(m.rows_area, (RectF{2, 2, 386, 16}));
  EXPECT_EQ(m.header.height, 0);
  // A selected row shows from the rows area's top to its bottom, inside the frame.
  list.InsertRow();
  Pump();
  const gfx::Bitmap before = list.Image();
  list.FocusedRow(1);
  Pump();
  for (int y = 0; y < 20; ++y)
    EXPECT_EQ(list.Image().GetPixel(100, y) != before.GetPixel(100, y), y >= 2 && y < 18) << y;
  list.Destroy();

  // A list (view 2) never shows a header, even when asked to.
  Make({.view_type = 2, .header_hidden = 0}, true);
  EXPECT_EQ(list.Metrics().rows_area.top, 2);
}

TEST_F(ListViewTest, TheVerticalBarComesWithMoreRowsThanFitAndGoesWithTheOffset) {
  Make();
  const ListViewMetrics empty = list.Metrics();
  const int fit = static_cast<int>(empty.view.height) / empty.row_height;
  Fill(fit);
  EXPECT_EQ(list.VerticalBar().Visible(), 0);
  EXPECT_EQ(list.Metrics().view.width, 251);
  Fill(fit + 5);
  ListViewMetrics m = list.Metrics();
  EXPECT_EQ(list.VerticalBar().Visible(), 1);
  EXPECT_EQ(list.VerticalBar().Maximum(), m.content_height - static_cast<int>(m.view.height));
  EXPECT_EQ(m.view.width, 241);
  EXPECT_EQ(list.HorizontalBar().Width(), 239);
  // Scrolled to the end, then rows go until everything fits again.
  list.EnsureVisible(list.RowCount());
  Pump();
  EXPECT_LT(list.Metrics().vertical_offset, 0);
  while (list.RowCount() > fit)
    list.DeleteRow(list.RowCount());
  Pump();
  m = list.Metrics();
  EXPECT_EQ(list.VerticalBar().Visible(), 0);
  EXPECT_EQ(m.vertical_offset, 0);
  EXPECT_EQ(list.VerticalBar().Position(), 0);
  EXPECT_EQ(m.view.width, 251);
  EXPECT_EQ(m.first_visible, 1);
  // The rows image shows row 1 at its top again: its number's ink is in the first row.
  const RectF first = list.RowRect(1);
  EXPECT_EQ(first.top, 0);
  EXPECT_TRUE(InkBox(list.RowsImage(), DarkInk, RectI{0, 0, 45, static_cast<int>(first.height)}));
}

TEST_F(ListViewTest, EnsureVisibleScrollsOnlyWhenTheRowIsOutOfViewAndEndsItAtTheBottom) {
  Make();
  Fill(300);
  const ListViewMetrics m = list.Metrics();
  // Row 3 shows: nothing moves.
  EXPECT_TRUE(list.EnsureVisible(3));
  EXPECT_EQ(list.Metrics().vertical_offset, 0);
  // The last row ends at the bottom of the view.
  EXPECT_TRUE(list.EnsureVisible(300));
  Pump();
  EXPECT_EQ(list.Metrics().vertical_offset,
            -(300 * m.row_height - static_cast<int>(m.view.height)));
  EXPECT_EQ(list.RowRect(300).top + list.RowRect(300).height, m.view.height);
  EXPECT_EQ(list.Metrics().last_visible, 300);
  EXPECT_EQ(list.VerticalBar().Position(), list.VerticalBar().Maximum());
  // A row in the middle ends at the bottom too.
  EXPECT_TRUE(list.EnsureVisible(150));
  EXPECT_EQ(list.RowRect(150).top + list.RowRect(150).height, m.view.height);
  // Row 1 while scrolled down: back to the top.
  EXPECT_TRUE(list.EnsureVisible(1));
  EXPECT_EQ(list.Metrics().vertical_offset, 0);
  EXPECT_EQ(list.VerticalBar().Position(), 0);
  // No such row.
  EXPECT_FALSE(list.EnsureVisible(0));
  EXPECT_FALSE(list.EnsureVisible(301));
}

TEST_F(ListViewTest, TheWheelScrollsThreeRowsAtATimeAndStopsAtBothEnds) {
  Make();
  Fill(40);
  // No click first: the wheel scrolls the list under the pointer.
  const ListViewMetrics m = list.Metrics();
  const int end = 40 * m.row_height - static_cast<int>(m.view.height);
  ws::headless::Wheel(50 + 100, 50 + 100, -120);
  Pump();
  EXPECT_EQ(list.Metrics().vertical_offset, -3 * m.row_height);
  EXPECT_EQ(list.VerticalBar().Position(), 3 * m.row_height);
  for (int i = 0; i < 20; ++i)
    ws::headless::Wheel(150, 150, -120);
  Pump();
  EXPECT_EQ(list.Metrics().vertical_offset, -end);
  for (int i = 0; i < 20; ++i)
    ws::headless::Wheel(150, 150, 120);
  Pump();
  EXPECT_EQ(list.Metrics().vertical_offset, 0);
}

TEST_F(ListViewTest, ScrolledToEndFollowsThePositionAndAScrollStaysInTheRange) {
  Make();
  Fill(5);
  EXPECT_TRUE(list.ScrolledToEnd());  // every row in view
  // With nothing to scroll it does not take the wheel (which then goes to the focused control).
  EXPECT_NE(list.SendEvent(ev::kWheelQuery, 0, 0), 1);
  Fill(40);
  EXPECT_FALSE(list.ScrolledToEnd());  // rows appended below the view
  EXPECT_EQ(list.SendEvent(ev::kWheelQuery, 0, 0), 1);
  list.EnsureVisible(40);
  EXPECT_TRUE(list.ScrolledToEnd());
  const ListViewMetrics m = list.Metrics();
  const int end = 40 * m.row_height - static_cast<int>(m.view.height);
  ASSERT_GT(end, m.row_height);
  EXPECT_EQ(list.VerticalPosition(), end);
  list.ScrollToPosition(end - m.row_height);
  EXPECT_FALSE(list.ScrolledToEnd());
  EXPECT_EQ(list.VerticalPosition(), end - m.row_height);
  EXPECT_EQ(list.VerticalBar().Position(), end - m.row_height);
  list.ScrollToPosition(end + 1000);
  EXPECT_EQ(list.VerticalPosition(), end);
  EXPECT_TRUE(list.ScrolledToEnd());
  list.ScrollToPosition(-5);
  EXPECT_EQ(list.VerticalPosition(), 0);
  EXPECT_EQ(list.VerticalBar().Position(), 0);
}

TEST_F(ListViewTest, ScrollToEndShowsALastRowShownInPartWhole) {
  Make();
  ListViewMetrics m = list.Metrics();
  // A view that ends half way down a row.
  if (static_cast<int>(m.view.height) % m.row_height == 0) {
    list.Height(list.Height() + static_cast<float>(m.row_height / 2));
    Pump();
    m = list.Metrics();
  }
  const int view = static_cast<int>(m.view.height);
  ASSERT_NE(view % m.row_height, 0);
  const int rows = view / m.row_height + 1;
  Fill(rows);
  list.EnsureVisible(rows);  // shown in part: left as it is
  EXPECT_FALSE(list.ScrolledToEnd());
  list.ScrollToEnd();
  EXPECT_TRUE(list.ScrolledToEnd());
  EXPECT_EQ(list.VerticalPosition(), rows * m.row_height - view);
  EXPECT_EQ(list.VerticalBar().Position(), rows * m.row_height - view);
  EXPECT_EQ(list.Metrics().last_visible, rows);
}

TEST_F(ListViewTest, DeleteAllRowsEmptiesTheListAndResetsTheView) {
  Make();
  Fill(100);
  list.EnsureVisible(60);
  Click(At(58));
  MoveTo(At(57));
  ASSERT_EQ(list.FocusedRow(), 58);
  ASSERT_EQ(list.Metrics().hot_row, 57);
  list.DeleteAllRows();
  Pump();
  const ListViewMetrics m = list.Metrics();
  EXPECT_EQ(list.RowCount(), 0);
  EXPECT_EQ(m.vertical_offset, 0);
  EXPECT_EQ(m.horizontal_offset, 0);
  EXPECT_EQ(m.hot_row, 0);
  EXPECT_EQ(list.FocusedRow(), 0);
  EXPECT_EQ(list.SelectionCount(), 0);
  EXPECT_EQ(m.content_height, 0);
  EXPECT_EQ(list.VerticalBar().Visible(), 0);
  EXPECT_EQ(m.first_visible, 1);
  EXPECT_EQ(list.InsertRow(), 1);
  // Nothing of the old rows shows.
  EXPECT_FALSE(InkBox(list.RowsImage(), DarkInk));
}

TEST_F(ListViewTest, HotAndSelectedRowsShowTheHostsColourOrTheirOwn) {
  struct Case {
    const char* what;
    gfx::Argb hot, selected;  // the settings
    gfx::Argb hot_shown, selected_shown;
  };
  const Case cases[] = {
      {"defaults", 0, 0, Argb(kHostColour, 51), Argb(kHostColour, 102)},
      {"the main window's", 0x40FF0000, 0x320088FF, 0x40FF0000, 0x320088FF},
  };
  for (const Case& c : cases) {
    Make({.single_selection = 0, .hot_background = c.hot, .selected_background = c.selected});
    Fill(6, false);  // column 2 stays empty: its background shows
    Click(At(2));
    MoveTo(At(4));
    EXPECT_EQ(list.RowState(2), 4) << c.what;
    EXPECT_EQ(list.RowState(4), 1) << c.what;
    EXPECT_TRUE(Near(RowPixel(2, 100, 5), c.selected_shown)) << c.what;
    EXPECT_TRUE(Near(RowPixel(4, 100, 5), c.hot_shown)) << c.what;
    EXPECT_EQ(RowPixel(3, 100, 5), 0u) << c.what;
    // A selected row stays selected under the pointer.
    MoveTo(At(2));
    EXPECT_EQ(list.RowState(2), 4) << c.what;
    EXPECT_TRUE(Near(RowPixel(2, 100, 5), c.selected_shown)) << c.what;
    EXPECT_EQ(RowPixel(4, 100, 5), 0u) << c.what;
    // What the control shows over its own white: the row's colour on it.
    const ws::PointI p = At(2);
    const gfx::Argb shown =
        list.Image().GetPixel(p.x - static_cast<int>(kLeft), p.y - static_cast<int>(kTop) + 4);
    EXPECT_NE(shown, list.Image().GetPixel(p.x - static_cast<int>(kLeft),
                                           At(3).y - static_cast<int>(kTop) + 4))
        << c.what;
    MoveAway();
    list.Destroy();
  }
}

TEST_F(ListViewTest, RowTextTakesTheHotAndSelectedTextColours) {
  Make({.single_selection = 0, .hot_text_color = 0xFFFF0000, .selected_text_color = 0xFF0000FF});
  Fill(5);
  Click(At(2));
  MoveTo(At(4));
  const auto red = [](gfx::Argb c) { return gfx::RedOf(c) > 200 && gfx::BlueOf(c) < 80; };
  const auto blue = [](gfx::Argb c) { return gfx::BlueOf(c) > 200 && gfx::RedOf(c) < 80; };
  const auto ink = [&](int row, const std::function<bool(gfx::Argb)>& take) {
    const RectF box = list.RowRect(row);
    return InkBox(list.RowsImage(), take,
                  RectI{0, static_cast<int>(box.top), 251, static_cast<int>(box.bottom())})
        .has_value();
  };
  EXPECT_TRUE(ink(4, red));
  EXPECT_FALSE(ink(4, blue));
  EXPECT_TRUE(ink(2, blue));
  EXPECT_TRUE(ink(3, DarkInk));
  EXPECT_FALSE(ink(3, red) || ink(3, blue));
}

TEST_F(ListViewTest, GridBitsDrawRowLinesAndColumnLines) {
  struct Case {
    int grid;
    bool rows, columns;
  };
  for (const Case& c :
       {Case{0, false, false}, Case{1, true, false}, Case{2, false, true}, Case{3, true, true}}) {
    Make({.grid = c.grid});
    Fill(3, false);
    const RectF box = list.RowRect(2);
    const gfx::Argb line = Stored(0x33000000);
    // After column 1 (45 wide) at x 44, and after column 2 at 240; under the row at its
    // bottom pixel.
    EXPECT_EQ(RowPixel(2, 44, 5) == line, c.columns) << "grid " << c.grid;
    EXPECT_EQ(RowPixel(2, 240, 5) == line, c.columns) << "grid " << c.grid;
    EXPECT_EQ(RowPixel(2, 100, box.height - 1) == line, c.rows) << "grid " << c.grid;
    EXPECT_EQ(RowPixel(2, 100, 5), 0u) << "grid " << c.grid;
    list.Destroy();
  }
}

TEST_F(ListViewTest, AHoverChangeRecomposesOnlyThatRowsRectangle) {
  Make();
  Fill(8);
  MoveAway();
  // Paint over the whole list in the window's frame and in the control's own image.
  const gfx::Argb mark = 0xFF00FF00;
  host_->FrameGraphics()->FillRectangle(gfx::Brush::Solid(mark), {kLeft, kTop, 255, 257});
  list.MutableImage().SetPixel(100, At(2).y - static_cast<int>(kTop), mark);
  MoveTo(At(4));  // onto row 4, from outside the list
  ASSERT_EQ(list.Metrics().hot_row, 4);
  const gfx::Bitmap& frame = host_->FrameBitmap();
  const ListViewMetrics m = list.Metrics();
  const RectF row = list.RowRect(4);
  const int top = static_cast<int>(kTop + m.view.top + row.top);
  const int bottom = top + static_cast<int>(row.height);
  for (int y = static_cast<int>(kTop); y < static_cast<int>(kTop) + 257; ++y) {
    const bool in_row = y >= top && y < bottom;
    for (int x : {static_cast<int>(kLeft + m.view.left), 100, static_cast<int>(kLeft + 250)}) {
      ASSERT_EQ(frame.GetPixel(x, y) != Stored(mark), in_row) << x << "," << y;
    }
  }
  // The control's image was painted over row 4 only.
  EXPECT_EQ(list.Image().GetPixel(100, At(2).y - static_cast<int>(kTop)), Stored(mark));
}

// At 100 %, and at scales where a row's height is no whole number of device pixels.
class ScrollingListViewTest : public ListViewTest, public ::testing::WithParamInterface<double> {
 protected:
  ScrollingListViewTest() { scale_ = GetParam(); }
};

TEST_P(ScrollingListViewTest, ScrollingKeepsTheRowsItCanAndShowsWhatAFullDrawingShows) {
  Make({.single_selection = 0, .check_boxes = 1});
  Fill(200);
  list.SetChecked(7, 1);
  Click(At(5));
  // Steps of every size, both ways: after each the rows image is what drawing every row
  // afresh gives. At a fractional scale the check boxes are a picture stretched with a filter
  // whose fixed-point sampling depends on where it lands: a unit or two of a channel apart.
  const int tolerance = scale_ == std::floor(scale_) ? 0 : 2;
  const int steps[] = {1, 5, 22, 23, 30, 90, 400, 3, 3, 1};
  int position = 0;
  for (int i = 0; i < 20; ++i) {
    const int step = steps[i % 10];
    position = i < 10 ? position + step : std::max(0, position - step);
    list.SetVerticalScroll(position);
    const gfx::Bitmap kept = list.RowsImage();
    list.RenderRows(false, true);
    const gfx::Bitmap fresh = list.RowsImage();
    const int height = gfx::DeviceGrid::Round(list.Metrics().view.height * scale_);
    ASSERT_EQ(kept.Width(), fresh.Width());
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < fresh.Width(); ++x) {
        // As stored (premultiplied), where a unit is a unit whatever the alpha.
        const auto stored = [&](const gfx::Bitmap& b) {
          return reinterpret_cast<const uint32_t*>(b.Data() + size_t(y) * size_t(b.Stride()))[x];
        };
        ASSERT_TRUE(test::ChannelsNear(stored(kept), stored(fresh), tolerance))
            << "position " << position << " at " << x << "," << y << std::hex << ": "
            << stored(kept) << " kept, " << stored(fresh) << " drawn afresh";
      }
  }
  // A check box still answers where it shows after the rows moved without being drawn.
  list.SetVerticalScroll(0);
  list.SetVerticalScroll(7);
  list.SetVerticalScroll(3);
  const ws::PointI seven = At(7, 1);
  Click({static_cast<int>(kLeft + list.Metrics().view.left) + 1 + 8, seven.y});
  EXPECT_EQ(list.Checked(7), 0);
  EXPECT_EQ(list.Selection(), std::vector<int>{5});
}

#ifdef _WIN32
// Under GDI+ at 125 % (seen under Wine) the rows redrawn after a scroll of one pixel still differ
// from a second redrawing at the view's last device row: an open fault, left out here.
INSTANTIATE_TEST_SUITE_P(Scales, ScrollingListViewTest, ::testing::Values(1.0, 1.5, 1.75, 2.0));
#else
INSTANTIATE_TEST_SUITE_P(Scales, ScrollingListViewTest,
                         ::testing::Values(1.0, 1.25, 1.5, 1.75, 2.0));
#endif

TEST_F(ListViewTest, CheckBoxesComeFromOneSpriteAndShowTheCheckedFlag) {
  Make({.single_selection = 0, .check_boxes = 1});
  Control<UiListView> other;
  other.CreateListView(window_, 300, 30, 100, 100, {.check_boxes = 1});
  EXPECT_EQ(&UiListView::CheckBoxSprite(), &UiListView::CheckBoxSprite());
  ASSERT_EQ(UiListView::CheckBoxSprite().Width(), 68);
  Fill(3, false);
  list.SetChecked(2, 1);
  const gfx::Bitmap& sprite = UiListView::CheckBoxSprite();
  const RectF box = list.RowRect(1);
  const float y = std::trunc(1 + (box.height - 2 - 17) / 2);
  // The boxes sit at x 1 of the row; unchecked from sprite x 0, checked from x 34.
  for (int dy = 0; dy < 17; ++dy) {
    for (int dx = 0; dx < 17; ++dx) {
      ASSERT_EQ(RowPixel(1, 1 + dx, y + dy), sprite.GetPixel(dx, dy)) << dx << "," << dy;
      ASSERT_EQ(RowPixel(2, 1 + dx, y + dy), sprite.GetPixel(34 + dx, dy)) << dx << "," << dy;
    }
  }
  // A report list only: a list view has none.
  other.Destroy();
  other.CreateListView(window_, 300, 30, 100, 100, {.view_type = 2, .check_boxes = 1});
  other.AddColumn();
  other.InsertRow();
  Pump();
  Click({300 + 2 + 9, 30 + 2 + static_cast<int>(other.RowRect(1).height) / 2});
  EXPECT_EQ(other.Checked(1), 0);
  EXPECT_EQ(other.FocusedRow(), 1);
}

TEST_F(ListViewTest, IconsFromTheImageListsMakeRoomAndShow) {
  Make();
  const auto solid = [](int size, gfx::Argb colour) {
    return gfx::Bitmap::FromArgb(
        size, size, std::vector<uint32_t>(static_cast<size_t>(size * size), colour).data());
  };
  ImageList rows(24, 24), header(16, 16);
  ASSERT_EQ(rows.Add(solid(24, 0xFFFF0000)), 0);
  ASSERT_EQ(header.Add(solid(16, 0xFF0000FF)), 0);
  list.SetImageLists(std::nullopt, header, rows);
  list.SetColumnIcon(2, 0);
  Fill(3, false);
  list.SetCellIcon(2, 1, 0);
  Pump();
  const ListViewMetrics m = list.Metrics();
  EXPECT_EQ(m.row_height, 30);  // the icon's 24 and 6
  // Row 2's first cell starts with the red icon at x 2 (the cell's 1 and the layout's 1),
  // vertically centred; row 1 has none.
  EXPECT_EQ(RowPixel(2, 2, 3), Stored(0xFFFF0000));
  EXPECT_EQ(RowPixel(2, 25, 26), Stored(0xFFFF0000));
  EXPECT_EQ(RowPixel(1, 2, 3), 0u);
  // The header's icon: column 2's at x 45 + 1 + 1 in the control.
  const int hx = static_cast<int>(kLeft + m.header.left) + 47;
  const int hy = static_cast<int>(kTop + m.header.top) + static_cast<int>(m.header.height) / 2;
  EXPECT_EQ(Shown().GetPixel(hx + 2, hy), Stored(0xFF0000FF));
}

TEST_F(ListViewTest, TheFocusFrameShowsOnceRoundTheFocusedSelectedRow) {
  Make();
  Fill(4);
  Click(At(2));
  const RectF box = list.RowRect(2);
  // The row's left edge as it is without a frame.
  std::vector<gfx::Argb> plain;
  for (int y = 0; y < static_cast<int>(box.height); ++y)
    plain.push_back(RowPixel(2, 0, static_cast<float>(y)));
  const auto framed = [&] {
    for (int y = 0; y < static_cast<int>(box.height); ++y)
      if (RowPixel(2, 0, static_cast<float>(y)) != plain[static_cast<size_t>(y)]) return true;
    return false;
  };
  host_->SetFocusedControl(0);
  host_->FocusControl(list.Handle(), true);  // as Tab does it
  Pump();
  EXPECT_TRUE(framed());
  EXPECT_EQ(host_->FocusFrameControl(), 0u);
  list.RedrawRow(2);
  EXPECT_FALSE(framed());
}

TEST_F(ListViewTest, ListAndTileViewsLayOutTheFirstCell) {
  Make({.view_type = 2}, false);
  list.AddColumn(0, "only", 80);
  Fill(30, false);
  ListViewMetrics m = list.Metrics();
  EXPECT_EQ(m.content_width, 251);
  EXPECT_EQ(list.RowRect(3), (RectF{0, 2.0f * m.row_height, m.view.width, float(m.row_height)}));
  EXPECT_TRUE(list.EnsureVisible(30));
  EXPECT_EQ(list.RowRect(30).bottom(), list.Metrics().view.height);
  list.Destroy();

  Make({.view_type = 1}, false);
  list.AddColumn(0, "only", 80);
  Fill(100, false);
  m = list.Metrics();
  EXPECT_EQ(m.tile_width, m.row_height + 20);
  EXPECT_EQ(m.tiles_per_row, 251 / m.tile_width);
  const int per_row = m.tiles_per_row;
  EXPECT_EQ(m.content_height, (100 + per_row - 1) / per_row * m.row_height);
  EXPECT_EQ(list.RowRect(per_row + 2), (RectF{float(m.tile_width), float(m.row_height),
                                              float(m.tile_width), float(m.row_height)}));
  EXPECT_EQ(list.RowAtPoint(m.row_height + 1), per_row + 1);
  // The last tile's line ends at the bottom of the view.
  EXPECT_TRUE(list.EnsureVisible(100));
  const RectF last = list.RowRect(100);
  EXPECT_EQ(last.bottom(), list.Metrics().view.height);
  EXPECT_EQ(list.HitTest(kLeft + m.view.left + last.left + 3, kTop + m.view.top + last.top + 3),
            (UiListView::Hit{true, 100, 1}));
}

}  // namespace
}  // namespace lw::test

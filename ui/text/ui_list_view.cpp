// The list view's creation and its operations on columns, rows, cells, the selection and the
// application's routines. Each runs on the host's thread (OnHostThread) and tells the list
// what to draw again through its own events.
#include "ui/text/ui_list_view.h"

#include <algorithm>

#include "ui/controls/class_helpers.h"
#include "ui/controls/text_look.h"
#include "ui/core/toolkit.h"

namespace lw {

// The list view's public operations. Each runs inside OnHostThread and keeps its data in model_
// (columns, rows, cells, selection, focus and viewport). After a change it either sends or posts a
// listev event so the view draws again, or clears rows_drawn_ so the rows image is drawn afresh
// later. Scroll requests first bring any pending scroll ranges up to date, so that positions count
// newly added rows. Creation sets the options only on the first call; a later call returns the
// existing handle unchanged.
ControlHandle UiListView::CreateListView(uintptr_t parent, float left, float top, float width,
                                         float height, const Options& o) {
  return CreateOnHostThread(parent, [&]() -> ControlHandle {
    if (Handle()) return Handle();
    view_type_ = o.view_type;
    const bool list_or_tiles = view_type_ == 1 || view_type_ == 2;
    // The item layout follows the view type. Type 1 gives 6, types 0 and 2 give 4, and any other
    // type takes the option; for example, type 3 with option 5 gives 5.
    item_layout_ = view_type_ == 1 ? 6 : (view_type_ == 0 || view_type_ == 2 ? 4 : o.item_layout);
    // List and tile views (types 1 and 2) always hide the header.
    header_hidden_ = list_or_tiles ? 1 : o.header_hidden;
    // Without an explicit grid value, type 0 gets 3 and every other type gets 0.
    grid_ = o.grid.value_or(view_type_ == 0 ? 3 : 0);
    model_.SingleSelect(o.single_selection);
    // Check boxes are only kept for type 0.
    model_.CheckBoxes(view_type_ == 0 ? o.check_boxes : 0);
    model_.SetTextColour(o.text_color);
    hot_text_colour_ = o.hot_text_color;
    selected_text_colour_ = o.selected_text_color;
    hot_background_ = o.hot_background;
    selected_background_ = o.selected_background;
    background_color_ = o.background_color;
    header_text_colour_ = o.header_text_color;
    font_ = ChooseFont(o.font_name, o.font_size, o.font_style);
    format_ =
        MakeStringFormat(gfx::kNoWrap | gfx::kMeasureTrailingSpaces, gfx::StringAlignment::kNear,
                         gfx::StringTrimming::kEllipsisCharacter, gfx::HotkeyPrefix::kNone);
    border_ = o.border;
    copy_column_ = o.copy_column;
    // Any non-zero option becomes 1.
    context_menu_ = o.context_menu != 0 ? 1 : 0;
    return Create(parent, {left, top, width, height}, kind::kListView, o.visible, true);
  });
}

void UiListView::SetImageLists(std::optional<ImageList>, std::optional<ImageList> header,
                               std::optional<ImageList> rows) {
  OnHostThread([&] {
    if (header) header_images_ = std::move(*header);
    if (rows) row_images_ = std::move(*rows);
    DoMeasure();
    DoPlaceScrollBars();
    // The row and header heights may have changed: everything is laid out and drawn again.
    if (!Handle()) return;
    RecomputeContentWidth();
    DoDrawHeader(true);
    DoRenderRows(true, true);
    UpdateScrollRanges();
    DoCompose();
  });
}

void UiListView::ReleaseFont() {
  OnHostThread([&] {
    // The default font is never released. Clearing rows_drawn_ makes the rows draw again with
    // whichever font applies next.
    if (font_ != DefaultFont()) font_.reset();
    rows_drawn_ = false;
  });
}

// --- Columns ---

int UiListView::AddColumn(int position, std::string_view title, int width, int alignment,
                          int icon) {
  return OnHostThread([&] {
    const int column = model_.AddColumn(position, title, width, alignment, icon);
    RecomputeContentWidth();
    // The last argument is 1 where the content width was recomputed, and 0 for title and icon
    // changes.
    SendEvent(listev::kColumnsChanged, 0, 1);
    return column;
  });
}

bool UiListView::DeleteColumn(int column) {
  return OnHostThread([&] {
    if (!model_.DeleteColumn(column)) return false;
    RecomputeContentWidth();
    SendEvent(listev::kColumnsChanged, 0, 1);
    return true;
  });
}

std::string UiListView::ColumnTitle(int column) {
  return OnHostThread([&] { return model_.ColumnTitle(column); });
}

bool UiListView::SetColumnTitle(int column, std::string_view title) {
  return OnHostThread([&] {
    if (!model_.SetColumnTitle(column, title)) return false;
    SendEvent(listev::kColumnsChanged, 0, 0);
    return true;
  });
}

int UiListView::ColumnWidth(int column) {
  return OnHostThread([&] { return model_.ColumnWidth(column); });
}

bool UiListView::SetColumnWidth(int column, int width) {
  return OnHostThread([&] {
    if (!model_.SetColumnWidth(column, width)) return false;
    RecomputeContentWidth();
    // Unlike the other column changes, this one is posted rather than sent.
    PostEvent(listev::kColumnsChanged, 0, 1);
    return true;
  });
}

int UiListView::ColumnIcon(int column) {
  return OnHostThread([&] { return model_.ColumnIcon(column); });
}

bool UiListView::SetColumnIcon(int column, int icon) {
  return OnHostThread([&] {
    if (!model_.SetColumnIcon(column, icon)) return false;
    SendEvent(listev::kColumnsChanged, 0, 0);
    return true;
  });
}

int UiListView::ColumnCount() {
  return OnHostThread([&] { return model_.ColumnCount(); });
}

std::vector<uint8_t> UiListView::RowRecordBlock() {
  return OnHostThread([&] {
    if (!ReportView()) return std::vector<uint8_t>();
    // Each row takes 36 bytes plus 8 for each column after the first; max(0, …) keeps an empty
    // column list at 36. For example, 4 columns and 10 rows give (3·8+36)·10 = 600 zero bytes.
    // Views other than report view give an empty block.
    const size_t per_row = static_cast<size_t>(std::max(0, model_.ColumnCount() - 1)) * 8 + 36;
    return std::vector<uint8_t>(per_row * static_cast<size_t>(model_.RowCount()), 0);
  });
}

// --- Rows and cells ---

int UiListView::RowCount() {
  return OnHostThread([&] { return model_.RowCount(); });
}

int UiListView::InsertRow(int position, std::string_view text, int icon, int data, int indent,
                          std::optional<gfx::Argb> colour, bool redraw) {
  return OnHostThread([&] {
    const int row = model_.InsertRow(position, text, icon, data, indent, colour);
    // 0 means the model refused the row.
    if (row == 0) return 0;
    ContentSizeChanged();
    const ListViewport& v = model_.Viewport();
    // A row inserted below the last visible row moves nothing in view, so nothing is drawn again.
    if (row <= v.last_visible) {
      // The row and those after it now show other rows.
      if (redraw && model_.IsVisible(row)) {
        SendEvent(listev::kRowChanged, listev::kRowInserted, row);
      } else {
        rows_drawn_ = false;
      }
    }
    return row;
  });
}

bool UiListView::DeleteRow(int row) {
  return OnHostThread([&] {
    if (!model_.DeleteRow(row)) return false;
    ContentSizeChanged();
    SendEvent(listev::kRowChanged, listev::kRowRemoved, row);
    return true;
  });
}

void UiListView::DeleteAllRows() {
  OnHostThread([&] {
    model_.DeleteAllRows();
    // No row remains, so no row can stay framed.
    framed_row_ = 0;
    rows_drawn_ = false;
    SendEvent(listev::kAllRowsRemoved, 0, 0);
  });
}

void UiListView::RedrawChangedRow(int row, bool redraw) {
  // A row out of view needs no drawing.
  if (!model_.IsVisible(row)) return;
  if (redraw) {
    SendEvent(listev::kRowChanged, listev::kRowRedraw, row);
  } else {
    rows_drawn_ = false;  // the rows image no longer shows it as it is
  }
}

bool UiListView::SetCellText(int row, int column, std::string_view text, bool redraw) {
  return OnHostThread([&] {
    if (!model_.SetCellText(row, column, text)) return false;
    RedrawChangedRow(row, redraw);
    return true;
  });
}

std::string UiListView::CellText(int row, int column) {
  return OnHostThread([&] { return model_.CellText(row, column); });
}

bool UiListView::SetRowData(int row, int data) {
  return OnHostThread([&] { return model_.SetRowData(row, data); });
}

int UiListView::RowData(int row) {
  return OnHostThread([&] { return model_.RowData(row); });
}

bool UiListView::SetRowTextColour(int row, gfx::Argb colour, bool redraw) {
  return OnHostThread([&] {
    if (!model_.SetRowTextColour(row, colour)) return false;
    RedrawChangedRow(row, redraw);
    return true;
  });
}

// With a value, focus moves and the resulting change is applied; either way the current focused
// row is returned.
int UiListView::FocusedRow(std::optional<int> row) {
  return OnHostThread([&] {
    if (row) {
      ListChange change;
      model_.FocusedRow(*row, &change);
      Apply(change);
    }
    return model_.FocusedRow();
  });
}

int UiListView::FindRow(std::string_view text, int first, bool exact, int column) {
  return OnHostThread([&] { return model_.FindRow(text, first, exact, column); });
}

int UiListView::FindRowByData(int value, int first) {
  return OnHostThread([&] { return model_.FindRowByData(value, first); });
}

bool UiListView::EnsureVisible(int row) {
  return OnHostThread([&] {
    // An invalid row fails. A row already in view succeeds without scrolling.
    if (!model_.Rows().ValidRow(row)) return false;
    if (model_.IsVisible(row)) return true;
    // The bar's range must count the rows appended just before. Its new range and position
    // are shown once, with the rows, rather than each on its own.
    vbar_.LockRedraw();
    if (ranges_pending_) UpdateScrollRanges();
    SendEvent(listev::kScrollTo, 0, BottomPosition(row));
    vbar_.UnlockRedraw();
    return true;
  });
}

int UiListView::BottomPosition(int row) const {
  // In tile view, rows are counted as lines of tiles: row 7 with 3 tiles per line sits in line
  // (7-1)/3+1 = 3.
  const int64_t rows_above =
      TileView() ? (static_cast<int64_t>(row) - 1) / tiles_per_row_ + 1 : static_cast<int64_t>(row);
  // This is the position that puts the row's bottom at the view's bottom, clamped to
  // 0..MaxVerticalScroll. For example, row 10 with height 20 and a view 150 high gives 200-150 =
  // 50.
  const int64_t target = rows_above * row_height_ - static_cast<int64_t>(view_.height);
  return static_cast<int>(std::clamp<int64_t>(target, 0, std::max(0, MaxVerticalScroll())));
}

bool UiListView::ScrolledToEnd() {
  return OnHostThread([&] {
    if (ranges_pending_) UpdateScrollRanges();
    const int count = model_.RowCount();
    // The vertical offset is negative when scrolled down, so its negation is the position. An
    // empty list counts as scrolled to the end.
    return count == 0 || -model_.Viewport().vertical_offset >= BottomPosition(count);
  });
}

void UiListView::ScrollToEnd() {
  OnHostThread([&] {
    const int count = model_.RowCount();
    if (count == 0) return;
    vbar_.LockRedraw();
    if (ranges_pending_) UpdateScrollRanges();
    const int end = BottomPosition(count);
    // No event is sent when the view is already at the end.
    if (-model_.Viewport().vertical_offset != end) SendEvent(listev::kScrollTo, 0, end);
    vbar_.UnlockRedraw();
  });
}

int UiListView::VerticalPosition() {
  return OnHostThread([&] { return -model_.Viewport().vertical_offset; });
}

void UiListView::ScrollToPosition(int position) {
  OnHostThread([&] {
    if (ranges_pending_) UpdateScrollRanges();
    // The position is clamped to the valid range; a negative maximum counts as 0.
    SendEvent(listev::kScrollTo, 0, std::clamp(position, 0, std::max(0, MaxVerticalScroll())));
  });
}

bool UiListView::SetCellIcon(int row, int column, int icon) {
  return OnHostThread([&] {
    if (!model_.SetCellIcon(row, column, icon)) return false;
    RedrawChangedRow(row, true);
    return true;
  });
}

int UiListView::CellIcon(int row, int column) {
  return OnHostThread([&] { return model_.CellIcon(row, column); });
}

// --- Selection ---

int UiListView::SingleSelect(std::optional<int> value) {
  return OnHostThread([&] { return model_.SingleSelect(value); });
}

bool UiListView::Select(int row) {
  return OnHostThread([&] {
    ListChange change;
    // The model records what it changed in `change`, and Apply turns that into redraws. The same
    // pattern is used by Deselect and SetChecked.
    const bool done = model_.Select(row, &change);
    Apply(change);
    return done;
  });
}

std::vector<int> UiListView::Selection() {
  return OnHostThread([&] { return model_.Selection(); });
}

bool UiListView::Deselect(int row) {
  return OnHostThread([&] {
    ListChange change;
    const bool done = model_.Deselect(row, &change);
    Apply(change);
    return done;
  });
}

int UiListView::SelectionCount() {
  return OnHostThread([&] { return model_.SelectionCount(); });
}

bool UiListView::IsSelected(int row) {
  return OnHostThread([&] { return model_.IsSelected(row); });
}

int UiListView::HotTracking(std::optional<int> value) {
  return OnHostThread([&] { return model_.HotTracking(value); });
}

int UiListView::Checked(int row) {
  return OnHostThread([&] { return model_.Checked(row); });
}

bool UiListView::SetChecked(int row, int value) {
  return OnHostThread([&] {
    ListChange change;
    const bool done = model_.SetChecked(row, value, &change);
    Apply(change);
    return done;
  });
}

// --- Routines ---

void UiListView::SetClickRoutine(RowRoutine routine) {
  OnHostThread([&] { click_routine_ = std::move(routine); });
}

void UiListView::SetRightClickRoutine(RowRoutine routine) {
  OnHostThread([&] { right_click_routine_ = std::move(routine); });
}

void UiListView::SetPressRoutine(RowRoutine routine) {
  OnHostThread([&] { press_routine_ = std::move(routine); });
}

void UiListView::SetCheckRoutine(CheckRoutine routine) {
  OnHostThread([&] { check_routine_ = std::move(routine); });
}

void UiListView::RaiseEvent(ListRoutine routine, int row, int value) {
  OnHostThread([&] { DoRaise(routine, row, value); });
}

void UiListView::DoRaise(ListRoutine routine, int row, int value) {
  const ControlHandle parent = Parent(), self = Handle();
  if (routine == ListRoutine::kCheck) {
    CheckRoutine r = check_routine_;  // the routine may set another
    if (r) r(parent, self, row, value);
    return;
  }
  // Any routine other than check, press and click goes to the right-click routine. It is called
  // through a copy, just as the check routine is.
  RowRoutine r = routine == ListRoutine::kPress   ? press_routine_
                 : routine == ListRoutine::kClick ? click_routine_
                                                  : right_click_routine_;
  if (r) r(parent, self, row);
}

ListRoutineSink UiListView::Sink() {
  // The sink captures `this` and calls DoRaise directly, without OnHostThread. It must be called
  // on the host thread, and never after the list is gone.
  return [this](const ListRoutineCall& call) { DoRaise(call.routine, call.row, call.value); };
}

void UiListView::RedrawFrom(int row) {
  OnHostThread([&] { DoRedrawFrom(row); });
}

void UiListView::RedrawRow(int row) {
  OnHostThread([&] { DoDrawRow(row, true); });
}

bool UiListView::IsValidCell(std::optional<int> row, std::optional<int> column) {
  return OnHostThread([&] { return model_.IsValidCell(row, column); });
}

std::optional<int> UiListView::SelectionIndex(int row) {
  return OnHostThread([&] { return model_.SelectionIndex(row); });
}

ListViewMetrics UiListView::Metrics() {
  return OnHostThread([&] {
    ListViewMetrics m;
    m.outer = outer_;
    m.header = header_rect_;
    m.rows_area = rows_area_;
    m.view = view_;
    m.row_height = row_height_;
    m.tile_width = tile_width_;
    m.tiles_per_row = tiles_per_row_;
    m.content_width = content_width_;
    // Content height is computed on each call; the other sizes are stored fields.
    m.content_height = ContentHeight();
    const ListViewport& v = model_.Viewport();
    m.horizontal_offset = v.horizontal_offset;
    m.vertical_offset = v.vertical_offset;
    m.first_visible = v.first_visible;
    m.last_visible = v.last_visible;
    m.hot_row = model_.HotRow();
    m.hot_column = model_.HotColumn();
    return m;
  });
}

}  // namespace lw

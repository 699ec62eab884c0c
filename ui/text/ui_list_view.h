// The list view: rows of text cells under a header of columns, with optional icons from image
// lists, check boxes, hover and selection highlighting, grid lines and two scroll bars. It can
// also lay its rows out as tiles (view 1) or as a plain list without header (view 2).
//
// Kind 8, focusable. Held as Control<UiListView>. The rows, columns and selection live in a
// ListModel (list_model.h), which also holds the rules of presses and mouse moves; this class
// measures, draws, scrolls and routes events.
//
// Threads. Every public operation may be called from any thread: its body runs on the host's
// thread while the caller waits (ui_control.h, OnHostThread). So a worker appends rows, sets
// their cells and scrolls while the host draws, and the model is only ever touched on one
// thread. The application's routines run on the host's thread.
//
// Rows come out through the clipboard: Ctrl+C copies the selected rows, Ctrl+A selects every
// row, and with the context menu on a right click offers "复制", "复制全部" and "全部选择". A
// copy is a line for each row, the cell of the copy column (or every cell, TAB between them).
//
// Drawing is split into three images: the background (fill and frame), the header and the
// rows. The rows image is as tall as the rows area and holds only the visible rows, so the
// cost of drawing, scrolling and appending does not grow with the number of rows. A hover or
// selection change draws one row into it and has only that row's rectangle recomposed;
// scrolling vertically draws only the rows that come into view; scrolling horizontally only
// recomposes (the rows image is as wide as the content).
//
//   Control<UiListView> list;
//   list.CreateListView(window, 12, 30, 255, 257,
//                       {.grid = 3, .single_selection = 0, .selected_background = 0x320088FF,
//                        .font_name = Utf8ToGbk("微软雅黑")});
//   list.AddColumn(0, "ID", 45, 1);
//   list.AddColumn(0, Utf8ToGbk("长尾词列表"), 196, 1);
//   const int row = list.InsertRow();            // from any thread
//   list.SetCellText(row, 1, std::to_string(row));
//   list.SetCellText(row, 2, word);
//   list.EnsureVisible(row);                      // the row ends at the bottom of the view
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/controls/ui_scroll_bar.h"
#include "ui/core/gfx/font.h"
#include "ui/core/gfx/string_format.h"
#include "ui/core/ui_control.h"
#include "ui/menus/ui_popup_menu.h"
#include "ui/text/image_list.h"
#include "ui/text/list_model.h"

namespace lw {

// The events a list view delivers to itself (and to routines bound to these codes).
namespace listev {
// wParam: what happened to the row in lParam.
inline constexpr uint32_t kRowChanged = 4102;
inline constexpr ws::WParam kRowRedraw = 0, kRowInserted = 1, kRowRemoved = 2;
inline constexpr uint32_t kAllRowsRemoved = 4105;
// lParam: the new vertical position.
inline constexpr uint32_t kScrollTo = 4115;
inline constexpr uint32_t kContentSizeChanged = 4116;
// lParam 1: the rows must be drawn again too.
inline constexpr uint32_t kColumnsChanged = 4122;
}  // namespace listev

// What UiListView::CreateListView takes beyond its place; anything left out has its default.
struct ListViewOptions {
  int view_type = 0;  // 0 report, 1 tiles, 2 list; others lay out as a list
  // How an icon and a text share a cell (LayoutImageAndText's modes): 4 in views 0 and 2 and
  // 6 in view 1 whatever is given; taken as given in the other views.
  int item_layout = 0;
  int header_hidden = 0;  // 1 in views 1 and 2 whatever is given
  std::optional<int> grid =
      std::nullopt;          // bit 0 row lines, bit 1 column lines; 3 in view 0, else 0
  int single_selection = 1;  // 0: Ctrl and Shift extend the selection
  int check_boxes = 0;       // report view only
  gfx::Argb text_color = 0xD2000000;
  gfx::Argb hot_text_color = 0;       // 0: the row's own
  gfx::Argb selected_text_color = 0;  // 0: the row's own
  gfx::Argb hot_background = 0;       // 0: the host's background colour at alpha 51
  gfx::Argb selected_background = 0;  // 0: the host's background colour at alpha 102
  gfx::Argb background_color = 0xD2FFFFFF;
  gfx::Argb header_text_color = 0;  // 0: 0xD2000000
  // The shared default font unless one of these is given (text_look.h, ChooseFont).
  std::optional<std::string> font_name = std::nullopt;  // GBK
  std::optional<float> font_size = std::nullopt;
  std::optional<int> font_style = std::nullopt;
  uint32_t border = 0x50000000;  // a DrawFrame style 0-4 or the ARGB colour of a solid frame
  int visible = 1;
  // What a copy takes of each row: the cell of this column, or with 0 every cell joined by TAB.
  int copy_column = 0;
  // 1: a right click opens the list's context menu (list_menu below).
  int context_menu = 0;
};

// The entries of a list's context menu, counted from 1: copy the selected rows ("复制"), copy
// every row ("复制全部"), select every row ("全部选择"). Each is disabled while it has nothing to
// act on.
namespace list_menu {
inline constexpr int kCopyEntry = 1;
inline constexpr int kCopyAllEntry = 2;
inline constexpr int kSelectAllEntry = 3;
}  // namespace list_menu

// The boxes and figures of a list view as it stands (for checks and tests).
struct ListViewMetrics {
  RectF outer, header, rows_area, view;  // the control's own pixels
  int row_height = 0;
  int tile_width = 0;
  int tiles_per_row = 0;
  int content_width = 0;
  int content_height = 0;
  int horizontal_offset = 0;  // ≤ 0
  int vertical_offset = 0;    // ≤ 0
  int first_visible = 0;
  int last_visible = 0;
  int hot_row = 0;
  int hot_column = 0;
};

class UiListView : public UiControl {
 public:
  using Options = ListViewOptions;
  // (parent control or 0, list, row): the press, click and right-click routines.
  using RowRoutine = std::function<void(ControlHandle parent, ControlHandle list, int row)>;
  // (parent control or 0, list, row, new checked value): the check routine.
  using CheckRoutine =
      std::function<void(ControlHandle parent, ControlHandle list, int row, int checked)>;

  struct Hit {
    bool found = false;
    int row = 0;
    int column = 0;
    bool operator==(const Hit&) const = default;
  };

  // The 68 × 17 sprite of check boxes (unchecked at x 0, checked at x 34), decoded once for
  // every list.
  static const gfx::Bitmap& CheckBoxSprite(double scale = 1);

  UiListView();

  std::optional<ws::LResult> HandleEvent(uint32_t code, ws::WParam w, ws::LParam l) override;

  // --- Scrolling and drawing ---
  // The notification routines of the horizontal and vertical scroll bar: scroll to `value`.
  void SetHorizontalScroll(int value);
  void SetVerticalScroll(int value);
  // Computes the boxes, the row height and the tile figures from the font and image lists.
  void Measure();
  // Moves the scroll bars beside the rows area.
  void PlaceScrollBars();
  // Makes the two scroll bars (hidden) as children of the list.
  void CreateScrollBars();
  // Rebuilds the background image: fill and frame.
  void DrawBackground();
  // Rebuilds the header image (always remade when `recreate`) and shows the horizontal scroll
  // bar exactly when the content is wider than the rows area (report view).
  void DrawHeader(bool recreate);
  // Finds the visible rows (and with `draw` draws them into the rows image, remade when
  // `recreate`).
  void RenderRows(bool recreate, bool draw);
  // Composes header, background and rows into the control's image and has it shown.
  void Compose();
  // Draws one visible row into the rows image; with `present` also into the control's image,
  // recomposing only that row's rectangle.
  void DrawRow(int row, bool present);
  // 0 normal, 1 hot, 4 selected; 0 for an invalid row.
  int RowState(int row);
  // The row at `y` pixels below the top of the content as scrolled (rows-image pixels).
  int RowAtPoint(int y);
  // The row's box in rows-image pixels (the vertical offset included).
  RectF RowRect(int row);
  // The row (and in report view the column) under (x, y), window pixels.
  Hit HitTest(float x, float y, bool with_column = true);

  // --- Creation ---
  // `parent` is a host window or a control. Answers the handle, or 0. A list created already
  // answers its handle and changes nothing.
  ControlHandle CreateListView(uintptr_t parent, float left, float top, float width, float height,
                               const Options& options = {});
  // Copies of the image lists to use (a left-out one stays as it is; an ImageList of size 0
  // is none). The first has no use and is ignored. Measures and places the bars again.
  void SetImageLists(std::optional<ImageList> first = std::nullopt,
                     std::optional<ImageList> header = std::nullopt,
                     std::optional<ImageList> rows = std::nullopt);
  // Lets the font go unless it is the shared default font (nothing is drawn without one).
  void ReleaseFont();

  // --- Columns (numbered from 1) ---
  // Inserts a column before `position` (0 or out of range: appends) and answers its number.
  // The first column of a list is always left-aligned; rows present get an empty cell.
  int AddColumn(int position = 0, std::string_view title = "", int width = 50, int alignment = 0,
                int icon = -1);
  bool DeleteColumn(int column);
  std::string ColumnTitle(int column);  // "" for an invalid column
  bool SetColumnTitle(int column, std::string_view title);
  int ColumnWidth(int column);  // 0 for an invalid column
  bool SetColumnWidth(int column, int width);
  int ColumnIcon(int column);  // -1 for an invalid column
  bool SetColumnIcon(int column, int icon);
  int ColumnCount();
  // A zero-filled block as large as a report list's row records are in a flat layout,
  // ((columns − 1) × 8 + 36) bytes a row; empty in the other views. Nothing is in it: it is
  // there for callers that size a buffer by it.
  std::vector<uint8_t> RowRecordBlock();

  // --- Rows and cells (numbered from 1) ---
  int RowCount();
  // Inserts a row before `position` (0 or out of range: appends) with its first cell, and
  // answers its number; 0 on a list without columns. With `redraw` a visible row is drawn at
  // once (with the rows after it).
  int InsertRow(int position = 0, std::string_view text = "", int icon = -1, int data = 0,
                int indent = 0, std::optional<gfx::Argb> colour = std::nullopt,
                bool redraw = false);
  bool DeleteRow(int row);
  // Empties the list: no rows, no selection, no focused or hot row, both offsets 0.
  void DeleteAllRows();
  // With `redraw` a visible row is drawn again at once. False for an invalid cell.
  bool SetCellText(int row, int column, std::string_view text, bool redraw = true);
  std::string CellText(int row, int column = 1);
  bool SetRowData(int row, int data);
  int RowData(int row);
  bool SetRowTextColour(int row, gfx::Argb colour, bool redraw = true);
  // With a row: the selection is cleared and the row (none when invalid) becomes the focused,
  // selected row. Answers the focused row.
  int FocusedRow(std::optional<int> row = std::nullopt);
  // The first row from `first` whose cell equals `text` (or with `exact` false contains it,
  // ignoring case); column -1 searches every column. 0 when there is none.
  int FindRow(std::string_view text, int first = 1, bool exact = true, int column = 1);
  int FindRowByData(int value, int first = 1);
  // Scrolls so that the row ends at the bottom of the view, unless it is visible already.
  // False for an invalid row.
  bool EnsureVisible(int row);
  // Whether the rows are scrolled to their end (the last row whole at the bottom of the view,
  // or every row in view): a list that follows appended rows follows them from there only.
  bool ScrolledToEnd();
  // Scrolls to the rows' end, also from a last row shown in part (which EnsureVisible leaves
  // as it is): what a list that follows appended rows does.
  void ScrollToEnd();
  // The rows' vertical scroll position (pixels from the top), and a scroll to one, with the
  // bar, kept within the rows' range.
  int VerticalPosition();
  void ScrollToPosition(int position);
  bool SetCellIcon(int row, int column, int icon);
  int CellIcon(int row, int column = 1);

  // --- Selection ---
  int SingleSelect(std::optional<int> value = std::nullopt);
  // Multiple-selection mode only: adds the row to the selection. False in single-selection
  // mode and for an invalid row.
  bool Select(int row);
  std::vector<int> Selection();
  bool Deselect(int row);
  int SelectionCount();
  bool IsSelected(int row);
  // Non-zero: the row under the mouse becomes the selected one.
  int HotTracking(std::optional<int> value = std::nullopt);
  int Checked(int row);
  bool SetChecked(int row, int value);
  // Multiple-selection mode only: every row becomes selected. False in single-selection mode.
  bool SelectAll();

  // --- Copying (ui_list_view_copy.cpp) ---
  // Ctrl+C copies the selected rows and Ctrl+A selects every row while the list has the focus;
  // with the context menu on, a right click anywhere on the list opens it.
  // Accessor of what a copy takes of each row (ListViewOptions::copy_column).
  int CopyColumn(std::optional<int> column = std::nullopt);
  // The text a copy of the selected rows (every row with `all`) puts on the clipboard: GBK, a
  // line for each row in row order, CR LF between the lines.
  std::string CopyText(bool all = false);
  // Puts that text on the clipboard. False when there is nothing to copy or the clipboard did
  // not take it.
  bool Copy(bool all = false);
  // Accessor of the context menu flag (ListViewOptions::context_menu).
  int ContextMenuFlag(std::optional<int> value = std::nullopt);
  // The list's context menu (filled afresh each time it opens), for a shown routine or a look.
  UiPopupMenu& ContextMenu();

  // --- The application's routines (run on the host's thread) ---
  void SetClickRoutine(RowRoutine routine);
  void SetRightClickRoutine(RowRoutine routine);
  void SetPressRoutine(RowRoutine routine);
  void SetCheckRoutine(CheckRoutine routine);
  // Calls the routine stored for `routine` (nothing when none is): the row, and for the check
  // routine its new value.
  void RaiseEvent(ListRoutine routine, int row, int value = 0);

  // Draws every visible row from `row` on and recomposes them; draws one visible row.
  void RedrawFrom(int row);
  void RedrawRow(int row);
  // Whether the parts given name a row and a column of the list.
  bool IsValidCell(std::optional<int> row, std::optional<int> column);
  // The row's 1-based place in the selection; none when it is not selected.
  std::optional<int> SelectionIndex(int row);

  // --- For checks and tests ---
  ListViewMetrics Metrics();
  UiScrollBar& HorizontalBar() { return hbar_; }
  UiScrollBar& VerticalBar() { return vbar_; }
  // The rows image (on the host's thread).
  const gfx::Bitmap& RowsImage() const { return rows_image_; }
  // Runs `f` with the model, on the host's thread.
  template <class F>
  auto WithModel(F&& f) {
    return OnHostThread([&] { return f(static_cast<const ListModel&>(model_)); });
  }

 protected:
  ~UiListView() override = default;  // held as Control<UiListView>
  // Hooks: asked first by HandleEvent (anything but -1 is the answer); a key press (the list
  // has no keyboard navigation).
  virtual ws::LResult PreviewEvent(uint32_t, ws::WParam, ws::LParam) { return -1; }
  virtual void OnKeyDown(ws::WParam, ws::LParam) {}

 private:
  // --- On the host's thread ---
  void DoMeasure();
  void DoPlaceScrollBars();
  void DoCreateScrollBars();
  void DoDrawBackground();
  // The grid of an image of the list's own drawn at (x, y) of the control's image, and whether
  // the images it keeps are on the control image's grid.
  gfx::DeviceGrid GridAt(float x, float y) const;
  bool ImagesOnGrid() const;
  void DoDrawHeader(bool recreate);
  void UpdateHorizontalRange();
  void DoRenderRows(bool recreate, bool draw);
  void DoCompose();
  void DoDrawRow(int row, bool present);
  void DrawReportRow(gfx::Graphics& g, int row, const RectF& box, gfx::Argb text_colour);
  void DrawListRow(gfx::Graphics& g, int row, const RectF& box, gfx::Argb text_colour,
                   gfx::Argb background);
  // An icon and a text in a cell, laid out the report's way (icon left, text after it).
  void DrawCell(gfx::Graphics& g, const RectF& cell, int icon, const ImageList& images,
                std::string_view text, int alignment, gfx::Argb colour);
  // Paints `area` (control pixels) of the rows area into the control's image, the rows image
  // over the background inside the view, and has only that recomposed.
  void PaintRows(const RectF& area);
  void DoSetVerticalScroll(int value);
  // Moves what the rows image shows by `delta` pixels and draws only the rows that come into
  // view; false when nothing of it can be kept (then everything is drawn).
  bool ShiftRows(int delta);
  RectF DoRowRect(int row) const;
  int DoRowAtPoint(int y) const;
  Hit DoHitTest(float x, float y, bool with_column) const;
  void RecomputeContentWidth();
  int ContentHeight() const;
  int MaxVerticalScroll() const;
  // The scroll position that puts `row` at the bottom of the view (within the range).
  int BottomPosition(int row) const;
  bool ReportView() const { return view_type_ == 0; }
  bool TileView() const { return view_type_ == 1; }

  // Events.
  // Ctrl+C and Ctrl+A; false for any other key.
  bool OnCopyKey(ws::WParam key);
  void ShowContextMenu();
  bool DoCopy(bool all);
  void DoSelectAll();
  void OnMouseMove(ws::LParam l);
  void OnPress(ws::LParam l, ListButton button);
  void OnRelease(ws::LParam l, ListButton button);
  void OnWheel(ws::WParam w);
  void OnRowChanged(ws::WParam what, int row);
  void OnAllRowsRemoved();
  void UpdateScrollRanges();
  void OnColumnsChanged(bool rows_too);
  void OnResized();
  void OnDestroyed();
  // Draws what a change of the model asks for and shows its tooltip.
  void Apply(const ListChange& change);
  ListRoutineSink Sink();
  // Has the scroll ranges brought up to date later (once, however many changes come first).
  void ContentSizeChanged();
  void RedrawVisibleRow(int row);
  // After a change of a row: draws it again when asked and visible; otherwise notes that the
  // rows image no longer shows it as it is.
  void RedrawChangedRow(int row, bool redraw);
  void DoRedrawFrom(int row);
  void DoRaise(ListRoutine routine, int row, int value);

  ListModel model_;
  std::shared_ptr<gfx::Font> font_;
  std::unique_ptr<gfx::StringFormat> format_;
  gfx::Argb background_color_ = 0xD2FFFFFF;
  uint32_t border_ = 0x50000000;
  gfx::Bitmap background_image_;
  gfx::Bitmap header_image_;
  gfx::Bitmap rows_image_;
  std::unique_ptr<gfx::Graphics> background_graphics_;
  std::unique_ptr<gfx::Graphics> header_graphics_;
  std::unique_ptr<gfx::Graphics> rows_graphics_;
  int header_hidden_ = 0;
  int view_type_ = 0;
  int grid_ = 3;
  Control<UiScrollBar> hbar_;
  Control<UiScrollBar> vbar_;
  RectF outer_, rows_area_, view_, header_rect_;
  int tile_width_ = 0;
  int row_height_ = 0;
  int content_width_ = 0;
  int tiles_per_row_ = 1;
  ImageList header_images_;
  ImageList row_images_;
  int item_layout_ = 4;
  RowRoutine click_routine_;
  RowRoutine right_click_routine_;
  RowRoutine press_routine_;
  CheckRoutine check_routine_;
  gfx::Argb hot_background_ = 0;
  gfx::Argb selected_background_ = 0;
  gfx::Argb hot_text_colour_ = 0;
  gfx::Argb selected_text_colour_ = 0;
  gfx::Argb header_text_colour_ = 0;
  // A scroll-range update is on its way (posted, not yet handled).
  bool ranges_pending_ = false;
  // The rows image holds the visible rows drawn at the vertical offset `drawn_offset_`.
  bool rows_drawn_ = false;
  int drawn_offset_ = 0;
  // The row the dashed focus frame was last drawn round (0: none).
  int framed_row_ = 0;
  int copy_column_ = 0;
  int context_menu_ = 0;
  std::unique_ptr<UiPopupMenu> menu_;
};

}  // namespace lw

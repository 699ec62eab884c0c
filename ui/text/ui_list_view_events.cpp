// The list view's event procedure: creation and destruction, mouse and wheel input through the
// model's rules, and the events the list delivers to itself (a row changed, all rows removed,
// scroll to, content size, columns changed).
#include <algorithm>

#include "ui/core/toolkit.h"
#include "ui/core/ui_host.h"
#include "ui/text/ui_list_view.h"

namespace lw {
namespace {

PointF PointOf(ws::LParam l) {
  return {static_cast<float>(ws::XOf(l)), static_cast<float>(ws::YOf(l))};
}

}  // namespace

std::optional<ws::LResult> UiListView::HandleEvent(uint32_t code, ws::WParam w, ws::LParam l) {
  const ws::LResult preview = PreviewEvent(code, w, l);
  if (preview != -1) return preview;
  switch (code) {
    case ev::kCreated:
      DoMeasure();
      DoCreateScrollBars();
      DoDrawBackground();
      DoDrawHeader(false);
      DoRenderRows(true, true);
      DoPlaceScrollBars();
      // Rows added before the list was created count in the ranges too.
      UpdateScrollRanges();
      break;
    case ev::kDestroyed:
      OnDestroyed();
      break;
    case ev::kRedraw:
      if (!ImagesOnGrid()) {
        // Its image is on another grid now (a new scale, a move by a fraction of a pixel):
        // the background, the header and the rows are made again on it.
        DoDrawBackground();
        DoDrawHeader(true);
        DoRenderRows(true, true);
      } else {
        DoRenderRows(false, true);
      }
      DoCompose();
      break;
    case ws::WM_MOUSEMOVE:
      OnMouseMove(l);
      break;
    case ws::WM_LBUTTONDOWN:
      OnPress(l, ListButton::kLeft);
      break;
    case ws::WM_RBUTTONDOWN:
      OnPress(l, ListButton::kRight);
      break;
    case ws::WM_LBUTTONUP:
      OnRelease(l, ListButton::kLeft);
      break;
    case ws::WM_RBUTTONUP:
      OnRelease(l, ListButton::kRight);
      if (context_menu_) ShowContextMenu();
      break;
    case ws::WM_KEYDOWN:
      if (OnCopyKey(w)) return 0;
      OnKeyDown(w, l);
      break;
    case ws::WM_MOUSEWHEEL:
      OnWheel(w);
      break;
    case ev::kWheelQuery:  // while there is anything to scroll
      return vbar_.CurrentVisible() == 1 ? 1 : -1;
    case ev::kFocusGained:
    case ev::kFocusLost:
      RedrawVisibleRow(model_.FocusedRow());
      break;
    case ev::kMouseLeave:
      Apply(model_.MouseLeave());
      break;
    case ev::kResized:
      OnResized();
      break;
    case ev::kOpacityChanged:
      hbar_.Opacity(static_cast<int>(l));
      vbar_.Opacity(static_cast<int>(l));
      break;
    case ev::kHostSnapshot:
      if (model_.SingleSelect()) {
        RedrawVisibleRow(model_.FocusedRow());
      } else {
        DoRenderRows(false, true);
        DoCompose();
      }
      break;
    case listev::kRowChanged:
      OnRowChanged(w, static_cast<int>(l));
      break;
    case listev::kAllRowsRemoved:
      OnAllRowsRemoved();
      break;
    case listev::kScrollTo:
      // The bar's new look is shown with the rows (see EnsureVisible).
      vbar_.Position(static_cast<int>(l));
      DoSetVerticalScroll(static_cast<int>(l));
      break;
    case listev::kContentSizeChanged:
      if (ranges_pending_ || w == 0) UpdateScrollRanges();
      break;
    case listev::kColumnsChanged:
      OnColumnsChanged(l == 1);
      break;
    default:
      break;
  }
  return -1;
}

void UiListView::OnDestroyed() {
  // The graphics stay: they follow their images when the list is created again.
  rows_image_ = gfx::Bitmap();
  header_image_ = gfx::Bitmap();
  background_image_ = gfx::Bitmap();
  model_ = ListModel();
  format_.reset();
  if (font_ != DefaultFont()) font_.reset();
  outer_ = rows_area_ = view_ = header_rect_ = {};
  tile_width_ = row_height_ = content_width_ = 0;
  tiles_per_row_ = 1;
  ranges_pending_ = rows_drawn_ = false;
  drawn_offset_ = framed_row_ = 0;
}

// --- Mouse ---

UiListView::Hit UiListView::HitTest(float x, float y, bool with_column) {
  return OnHostThread([&] { return DoHitTest(x, y, with_column); });
}

UiListView::Hit UiListView::DoHitTest(float x, float y, bool with_column) const {
  Hit hit;
  const RectF& at = CurrentRect();
  x -= at.left;
  y -= at.top;
  if (!(x >= view_.left && x < view_.right() && y >= view_.top && y < view_.bottom())) return hit;
  x -= view_.left;
  y -= view_.top;
  const ListViewport& v = model_.Viewport();
  for (int row = v.first_visible; row <= v.last_visible; ++row) {
    if (!model_.Rows().ValidRow(row)) break;
    const RectF box = DoRowRect(row);
    if (x >= box.left && x < box.right() && y >= box.top && y < box.bottom()) {
      hit.found = true;
      hit.row = row;
      break;
    }
  }
  if (!hit.found || !with_column) return hit;
  hit.column = 1;
  if (!ReportView()) return hit;
  const float cx = x - static_cast<float>(v.horizontal_offset);
  float start = 0;
  for (int column = 1; column <= model_.ColumnCount(); ++column) {
    const float width = static_cast<float>(model_.ColumnWidth(column));
    if (cx >= start && cx <= start + width) {
      hit.column = column;
      break;
    }
    start += width;
  }
  return hit;
}

void UiListView::OnMouseMove(ws::LParam l) {
  const PointF p = PointOf(l);
  const Hit hit = DoHitTest(p.x, p.y, true);
  Apply(model_.MouseMove(hit.found ? hit.row : 0, hit.column, Sink()));
}

void UiListView::OnPress(ws::LParam l, ListButton button) {
  const PointF p = PointOf(l);
  const Hit hit = DoHitTest(p.x, p.y, false);
  if (!hit.found) return;
  // The keys as they are now: the second press of a double click carries no key state.
  const ListKeys keys{ws::GetKeyState(ws::VK_CONTROL) < 0, ws::GetKeyState(ws::VK_SHIFT) < 0};
  Apply(model_.Press(hit.row, p, button, keys, Sink()));
}

void UiListView::OnRelease(ws::LParam l, ListButton button) {
  const PointF p = PointOf(l);
  const Hit hit = DoHitTest(p.x, p.y, false);
  model_.Release(hit.found ? hit.row : 0, button, Sink());
}

void UiListView::OnWheel(ws::WParam w) {
  if (vbar_.CurrentVisible() != 1) return;
  const int step = (ReportView() ? 3 : 1) * row_height_;
  const int delta = static_cast<int16_t>(ws::HiWord(w));
  const int64_t offset = model_.Viewport().vertical_offset + (delta < 1 ? -step : step);
  const int position = static_cast<int>(std::clamp<int64_t>(-offset, 0, MaxVerticalScroll()));
  vbar_.Position(position);
  DoSetVerticalScroll(position);
}

// --- Changes ---

void UiListView::Apply(const ListChange& change) {
  if (change.tooltip) ApplyTooltip(*change.tooltip);
  if (change.all_rows) {
    DoRenderRows(false, true);
    DoCompose();
    return;
  }
  for (int row : change.rows)
    RedrawVisibleRow(row);
}

void UiListView::RedrawVisibleRow(int row) {
  if (model_.IsVisible(row)) SendEvent(listev::kRowChanged, listev::kRowRedraw, row);
}

void UiListView::ContentSizeChanged() {
  if (ranges_pending_) return;
  // Posted once however many rows come before the host takes it (a worker appending rows
  // waits for each append, so the host answers those first).
  ranges_pending_ = PostEvent(listev::kContentSizeChanged, 1, 0);
}

void UiListView::OnRowChanged(ws::WParam what, int row) {
  if (what == listev::kRowRedraw) {
    DoDrawRow(row, true);
    return;
  }
  ListViewport& v = model_.Viewport();
  bool moved = false;
  if (what == listev::kRowRemoved) {
    // Fewer rows may leave the view scrolled past the end.
    const int lowest = std::min(0, static_cast<int>(view_.height) - ContentHeight());
    const int kept = std::clamp(v.vertical_offset, lowest, 0);
    moved = kept != v.vertical_offset;
    v.vertical_offset = kept;
  }
  // A removed last row is no row any more but still shows: the range of the visible rows
  // decides, not whether the row is valid.
  if (!moved && row >= v.first_visible && row <= v.last_visible) {
    DoRedrawFrom(row);
  } else if (moved || (row < v.first_visible && vbar_.CurrentVisible() == 1)) {
    if (moved) vbar_.Position(-v.vertical_offset);
    DoRenderRows(false, true);
    DoCompose();
  }
}

void UiListView::OnAllRowsRemoved() {
  hbar_.Position(0);
  SendEvent(listev::kContentSizeChanged, 0, 0);
  DoRenderRows(false, true);
  DoCompose();
}

void UiListView::UpdateScrollRanges() {
  ranges_pending_ = false;
  const int content = ContentHeight();
  const bool show = static_cast<float>(content) > view_.height;
  vbar_.Visible(show ? 1 : 0);
  if (show) {
    vbar_.Maximum(content - static_cast<int>(view_.height));
    if (view_.width != rows_area_.width - 10) {
      view_.width = rows_area_.width - 10;
      hbar_.Width(view_.width - 2);
      UpdateHorizontalRange();
      DoCompose();
    } else {
      hbar_.Width(view_.width - 2);
    }
    return;
  }
  ListViewport& v = model_.Viewport();
  vbar_.Position(0);
  const bool widen = view_.width != rows_area_.width;
  view_.width = rows_area_.width;
  hbar_.Width(view_.width - 2);
  if (widen) UpdateHorizontalRange();
  if (v.vertical_offset != 0) {
    v.vertical_offset = 0;
    DoRenderRows(false, true);
    DoCompose();
  } else if (widen) {
    DoCompose();
  }
}

void UiListView::OnColumnsChanged(bool rows_too) {
  DoDrawHeader(false);
  if (rows_too) DoRenderRows(true, true);
  DoCompose();
}

void UiListView::OnResized() {
  DoMeasure();
  RecomputeContentWidth();
  DoDrawBackground();
  DoDrawHeader(true);
  DoRenderRows(true, true);
  DoPlaceScrollBars();
  SendEvent(listev::kContentSizeChanged, 0, 0);
}

}  // namespace lw

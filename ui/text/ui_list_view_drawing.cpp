// How the list view measures itself, places its scroll bars, keeps its three images
// (background, header, rows), draws its rows and composes them into its control image.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "assets/embedded.h"
#include "base/codepage.h"
#include "ui/controls/image_text_layout.h"
#include "ui/core/draw_helpers.h"
#include "ui/core/toolkit.h"
#include "ui/core/ui_host.h"
#include "ui/text/ui_list_view.h"

namespace lw {
namespace {

// Shared by the column separators, the header's bottom line, the report grid lines and the row
// grid line.
constexpr gfx::Argb kLineColour = 0x33000000;  // grid, header separators and bottom line
constexpr gfx::Argb kHeaderTop = 0xCCFFFFFF;
constexpr gfx::Argb kHeaderBottom = 0x99FFFFFF;
constexpr gfx::Argb kHeaderText = 0xD2000000;
constexpr gfx::Argb kInnerHighlight = 0x33FFFFFF;
constexpr int kHotAlpha = 51;
constexpr int kSelectedAlpha = 102;
constexpr float kBarThickness = 10;
constexpr float kCheckBox = 17;
constexpr float kCheckBoxRoom = 18;  // the box and a pixel after it
constexpr float kCheckedSpriteX = 34;

// Any alignment value other than 1 or 2, including 0 and negative values, falls back to near.
gfx::StringAlignment AlignmentOf(int alignment) {
  switch (alignment) {
    case 1:
      return gfx::StringAlignment::kCenter;
    case 2:
      return gfx::StringAlignment::kFar;
    default:
      return gfx::StringAlignment::kNear;
  }
}

// When the rectangles do not overlap, width or height is clamped to 0 instead of going negative,
// so callers treat a non-positive size as empty. For example, {0,0,10,10} and {5,20,10,10} give
// top 20 and bottom 10, so the height is 0.
RectF Intersection(const RectF& a, const RectF& b) {
  const float left = std::max(a.left, b.left), top = std::max(a.top, b.top);
  const float right = std::min(a.right(), b.right()), bottom = std::min(a.bottom(), b.bottom());
  return {left, top, std::max(0.0f, right - left), std::max(0.0f, bottom - top)};
}

// A transparent image of w × h on `grid` in place of `image` (`g` follows it).
void Remake(gfx::Bitmap& image, int w, int h, const gfx::DeviceGrid& grid) {
  // A zero or negative size leaves a null bitmap instead of a drawing surface, and DoDrawHeader
  // checks for that with IsNull.
  image = w > 0 && h > 0 ? gfx::Bitmap::ForDrawing(float(w), float(h), grid) : gfx::Bitmap();
}

// Truncates toward zero, so 9.9 gives 9 and -0.5 gives 0.
int Whole(float v) {
  return static_cast<int>(v);
}

}  // namespace

// An identity grid on the control image gives a default grid at every point; otherwise the grid is
// taken at the given logical point, so images drawn at different offsets can sit on different
// device-pixel positions.
gfx::DeviceGrid UiListView::GridAt(float x, float y) const {
  const gfx::DeviceGrid& grid = Image().Grid();
  return grid.IsIdentity() ? gfx::DeviceGrid() : grid.At(x, y);
}

// The redraw event remakes all three images when this is false; having no background yet counts as
// matching.
bool UiListView::ImagesOnGrid() const {
  return background_image_.IsNull() || background_image_.Grid() == GridAt(0, 0);
}

// Each bitmap is allocated once and kept for the life of the program, and a failed load leaves an
// empty bitmap rather than null. For example, scale 1.25 takes the plain strip and 1.75 takes the
// doubled one.
const gfx::Bitmap& UiListView::CheckBoxSprite(double scale) {
  // Made once for each form: the strip, and above 1.5 the strip twice as large.
  static const auto make = [](double at) {
    std::unique_ptr<gfx::Image> image = LoadPicture(assets::CheckBoxSprite(), false, false, at);
    return new gfx::Bitmap(image ? image->Frame() : gfx::Bitmap());
  };
  static const gfx::Bitmap* one = make(1);
  static const gfx::Bitmap* twice = make(2);
  return scale > 1.5 ? *twice : *one;
}

UiListView::UiListView()
    : background_graphics_(std::make_unique<gfx::Graphics>(background_image_)),
      header_graphics_(std::make_unique<gfx::Graphics>(header_image_)),
      rows_graphics_(std::make_unique<gfx::Graphics>(rows_image_)) {
  // The smoothing and text settings are made once here and hold for all later drawing on the three
  // images.
  for (gfx::Graphics* g :
       {background_graphics_.get(), header_graphics_.get(), rows_graphics_.get()}) {
    g->SetSmoothingMode(gfx::SmoothingMode::kAntiAlias);
    g->SetTextRenderingHint(gfx::TextRenderingHint::kAntiAliasGridFit);
  }
}

// --- Measuring ---

void UiListView::Measure() {
  OnHostThread([&] { DoMeasure(); });
}

// Insets the control by 2 pixels on every side. For example, a font height of 14 gives text rows
// of 17; with no header images the header is 23, and with 24-pixel header images it is 30.
void UiListView::DoMeasure() {
  const RectF& at = CurrentRect();
  const RectF base{2, 2, at.width - 4, at.height - 4};
  outer_ = header_rect_ = rows_area_ = base;
  int row_height = Whole((font_ ? font_->Height() : 0) + 3);
  int header_height = 0;
  if (!header_hidden_) {
    const int ih = header_images_.HasSize() ? header_images_.Height() : 0;
    header_height = ih == 0 || row_height > ih ? row_height + 6 : ih + 6;
  }
  header_rect_.height = static_cast<float>(header_height);
  rows_area_.top += header_rect_.height;
  rows_area_.height -= header_rect_.height;
  view_ = rows_area_;
  const int s = row_images_.HasSize() ? row_images_.Height() : 0;
  // For example, text rows of 17 with 32-pixel row images give tiles 57 high and 77 wide, so a
  // view 300 wide holds 3 tiles per line.
  if (TileView()) {
    row_height += s + 8;
    tile_width_ = row_height + 20;
    // At least one tile a row, however narrow the view.
    tiles_per_row_ = std::max(1, Whole(view_.width) / tile_width_);
  } else {
    // For example, with text rows of 17, images 16 high give 20 (text row plus 3), and images 24
    // high give 30 (image plus 6).
    row_height = s != 0 && s >= row_height ? s + 6 : row_height + 3;
  }
  row_height_ = row_height;
}

// Column widths below zero count as zero. Columns wider than the rows area add a 12-pixel margin,
// capped at INT_MAX. Otherwise the content is exactly as wide as the area, so it is never narrower
// than the view.
void UiListView::RecomputeContentWidth() {
  if (!ReportView()) {
    content_width_ = Whole(view_.width);
    return;
  }
  int64_t sum = 0;
  for (int column = 1; column <= model_.ColumnCount(); ++column)
    sum += std::max(0, model_.ColumnWidth(column));
  const int area = Whole(rows_area_.width);
  content_width_ = sum > area ? static_cast<int>(std::min<int64_t>(sum + 12, INT_MAX)) : area;
}

int UiListView::ContentHeight() const {
  const int64_t rows = model_.RowCount();
  // Tile lines come from ceiling division: 10 rows at 3 per line make 4 lines. 64-bit math and the
  // INT_MAX cap keep large row counts from overflowing.
  const int64_t lines = TileView() ? (rows + tiles_per_row_ - 1) / tiles_per_row_ : rows;
  return static_cast<int>(std::min<int64_t>(lines * row_height_, INT_MAX));
}

int UiListView::MaxVerticalScroll() const {
  // With the vertical bar hidden nothing can scroll; otherwise the result is never below 0.
  if (vbar_.CurrentVisible() != 1) return 0;
  return std::max(0, ContentHeight() - Whole(view_.height));
}

// --- Scroll bars ---

void UiListView::CreateScrollBars() {
  OnHostThread([&] { DoCreateScrollBars(); });
}

void UiListView::DoCreateScrollBars() {
  const RectF& at = CurrentRect();
  // Both bars start hidden, 10 by 10 at the control's corner. DoPlaceScrollBars sets where they go
  // and UpdateScrollRanges sets whether they show.
  hbar_.CreateScrollBar(Handle(), at.left, at.top, kBarThickness, kBarThickness, std::nullopt, 0,
                        100, 10, 1, 1, /*orientation*/ 1, 1, /*visible*/ 0);
  vbar_.CreateScrollBar(Handle(), at.left, at.top, kBarThickness, kBarThickness, std::nullopt, 0,
                        100, 10, 1, 1, /*orientation*/ 2, 1, /*visible*/ 0);
  // Bar positions come back as offsets through SetHorizontalScroll and SetVerticalScroll.
  hbar_.SetNotifyRoutine([this](ControlHandle, int position) { SetHorizontalScroll(position); });
  vbar_.SetNotifyRoutine([this](ControlHandle, int position) { SetVerticalScroll(position); });
  hbar_.LineStep(5);
  model_.Viewport().first_visible = model_.Viewport().last_visible = 1;
}

void UiListView::PlaceScrollBars() {
  OnHostThread([&] { DoPlaceScrollBars(); });
}

void UiListView::DoPlaceScrollBars() {
  if (!Handle()) return;
  const RectF& at = CurrentRect();
  // When the rows are taller than the area, the vertical bar takes the right 10 pixels, so the
  // horizontal bar is shortened by that amount.
  const float narrower = static_cast<float>(ContentHeight()) > rows_area_.height ? 10 : 0;
  hbar_.Move(at.left + rows_area_.left + 1,
             at.top + rows_area_.top + rows_area_.height - kBarThickness,
             rows_area_.width - 2 - narrower, kBarThickness);
  vbar_.Move(at.left + rows_area_.left + rows_area_.width - kBarThickness,
             at.top + rows_area_.top + 1, kBarThickness, rows_area_.height - 2);
}

void UiListView::SetHorizontalScroll(int value) {
  OnHostThread([&] {
    // Offsets are stored negated: bar position 40 shifts the header and rows images 40 pixels
    // left. Both images are as wide as the content, so composing again is enough.
    model_.Viewport().horizontal_offset = -value;
    DoCompose();
  });
}

void UiListView::SetVerticalScroll(int value) {
  OnHostThread([&] { DoSetVerticalScroll(value); });
}

void UiListView::DoSetVerticalScroll(int value) {
  ListViewport& v = model_.Viewport();
  const int before = v.vertical_offset;
  v.vertical_offset = -value;
  // When the pixels cannot be shifted, every visible row is drawn again at the new offset.
  if (!ShiftRows(v.vertical_offset - before)) DoRenderRows(false, true);
  // Only the rows area shows anything new (the header and the frame stay as they are).
  PaintRows(rows_area_);
}

bool UiListView::ShiftRows(int delta) {
  ListViewport& v = model_.Viewport();
  const int height = rows_image_.Height();
  // Shifting needs rows drawn at exactly the previous offset and a view that is not tiled;
  // otherwise the caller redraws everything.
  if (!rows_drawn_ || drawn_offset_ != v.vertical_offset - delta || TileView()) return false;
  if (delta == 0) return true;
  // A move of at least a whole view height keeps no rows, so shifting gains nothing.
  if (std::abs(delta) >= Whole(view_.height) || height == 0) return false;
  // Move the pixels of the rows that stay, and clear the band that comes into view: only by
  // whole device pixels, which a fractional scale may not give.
  const double shift = std::abs(delta) * rows_image_.Grid().scale;
  // For example, a delta of 3 at scale 1.5 is 4.5 device pixels, so the rows are drawn again
  // instead.
  if (shift != std::floor(shift) || shift >= height) return false;
  const int d = static_cast<int>(shift);
  const size_t stride = static_cast<size_t>(rows_image_.Stride());
  uint8_t* pixels = rows_image_.MutableData();
  const size_t kept = stride * static_cast<size_t>(height - d);
  // A negative delta scrolls down: the kept pixels move toward the top, and the band at the bottom
  // is cleared.
  if (delta < 0) {
    std::memmove(pixels, pixels + stride * d, kept);
    std::memset(pixels + kept, 0, stride * d);
  } else {
    std::memmove(pixels + stride * d, pixels, kept);
    std::memset(pixels, 0, stride * d);
  }
  rows_image_.MarkDirty();
  // A row keeps its pixels when it lay wholly inside the view before: whatever part of it
  // shows now is what was drawn. Every other visible row (one coming into view, one that was
  // cut at an edge) is drawn.
  const float view_height = view_.height;
  // The old visible range is saved before DoRenderRows recomputes it without drawing.
  const int first_before = v.first_visible, last_before = v.last_visible;
  DoRenderRows(false, false);
  for (int row = v.first_visible; row <= v.last_visible; ++row) {
    // Where this row's top was before the move.
    const float top_before = DoRowRect(row).top - static_cast<float>(delta);
    // The framed row is always drawn again, and drawing clears its focus frame unless the host
    // asks for one again.
    const bool kept = row >= first_before && row <= last_before && row != framed_row_ &&
                      top_before >= 0 &&
                      top_before + static_cast<float>(row_height_) <= view_height;
    if (!kept) {
      DoDrawRow(row, false);
    } else if (std::optional<PointF> place = model_.Rows().CheckBoxPlace(row)) {
      // It moved with the pixels, without being drawn.
      model_.SetCheckBoxPlace(row, {place->x, place->y + static_cast<float>(delta)});
    }
  }
  rows_drawn_ = true;
  drawn_offset_ = v.vertical_offset;
  return true;
}

// --- The three images ---

void UiListView::DrawBackground() {
  OnHostThread([&] { DoDrawBackground(); });
}

// The background is sized to the control's rounded size. A zero background colour leaves it
// transparent, a zero border stops after the fill, and a border above 4 adds an inner highlight.
void UiListView::DoDrawBackground() {
  const RectF& at = CurrentRect();
  Remake(background_image_, static_cast<int>(std::lround(at.width)),
         static_cast<int>(std::lround(at.height)), GridAt(0, 0));
  gfx::Graphics& g = *background_graphics_;
  g.ResetClip();
  const RectF whole{0, 0, background_image_.LogicalWidth(), background_image_.LogicalHeight()};
  if (background_color_ != 0) g.Clear(background_color_);
  if (border_ == 0) return;
  DrawFrame(g, whole, border_);
  if (border_ > 4) {
    g.DrawRectangle(gfx::Pen(kInnerHighlight), {1, 1, whole.width - 3, whole.height - 3});
  }
}

void UiListView::DrawHeader(bool recreate) {
  OnHostThread([&] { DoDrawHeader(recreate); });
}

// Only report view scrolls sideways. For example, content 600 wide in a view 400 wide sets the
// maximum to 198.
void UiListView::UpdateHorizontalRange() {
  if (!ReportView()) return;
  const bool show = static_cast<float>(content_width_) > rows_area_.width;
  hbar_.Visible(show ? 1 : 0);
  const float height = rows_area_.height - (show ? kBarThickness : 0);
  if (height != view_.height) rows_drawn_ = false;  // rows kept by a scroll must fit the view
  view_.height = height;
  if (show) {
    hbar_.Maximum(content_width_ - Whole(view_.width) - 2);
  } else if (model_.Viewport().horizontal_offset != 0) {
    // Everything fits again: nothing may stay scrolled out of sight.
    model_.Viewport().horizontal_offset = 0;
    hbar_.Position(0);
  }
}

// The header image is as wide as the content and made on the grid at the place it will be drawn,
// horizontal offset included. It is remade only when asked to, or when its size or grid changes.
void UiListView::DoDrawHeader(bool recreate) {
  const float hh = header_rect_.height;
  const RectF box{0, 0, std::max(header_rect_.width, static_cast<float>(content_width_)), hh};
  const gfx::DeviceGrid grid =
      GridAt(header_rect_.left + static_cast<float>(model_.Viewport().horizontal_offset),
             header_rect_.top);
  if (recreate || header_image_.LogicalWidth() != float(Whole(box.width)) ||
      header_image_.LogicalHeight() != float(Whole(hh)) || header_image_.Grid() != grid) {
    Remake(header_image_, Whole(box.width), Whole(hh), grid);
  }
  // Runs before the null check, so the horizontal bar is still updated when a hidden header leaves
  // a zero-height, null image.
  UpdateHorizontalRange();
  if (header_image_.IsNull()) return;
  gfx::Graphics& g = *header_graphics_;
  g.ResetClip();
  g.Clear(0);
  GradientBand(g, box, kHeaderTop, kHeaderBottom, 1);
  float x = 0;
  // Columns with zero or negative width draw nothing and do not move x, and each drawn column ends
  // with a separator at its right edge.
  for (int column = 1; column <= model_.ColumnCount(); ++column) {
    const int width = model_.ColumnWidth(column);
    if (width > 0) {
      const RectF cell{x + 1, 1, static_cast<float>(width) - 1, hh - 3};
      DrawCell(g, cell, model_.ColumnIcon(column), header_images_, model_.ColumnTitle(column),
               model_.ColumnAlignment(column),
               header_text_colour_ ? header_text_colour_ : kHeaderText);
      g.DrawLine(gfx::Pen(kLineColour), cell.right() - 1, cell.top + 2, cell.right() - 1,
                 cell.bottom() - 3);
    }
    x += static_cast<float>(std::max(0, width));
  }
  g.DrawLine(gfx::Pen(kLineColour), box.left, hh - 2, box.right(), hh - 2);
}

// The icon is drawn even without a font or text. The shared format_ has its alignment set before
// each string, so every cell uses its own column's alignment.
void UiListView::DrawCell(gfx::Graphics& g, const RectF& cell, int icon, const ImageList& images,
                          std::string_view text, int alignment, gfx::Argb colour) {
  const float iw = images.HasSize() ? static_cast<float>(images.Width()) : 0;
  const float ih = images.HasSize() ? static_cast<float>(images.Height()) : 0;
  const std::u16string wide = text.empty() ? std::u16string() : ToWide(text);
  int tw = 0, th = 0;
  if (!wide.empty() && font_ && format_) {
    const RectF box = g.MeasureString(wide, *font_, cell, *format_);
    tw = static_cast<int>(std::lround(box.width));
    th = static_cast<int>(std::lround(box.height));
  }
  const ImageTextRects r =
      LayoutImageAndText(cell, iw, ih, static_cast<float>(tw), static_cast<float>(th), 4, 1, 0, 0);
  if (const gfx::Bitmap* image = images.Image(icon)) g.DrawImage(*image, r.image);
  if (wide.empty() || !font_ || !format_) return;
  format_->alignment = AlignmentOf(alignment);
  g.DrawString(wide, *font_, r.text, *format_, gfx::Brush::Solid(colour));
}

// --- Rows ---

void UiListView::RenderRows(bool recreate, bool draw) {
  OnHostThread([&] { DoRenderRows(recreate, draw); });
}

void UiListView::DoRenderRows(bool recreate, bool draw) {
  // A new rows image has no focus frame on it, so framed_row_ is cleared. In tile view the image
  // is as wide as the rows area; otherwise it is as wide as the content.
  if (recreate) {
    const float width = TileView() ? rows_area_.width : static_cast<float>(content_width_);
    Remake(rows_image_, Whole(width), Whole(rows_area_.height),
           GridAt(rows_area_.left + static_cast<float>(model_.Viewport().horizontal_offset),
                  rows_area_.top));
    framed_row_ = 0;
  }
  ListViewport& v = model_.Viewport();
  // For example, rows 20 high at offset -50 in a view 100 high: the first row is 3, the loop stops
  // with last at 9 (top 110), and the decrement leaves 8 (top 90).
  v.first_visible = DoRowAtPoint(-v.vertical_offset);
  v.last_visible = v.first_visible;
  if (draw) DoDrawRow(v.first_visible, false);
  const int64_t view_height = Whole(view_.height);
  if (TileView()) {
    const auto line_top = [&](int row) {
      return static_cast<int64_t>((row - 1) / tiles_per_row_) * row_height_ + v.vertical_offset;
    };
    // Tiles are added a whole line at a time, so the last line is filled even past the last row.
    while (line_top(v.last_visible) < view_height && v.last_visible < INT_MAX - tiles_per_row_) {
      for (int i = 0; i < tiles_per_row_; ++i) {
        ++v.last_visible;
        if (draw) DoDrawRow(v.last_visible, false);
      }
    }
  } else {
    while (static_cast<int64_t>(v.last_visible - 1) * row_height_ + v.vertical_offset <
               view_height &&
           v.last_visible < INT_MAX) {
      ++v.last_visible;
      if (draw) DoDrawRow(v.last_visible, false);
    }
  }
  // The last visible row is the last one that starts inside the view.
  --v.last_visible;
  // A pass that does not draw keeps the rows marked drawn only when the offset is unchanged, which
  // ShiftRows depends on.
  if (draw) {
    rows_drawn_ = true;
    drawn_offset_ = v.vertical_offset;
  } else if (drawn_offset_ != v.vertical_offset) {
    rows_drawn_ = false;
  }
}

int UiListView::RowAtPoint(int y) {
  return OnHostThread([&] { return DoRowAtPoint(y); });
}

int UiListView::DoRowAtPoint(int y) const {
  if (y <= 0 || row_height_ <= 0) return 1;
  const int line = y / row_height_;
  return TileView() ? line * tiles_per_row_ + 1 : line + 1;
}

RectF UiListView::RowRect(int row) {
  return OnHostThread([&] { return DoRowRect(row); });
}

// Rectangles are in rows image coordinates with the vertical offset applied. For example, tile row
// 5 with 3 per line sits at x = tile_width_ and y = row_height_ + offset.
RectF UiListView::DoRowRect(int row) const {
  const int64_t offset = model_.Viewport().vertical_offset;
  if (TileView()) {
    const int64_t index = static_cast<int64_t>(row) - 1;
    return {static_cast<float>(index % tiles_per_row_ * tile_width_),
            static_cast<float>(index / tiles_per_row_ * row_height_ + offset),
            static_cast<float>(tile_width_), static_cast<float>(row_height_)};
  }
  const float width = ReportView() ? static_cast<float>(content_width_) : view_.width;
  return {0, static_cast<float>((static_cast<int64_t>(row) - 1) * row_height_ + offset), width,
          static_cast<float>(row_height_)};
}

int UiListView::RowState(int row) {
  return OnHostThread([&] { return model_.RowState(row); });
}

void UiListView::DrawRow(int row, bool present) {
  OnHostThread([&] { DoDrawRow(row, present); });
}

void UiListView::DoDrawRow(int row, bool present) {
  const ListViewport& v = model_.Viewport();
  // Rows outside the visible range are skipped, so the caller must have set that range first.
  if (row < v.first_visible || row > v.last_visible) return;
  gfx::Graphics& g = *rows_graphics_;
  const RectF box = DoRowRect(row);
  g.SetClip(box);
  // The row is cleared to transparent first, so a row that is no longer valid is left blank.
  g.Clear(0);
  if (row == framed_row_) framed_row_ = 0;
  if (model_.Rows().ValidRow(row)) {
    gfx::Argb colour = model_.RowTextColour(row);
    gfx::Argb background = 0;
    const UiHost* host = Host();
    // Without a host, the hot and selected tints start from 0xFFFFFF at the given alpha.
    const uint32_t host_colour = host ? host->BackgroundColor() : 0xFFFFFF;
    const int state = model_.RowState(row);
    if (state == kRowHot) {
      background = hot_background_ ? hot_background_ : Argb(host_colour, kHotAlpha);
      if (hot_text_colour_) colour = hot_text_colour_;
    } else if (state == kRowSelected) {
      background = selected_background_ ? selected_background_ : Argb(host_colour, kSelectedAlpha);
      if (selected_text_colour_) colour = selected_text_colour_;
    }
    if (ReportView()) {
      g.Clear(background);
      DrawReportRow(g, row, box, colour);
    } else {
      DrawListRow(g, row, box, colour, background);
    }
    if ((ReportView() || view_type_ == 2) && (grid_ & 1)) {
      g.DrawLine(gfx::Pen(kLineColour), box.left, box.bottom() - 1, box.right(), box.bottom() - 1);
    }
    UiHost* focus_host = Host();
    // The focus frame is drawn only when the host asks for it on this list, and the request is
    // cleared once used.
    if (focus_host && focus_host->FocusFrameControl() == Handle() && row == model_.FocusedRow() &&
        state == kRowSelected) {
      DrawFrame(g, box, 4);
      focus_host->SetFocusFrameControl(0);
      framed_row_ = row;
    }
  }
  g.ResetClip();
  if (present) {
    // The row's box is moved into control coordinates and clipped to the view, so rows under the
    // scroll bars are not painted.
    PaintRows(Intersection(
        {box.left + rows_area_.left, box.top + rows_area_.top, box.width, box.height}, view_));
  }
}

// Column 1 is indented by the row's indent times the row image width, then gives 18 pixels to the
// check box. The sprite offset picks the checked or unchecked frame, and the box's place is stored
// in coordinates that include the control position and view origin.
void UiListView::DrawReportRow(gfx::Graphics& g, int row, const RectF& box, gfx::Argb colour) {
  const RectF& at = CurrentRect();
  float x = box.left;
  float columns_end = 0;
  for (int column = 1; column <= model_.ColumnCount(); ++column) {
    const int width = model_.ColumnWidth(column);
    if (width <= 0) continue;
    RectF cell{x + 1, box.top + 1, static_cast<float>(width) - 3, box.height - 2};
    if (column == 1) {
      const float indent = static_cast<float>(model_.Rows().Indent(row)) *
                           (row_images_.HasSize() ? static_cast<float>(row_images_.Width()) : 0);
      cell.left += indent;
      cell.width -= indent;
      if (model_.CheckBoxes()) {
        cell.left += kCheckBoxRoom;
        cell.width -= kCheckBoxRoom;
        const PointF place{cell.left - kCheckBoxRoom,
                           cell.top + std::floor((cell.height - kCheckBox) / 2)};
        const float sprite_x = model_.Checked(row) ? kCheckedSpriteX : 0;
        g.DrawImage(CheckBoxSprite(Image().Grid().scale), {place.x, place.y, kCheckBox, kCheckBox},
                    {sprite_x, 0, kCheckBox, kCheckBox});
        model_.SetCheckBoxPlace(row,
                                {at.left + view_.left + place.x, at.top + view_.top + place.y});
      }
    }
    DrawCell(g, cell, model_.CellIcon(row, column), row_images_,
             model_.Rows().CellTextView(row, column), model_.ColumnAlignment(column), colour);
    x += static_cast<float>(width);
    columns_end += static_cast<float>(width);
    // Grid bit 2 draws a vertical line at each drawn column's right edge.
    if (grid_ & 2) {
      const float line = box.left + columns_end - 1;
      g.DrawLine(gfx::Pen(kLineColour), line, box.top, line, box.bottom());
    }
  }
}

// Tiles are inset by a pixel. The background fills only the cell, clipped within the row, and the
// clip goes back to the whole row before the text is drawn.
void UiListView::DrawListRow(gfx::Graphics& g, int row, const RectF& box, gfx::Argb colour,
                             gfx::Argb background) {
  const bool tiles = TileView();
  RectF cell = box;
  if (tiles) cell = {box.left + 1, box.top + 1, box.width - 2, box.height - 2};
  g.SetClip(cell, gfx::CombineMode::kIntersect);
  g.Clear(background);
  const float iw = row_images_.HasSize() ? static_cast<float>(row_images_.Width()) : 0;
  const float ih = row_images_.HasSize() ? static_cast<float>(row_images_.Height()) : 0;
  const std::string_view text = model_.Rows().CellTextView(row, 1);
  const std::u16string wide = text.empty() ? std::u16string() : ToWide(text);
  int tw = 0, th = 0;
  if (!wide.empty() && font_ && format_) {
    const RectF measured = g.MeasureString(wide, *font_, cell, *format_);
    tw = static_cast<int>(std::lround(measured.width));
    th = static_cast<int>(std::lround(measured.height));
  }
  const ImageTextRects r =
      LayoutImageAndText(cell, iw, ih, static_cast<float>(tw), static_cast<float>(th), item_layout_,
                         tiles ? 0 : 2, tiles ? 3 : 0, 2);
  if (const gfx::Bitmap* image = row_images_.Image(model_.CellIcon(row, 1))) {
    g.DrawImage(*image, r.image);
  }
  g.SetClip(box);
  if (wide.empty() || !font_ || !format_) return;
  format_->alignment = AlignmentOf(model_.ColumnAlignment(1));
  const RectF text_rect{r.text.left - 2, r.text.top, cell.width, r.text.height};
  g.DrawString(wide, *font_, text_rect, *format_, gfx::Brush::Solid(colour));
}

void UiListView::DoRedrawFrom(int row) {
  const ListViewport& v = model_.Viewport();
  // Rows above the view are skipped, and a start below the last visible row paints nothing.
  const int from = std::max(row, v.first_visible);
  if (from > v.last_visible) return;
  for (int r = from; r <= v.last_visible; ++r)
    DoDrawRow(r, false);
  const float top = DoRowRect(from).top + rows_area_.top;
  // Paints from the first redrawn row's top down to the view's bottom.
  PaintRows(Intersection({view_.left, top, view_.width, view_.bottom() - top}, view_));
}

void UiListView::PaintRows(const RectF& area) {
  // The background goes under the rows image because that image is transparent between and around
  // the rows.
  const RectF paint = Intersection(area, rows_area_);
  if (paint.width <= 0 || paint.height <= 0) return;
  PaintContext pc;
  if (!BeginPaint(pc, paint)) return;
  gfx::Graphics& g = *pc.graphics;
  g.SetClip(paint);
  g.DrawImage(background_image_, 0, 0);
  g.SetClip(view_, gfx::CombineMode::kIntersect);
  g.DrawImage(rows_image_,
              rows_area_.left + static_cast<float>(model_.Viewport().horizontal_offset),
              rows_area_.top);
  g.ResetClip();
  EndPaint(pc);
}

void UiListView::Compose() {
  OnHostThread([&] { DoCompose(); });
}

void UiListView::DoCompose() {
  PaintContext pc;
  if (!BeginPaint(pc)) return;
  gfx::Graphics& g = *pc.graphics;
  const float offset = static_cast<float>(model_.Viewport().horizontal_offset);
  // The header is clipped a pixel short on the right and bottom. Excluding it afterwards keeps the
  // background from covering it.
  if (!header_hidden_ && header_rect_.height > 0) {
    const RectF header{header_rect_.left, header_rect_.top, header_rect_.width - 1,
                       header_rect_.height - 1};
    g.SetClip(header);
    g.DrawImage(header_image_, header_rect_.left + offset, header_rect_.top);
    g.SetClip(pc.paint_rect);
    g.SetClip(header, gfx::CombineMode::kExclude);
  }
  g.DrawImage(background_image_, 0, 0);
  // The rows image is clipped to the view, so the scroll bar strips show only the background.
  g.SetClip(view_);
  g.DrawImage(rows_image_, rows_area_.left + offset, rows_area_.top);
  g.ResetClip();
  EndPaint(pc);
}

}  // namespace lw

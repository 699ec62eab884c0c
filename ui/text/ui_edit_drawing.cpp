// The edit box's drawing: background, frame, the lines in view with the selection band, and
// the blinking caret, drawn straight on the host's frame with the pixels under it kept and put
// back.
#include <algorithm>
#include <cstring>

#include "ui/core/draw_helpers.h"
#include "ui/core/ui_host.h"
#include "ui/text/ui_edit.h"

namespace lw {
namespace {

// The frame's own pixels of the logical `rect`.
RectI OnFrame(const gfx::Bitmap& frame, const RectI& rect) {
  if (frame.Grid().IsIdentity()) return rect;
  return frame.Grid().Rect(FromSystemRect(rect));
}

// Copies `column` (a copy of the frame's pixels of the logical `at`) back to the frame.
void PutColumn(gfx::Bitmap& frame, const gfx::Bitmap& column, const RectI& logical) {
  if (column.IsNull()) return;
  const RectI at = OnFrame(frame, logical);
  const int rows = std::min(column.Height(), frame.Height() - at.top);
  const int columns = std::min(column.Width(), frame.Width() - at.left);
  if (at.left < 0 || at.left >= frame.Width() || at.top < 0 || columns <= 0) return;
  uint8_t* to = frame.MutableData();
  for (int y = 0; y < rows; ++y) {
    std::memcpy(to + (at.top + y) * frame.Stride() + at.left * 4,
                column.Data() + y * column.Stride(), static_cast<size_t>(columns) * 4);
  }
  frame.MarkDirty();
}

// Whether the frame at the logical `at` still shows `column`.
bool ShowsColumn(const gfx::Bitmap& frame, const gfx::Bitmap& column, const RectI& at) {
  if (column.IsNull()) return false;
  const gfx::Bitmap now = frame.Clone(OnFrame(frame, at));
  if (now.Width() != column.Width() || now.Height() != column.Height()) return false;
  for (int y = 0; y < now.Height(); ++y) {
    if (std::memcmp(now.Data() + y * now.Stride(), column.Data() + y * column.Stride(),
                    static_cast<size_t>(now.Width()) * 4) != 0) {
      return false;
    }
  }
  return true;
}

}  // namespace

void UiEdit::DoRedraw(bool relayout) {
  PaintContext pc;
  if (!BeginPaint(pc)) return;
  gfx::Graphics& g = *pc.graphics;
  const RectF& paint = pc.paint_rect;
  FillPaintRect(pc, background_);
  DrawFrame(g, paint, border_);
  RectF inner{paint.left + 2, paint.top + 2, paint.width - 4, paint.height - 4};
  if (!MultiLine()) {
    // One row of text, in the middle.
    const float row = (font_ ? font_->Height() : 0) + 3;
    inner.top += static_cast<float>(static_cast<int>((inner.height - row) / 2));
    inner.height = row;
  }
  text_rect_ = {inner.left, inner.top + 1, inner.width, inner.height - (MultiLine() ? 1 : 0)};
  DrawHook(pc);
  UpdateScrollBars(true, false);
  if (relayout) {
    Relayout();
    UpdateScrollBars(false, true);
  }
  DrawLines(pc);
  if (pc.host->FocusFrameControl() == Handle()) DrawFrame(g, inner, 4);
  EndPaint(pc);
  // The box was composed again over the caret: it is off the frame now.
  if (caret_on_frame_) {
    caret_on_frame_ = false;
    --blink_phase_;
  }
}

void UiEdit::DrawLines(PaintContext& pc) {
  first_visible_line_ = model_.LineAtY(-v_offset_, first_visible_line_);
  const int first = std::max(1, first_visible_line_);
  const int last = model_.LastLineToDraw(first, static_cast<double>(text_rect_.height) - v_offset_);
  for (int line = first; line <= last; ++line) {
    DrawLine(line, model_.LineBox(line), pc);
    last_drawn_line_ = line;
  }
}

void UiEdit::DrawLine(int line, const RectF& box, PaintContext& pc) {
  if (!font_ || !format_.FormatHandle()) return;
  gfx::Graphics& g = *pc.graphics;
  const gfx::StringFormat& format = *format_.FormatHandle();
  const RectF layout{box.left + static_cast<float>(h_offset_) + text_rect_.left,
                     box.top + static_cast<float>(v_offset_) + text_rect_.top, box.width,
                     box.height};
  std::u16string shown = model_.DisplayText(line);
  if (shown.empty()) shown.assign(1, u' ');
  g.SetClip(text_rect_);
  g.DrawString(shown, *font_, layout, format, gfx::Brush::Solid(text_color_));

  // The selected characters of this line, as columns [from, to).
  Selection s{anchor_line_, anchor_column_, caret_line_, caret_column_};
  if (std::pair(s.caret_line, s.caret_column) < std::pair(s.anchor_line, s.anchor_column)) {
    std::swap(s.anchor_line, s.caret_line);
    std::swap(s.anchor_column, s.caret_column);
  }
  int from = 0, to = 0;
  if (line >= s.anchor_line && line <= s.caret_line) {
    from = line == s.anchor_line ? s.anchor_column : 0;
    to = line == s.caret_line ? s.caret_column : CharCount(line);
  }
  if (to > from) {
    const bool wraps = box.height > static_cast<float>(model_.LineHeight() + 3);
    gfx::Region band;
    const int first = DisplayUnit(from);
    for (RectF row : MeasureRange(shown, layout, first, DisplayUnit(to) - first).Scans()) {
      row.top -= MultiLine() ? 2 : 3;
      row.height += wraps ? 3 : 4;
      const RectF fill{row.left, row.top, row.width - 1, row.height - 1};
      g.FillRectangle(gfx::Brush::Solid(kSelectionColor), fill);
      g.DrawRectangle(gfx::Pen(kSelectionColor, 1), fill);
      band.Union(gfx::Region(row));
    }
    // The selected text again, white on the band.
    g.SetClip(band, gfx::CombineMode::kIntersect);
    g.DrawString(shown, *font_, layout, format, gfx::Brush::Solid(kSelectedTextColor));
  }
  g.ResetClip();
}

bool UiEdit::CaretVisible() const {
  const RectF& t = text_rect_;
  return PointInRect(t, caret_box_.left, caret_box_.top + 2) &&
         caret_box_.top + previous_caret_box_.height <= t.top + t.height;
}

void UiEdit::DoPaintCaret(bool show, bool save) {
  UiHost* host = Host();
  if (!host || host->Busy() || !CaretVisible()) return;
  PaintContext pc;
  if (!BeginPaint(pc, std::nullopt, false) || !pc.frame || !pc.frame_graphics) return;
  gfx::Bitmap& frame = *pc.frame;
  const RectF& r = CurrentRect();
  const int x = static_cast<int>(r.left + caret_box_.left);
  const int y = static_cast<int>(r.top + caret_box_.top);
  const int height = static_cast<int>(caret_box_.height);
  if (show && save) {
    ws::SetCaretPos(x, y);  // where the input method opens its windows
    blink_phase_ = 1;
  }
  blink_phase_ += show ? 1 : -1;
  // A caret still on the frame goes first: its pixels are never kept as what lies under it.
  if (ShowsColumn(frame, caret_drawn_, caret_saved_at_)) {
    PutColumn(frame, caret_saved_, caret_saved_at_);
    host->Present(FromSystemRect(caret_saved_at_));
  }
  caret_on_frame_ = false;
  caret_drawn_ = gfx::Bitmap();
  if (show) {
    caret_saved_at_ = {x, y, x + 1, y + height};
    caret_saved_ = frame.Clone(OnFrame(frame, caret_saved_at_));
    gfx::Graphics& g = *pc.frame_graphics;
    const gfx::Graphics::ClipState clip = g.GetClip();
    g.ResetClip();
    g.DrawLine(gfx::Pen(kCaretColor, 1), static_cast<float>(x), static_cast<float>(y + 1),
               static_cast<float>(x), static_cast<float>(y + height - 1));
    g.SetClip(clip);
    caret_drawn_ = frame.Clone(OnFrame(frame, caret_saved_at_));
    caret_on_frame_ = true;
    host->Present(FromSystemRect(caret_saved_at_));
  }
  EndPaint(pc);
}

}  // namespace lw

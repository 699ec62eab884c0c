// The edit box's geometry: where the caret lies and how the view scrolls to keep it in sight,
// where the scroll bars go and what range they give, and which column lies under a point.
#include <algorithm>
#include <cmath>

#include "base/codepage.h"
#include "ui/text/ui_edit.h"

namespace lw {
namespace {

constexpr float kTolerance = 1e-7f;

bool IsEmptyBox(const RectF& r) {
  return std::fabs(r.width) <= kTolerance && std::fabs(r.height) <= kTolerance;
}

// Whether (x, y) lies in r: left and top inside, right and bottom outside.
bool Holds(const RectF& r, float x, float y) {
  return x >= r.left - kTolerance && x < r.right() - kTolerance && y >= r.top - kTolerance &&
         y < r.bottom() - kTolerance;
}

}  // namespace

int UiEdit::DisplayUnit(int column) const {
  // In password mode each character is drawn as one copy of the mask.
  if (model_.Mode() != edit::kPassword) return column;
  return column * static_cast<int>(ToWide(model_.MaskText()).size());
}

gfx::Region UiEdit::MeasureRange(std::u16string_view text, const RectF& layout, int first,
                                 int length) {
  gfx::Graphics* g = MeasuringGraphics();
  if (!g) return {};
  return UiTextModel::MeasureRange(*g, *font_, *format_.FormatHandle(), text, layout, first,
                                   length);
}

RectF UiEdit::CaretBox(int line, int index, bool adjust, float extra_height) {
  const RectF box = model_.LineBox(line);
  const std::u16string shown = model_.DisplayText(line);
  // The display unit whose right edge the caret stands at.
  int unit = index < 0 ? index : DisplayUnit(index + 1) - 1;
  if (unit >= static_cast<int>(shown.size())) --unit;
  RectF bounds{box.left, box.top, 1, box.height};  // at the line's left end
  if (unit >= 0) {
    RectF measured = MeasureRange(shown, box, unit, 1).Bounds();
    if (IsEmptyBox(measured)) {
      // A character with no extent of its own: measured before a space, half a character back.
      measured = MeasureRange(shown + u" ", box, unit, 1).Bounds();
      measured.left -= static_cast<float>(model_.CharWidth()) / 2;
    }
    if (!IsEmptyBox(measured)) bounds = measured;
  }
  const RectF caret{bounds.left + bounds.width + text_rect_.left + static_cast<float>(h_offset_),
                    bounds.top + text_rect_.top - 2 + static_cast<float>(v_offset_), 1,
                    static_cast<float>(model_.LineHeight() + (MultiLine() ? 1 : 0))};
  if (adjust) {
    const RectF& t = text_rect_;
    const float v = static_cast<float>(v_offset_), h = static_cast<float>(h_offset_);
    if (caret.top < t.top - 2) v_offset_ = static_cast<int>(v - caret.top + caret.height);
    if (caret.bottom() > t.top + t.height - 2) {
      v_offset_ = static_cast<int>(v - caret.height - extra_height);
    }
    if (caret.left > t.left + t.width) h_offset_ = static_cast<int>(h - (caret.left - t.width));
    // Scrolled back, the text jumps a further fifth of the width.
    if (caret.left < t.left) h_offset_ = static_cast<int>(h + t.left - caret.left + t.width / 5);
  }
  ClampOffsets();
  if ((scroll_mode_ & 1) && h_bar_.Handle()) h_bar_.Position(-h_offset_);
  if ((scroll_mode_ & 2) && v_bar_.Handle()) v_bar_.Position(-v_offset_);
  return adjust ? CaretBox(line, index, false) : caret;
}

void UiEdit::ClampOffsets() {
  const float lowest_v = -(static_cast<float>(model_.TotalHeight()) - text_rect_.height);
  const float lowest_h = -(static_cast<float>(model_.MaxWidth()) - text_rect_.width);
  v_offset_ = std::min(static_cast<int>(std::max(static_cast<float>(v_offset_), lowest_v)), 0);
  h_offset_ = std::min(static_cast<int>(std::max(static_cast<float>(h_offset_), lowest_h)), 0);
}

void UiEdit::UpdateScrollBars(bool place, bool ranges) {
  const bool vertical = scroll_mode_ & 2, horizontal = scroll_mode_ & 1;
  if (place) {
    const RectF& r = CurrentRect();
    if (vertical) {
      text_rect_.width -= 10;
      if (v_bar_.Handle()) {
        v_bar_.Move(r.left + text_rect_.left + text_rect_.width, r.top + text_rect_.top, 10,
                    text_rect_.height - (horizontal ? 10 : 0));
      }
    }
    if (horizontal) {
      text_rect_.height -= 10;
      if (h_bar_.Handle()) {
        h_bar_.Move(r.left + text_rect_.left, r.top + text_rect_.top + text_rect_.height,
                    text_rect_.width, 10);
      }
    }
  }
  if (ranges) {
    if (v_bar_.Handle()) {
      v_bar_.Maximum(
          static_cast<int>(static_cast<float>(model_.TotalHeight()) - text_rect_.height));
      v_bar_.LineStep(model_.LineHeight());
    }
    if (h_bar_.Handle()) {
      h_bar_.Maximum(static_cast<int>(static_cast<float>(model_.MaxWidth()) - text_rect_.width));
    }
  }
}

RectF UiEdit::LayoutRectOf(int line) const {
  RectF layout = model_.LineBox(line);
  layout.left += static_cast<float>(h_offset_);
  layout.top += static_cast<float>(v_offset_);
  return layout;
}

int UiEdit::DoHitTest(float x, float y, int& line) {
  const RectF& r = CurrentRect();
  x -= r.left + text_rect_.left;
  y -= r.top + text_rect_.top;
  const float v = static_cast<float>(v_offset_);
  line = std::max(1, model_.LineAtY(y - v, first_visible_line_));
  x = std::max(x, 0.0f);
  const float total = static_cast<float>(model_.TotalHeight());
  if (y - v <= 0) y = v;
  if (y - v > total) y = total + v;

  RectF layout = LayoutRectOf(line);
  if (scroll_mode_ == UiTextModel::kWrapScrollMode) layout.height = 0;
  std::u16string shown = model_.DisplayText(line);
  if (shown.empty()) shown.assign(1, u'\t');
  const int units = static_cast<int>(shown.size());
  // On the row the point is level with, a point beyond its ends is taken at its end.
  for (RectF row : MeasureRange(shown, layout, 0, units).Scans()) {
    row.top -= 2;
    row.height += 4;
    if (y < row.top || y > row.bottom()) continue;
    x = std::clamp(x, row.left, row.right());
    break;
  }
  // The unit under the point, searched in reading order.
  int low = 0, high = units, middle = 0;
  bool found = false;
  RectF hit;
  while (low <= high) {
    middle = (low + high) / 2;
    hit = MeasureRange(shown, layout, middle, 1).Bounds();
    hit.top -= 6;
    hit.height += 11;
    if (Holds(hit, x, y)) {
      found = true;
      break;
    }
    if (hit.top > y || (hit.bottom() >= y && hit.left > x)) {
      high = middle - 1;
    } else {
      low = middle + 1;
    }
  }
  int unit = middle;
  if (found && x > hit.left + hit.width / 2) ++unit;
  int column = unit;
  if (model_.Mode() == edit::kPassword) {
    const int per = std::max(1, DisplayUnit(1));
    column = (unit + per / 2) / per;
  }
  return std::clamp(column, 0, CharCount(line));
}

}  // namespace lw

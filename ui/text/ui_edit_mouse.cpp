// The edit box and the mouse: placing the caret, word and line selection by double and triple
// click, drag selection while the box holds the capture, the wheel, and the context menu.
#include <algorithm>

#include "ui/core/draw_helpers.h"
#include "ui/core/ui_host.h"
#include "ui/menus/edit_context_menu.h"
#include "ui/menus/ui_popup_menu.h"
#include "ui/text/ui_edit.h"

namespace lw {

void UiEdit::OnLeftDown(ws::WParam w, ws::LParam l) {
  const bool selecting = input_mode_ != edit::kPassword;
  const uint64_t now = ws::GetTickCount();
  if (selecting && w == kDoubleClickMarker) {
    double_click_pending_ = true;
    double_click_time_ = now;
    SelectWordAtCaret();
  } else if (selecting && double_click_pending_ && now - double_click_time_ <= kTripleClickMs) {
    anchor_line_ = caret_line_;
    anchor_column_ = 0;
    caret_column_ = CharCount(caret_line_);
  } else {
    double_click_pending_ = false;
    const float x = static_cast<float>(ws::XOf(l)), y = static_cast<float>(ws::YOf(l));
    const RectF& r = CurrentRect();
    // A press on the frame around the text leaves the caret where it is.
    if (PointInRect(text_rect_, x - r.left, y - r.top)) {
      caret_column_ = DoHitTest(x, y, caret_line_);
      anchor_line_ = caret_line_;
      anchor_column_ = caret_column_;
    }
  }
  caret_box_ = previous_caret_box_ = CaretBox(caret_line_, caret_column_ - 1, true);
  DoRedraw(false);
  DoPaintCaret(true, true);
}

void UiEdit::SelectWordAtCaret() {
  const std::string text = model_.LineText(caret_line_);
  const int count = CharCount(caret_line_);
  auto character = [&](int column) {
    const int from = edit::BytesOfColumns(text, column);
    return std::string_view(text).substr(from, edit::BytesOfColumns(text, column + 1) - from);
  };
  int left = std::min(anchor_column_, count);
  while (left > 0 && edit::IsWordCharacter(character(left - 1)))
    --left;
  int right = std::min(caret_column_, count);
  while (right < count && edit::IsWordCharacter(character(right)))
    ++right;
  // Not in a word: the one character after the caret.
  if (left == right) right = std::min(right + 1, count);
  anchor_line_ = caret_line_;
  anchor_column_ = left;
  caret_column_ = right;
}

void UiEdit::OnDrag(ws::WParam w, ws::LParam l) {
  // Only while the box holds the capture after a press on it.
  if (w != Handle() || input_mode_ == edit::kPassword) return;
  const RectF& r = CurrentRect();
  const float x = static_cast<float>(ws::XOf(l));
  const float y = MultiLine() ? static_cast<float>(ws::YOf(l)) : r.top + text_rect_.top + 2;
  // Left of the box, the text scrolls back toward its start.
  if (x - r.left < 0 && h_offset_ < 0) h_offset_ += static_cast<int>(r.left - x);
  caret_column_ = DoHitTest(x, y, caret_line_);
  caret_box_ = previous_caret_box_ = CaretBox(caret_line_, caret_column_ - 1, true);
  if (anchor_line_ != caret_line_ || anchor_column_ != caret_column_) DoRedraw(false);
}

void UiEdit::OnWheel(ws::WParam w) {
  if (!MultiLine() || !v_bar_.Handle() || v_bar_.Maximum() < 1) return;
  const int step = kWheelLines * model_.LineHeight();
  const auto delta = static_cast<int16_t>(ws::HiWord(w));
  v_offset_ += delta < 1 ? -step : step;
  v_offset_ = std::max(v_offset_, static_cast<int>(-(model_.TotalHeight() - text_rect_.height)));
  v_offset_ = std::min(v_offset_, 0);
  caret_box_ = CaretBox(caret_line_, caret_column_ - 1, false);
  DoRedraw(false);
}

void UiEdit::OnContextMenu() {
  if (input_mode_ == edit::kPassword) return;
  const std::optional<std::string> clipboard = ws::GetClipboardText();
  const bool read_only = input_mode_ == edit::kReadOnly;
  const bool selected = !DoSelectedText().empty();
  // Cut and copy need a selection, cut and paste a box that is not read-only, paste a text
  // on the clipboard, and "select all" a text.
  UiPopupMenu& menu = EditContextMenu();
  menu.ItemState(edit_menu::kCutEntry, selected && !read_only ? 0 : -1);
  menu.ItemState(edit_menu::kCopyEntry, selected ? 0 : -1);
  menu.ItemState(edit_menu::kPasteEntry, read_only || !clipboard || clipboard->empty() ? -1 : 0);
  menu.ItemState(edit_menu::kSelectAllEntry, model_.ByteLength() > 0 ? 1 : -1);
  // A chosen entry comes back as WM_COMMAND to the focused control: this box.
  menu.Popup(HostWindow());
}

}  // namespace lw

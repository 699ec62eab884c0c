// The edit box's keys, typed characters, clipboard commands and edits: moving the caret and
// extending the selection, inserting and deleting.
#include <algorithm>

#include "base/codepage.h"
#include "ui/core/ui_host.h"
#include "ui/text/ui_edit.h"

namespace lw {

// Keys, typed characters and Ctrl commands arrive here and become caret moves or edits. Every edit
// goes through Insert or DeleteSelection: each changes the store at byte positions, lays the text
// out again, recomputes the caret box (which scrolls the view to keep the caret in sight),
// refreshes the scroll ranges, redraws, repaints the caret and reports the change. Caret and
// anchor are kept as a line counted from 1 and a column counted in characters; DoPositionOf and
// PlaceCaretAt convert between these and byte positions. A key that is not handled returns -1.
ws::LResult UiEdit::OnKey(int key, bool from_menu) {
  return OnHostThread([&]() -> ws::LResult {
    if (from_menu || ws::GetKeyState(ws::VK_CONTROL) < 0) return OnCtrlCommand(key);
    switch (key) {
      case ws::VK_BACK:
        // With a selection, Backspace removes only that. Otherwise the caret steps one character
        // back, and the single character between the anchor and the caret is deleted.
        if (DeleteSelection(false)) return 0;
        anchor_line_ = caret_line_;
        anchor_column_ = caret_column_;
        if (caret_column_ == 0) {
          // To the end of the line before; the two lines join.
          if (caret_line_ > 1) {
            --caret_line_;
            caret_column_ = CharCount(caret_line_);
          }
        } else {
          --caret_column_;
        }
        DeleteSelection(false);
        return 0;
      case ws::VK_RETURN:
        // A single-line box ignores Return.
        if (MultiLine()) Insert("\r\n");
        return 0;
      case ws::VK_DELETE:
        // Delete removes only a selection; with none, DeleteSelection returns false and nothing
        // changes.
        DeleteSelection(false);
        return 0;
      case ws::VK_UP:
      case ws::VK_DOWN:
        if (!MultiLine()) return 0;
        [[fallthrough]];
      case ws::VK_END:
      case ws::VK_HOME:
      case ws::VK_LEFT:
      case ws::VK_RIGHT:
        // Extending() decides whether the anchor stays put, which grows the selection instead of
        // collapsing it.
        MoveCaret(key, Extending());
        AfterCaretMove();
        return 0;
      case ws::VK_SPACE:
        return 0;  // the space comes as a character
      default:
        return -1;
    }
  });
}

ws::LResult UiEdit::OnCtrlCommand(int key) {
  // In password mode every Ctrl command is reported as handled and does nothing, so copy, cut,
  // paste and select all never run.
  if (input_mode_ == edit::kPassword) return 0;
  switch (key) {
    case 'A':
      SelectAll();
      return 0;
    case 'C':
      if (std::string selected = DoSelectedText(); !selected.empty()) {
        ws::SetClipboardText(selected);
      }
      return 0;
    case 'V':
      // Insert itself refuses the pasted text in read-only mode.
      if (std::optional<std::string> pasted = ws::GetClipboardText(); pasted && !pasted->empty()) {
        Insert(*pasted);
      }
      return 0;
    case 'X':
      // Cut is left unhandled in a read-only box, so the text stays.
      if (input_mode_ == edit::kReadOnly) return -1;
      if (std::string selected = DoSelectedText(); !selected.empty()) {
        ws::SetClipboardText(selected);
        DeleteSelection(false);
      }
      return 0;
    default:
      return -1;
  }
}

ws::LResult UiEdit::OnChar(unsigned code) {
  // The callback lets the filter ask whether the text already holds a '.'.
  switch (edit::FilterTyped(input_mode_, code, [this] { return model_.Contains('.'); })) {
    case edit::Typed::kInsert:
      Insert(std::string(1, static_cast<char>(code)));
      return 0;
    case edit::Typed::kRefuse:
      return -1;
    case edit::Typed::kDrop:
      break;
  }
  return -1;
}

void UiEdit::MoveCaret(int key, bool extending) {
  // This is the line's length before any move; End and Right both use it.
  const int count = CharCount(caret_line_);
  switch (key) {
    case ws::VK_END:
    case ws::VK_HOME:
      // Home and End return early, so they collapse the selection here themselves.
      caret_column_ = key == ws::VK_END ? count : 0;
      if (!extending) {
        anchor_column_ = caret_column_;
        anchor_line_ = caret_line_;
      }
      return;
    case ws::VK_LEFT:
      if (caret_column_ > 0) {
        --caret_column_;
      } else if (MultiLine() && caret_line_ > 1) {
        --caret_line_;
        caret_column_ = CharCount(caret_line_);
      }
      break;
    case ws::VK_RIGHT:
      if (caret_column_ < count) {
        ++caret_column_;
      } else if (MultiLine() && caret_line_ < model_.LineCount()) {
        ++caret_line_;
        caret_column_ = 0;
      }
      break;
    case ws::VK_UP:
    case ws::VK_DOWN:
      // Up and Down keep the column, trimmed to the new line's length. For example, column 7
      // moving onto a 3-character line lands at 3.
      caret_line_ = std::clamp(caret_line_ + (key == ws::VK_UP ? -1 : 1), 1, model_.LineCount());
      caret_column_ = std::min(caret_column_, CharCount(caret_line_));
      break;
    default:
      return;
  }
  // Without extending, the anchor follows the caret and the selection collapses.
  if (!extending) {
    anchor_line_ = caret_line_;
    anchor_column_ = caret_column_;
  }
}

void UiEdit::AfterCaretMove() {
  // CaretBox takes the index of the character before the caret (-1 at a line's start). With adjust
  // set, it scrolls until the caret is in view.
  caret_box_ = previous_caret_box_ = CaretBox(caret_line_, caret_column_ - 1, true);
  UpdateScrollBars(false, true);
  DoRedraw(false);
  ShowCaretIfFocused();
}

void UiEdit::SelectAll() {
  anchor_line_ = 1;
  anchor_column_ = 0;
  caret_line_ = model_.LineCount();
  caret_column_ = CharCount(caret_line_);
  // The view is first put at the bottom of the text, where the caret ends up. CaretBox then clamps
  // the offsets.
  v_offset_ = static_cast<int>(-(model_.TotalHeight() - text_rect_.height) + text_rect_.top);
  caret_box_ = previous_caret_box_ = CaretBox(caret_line_, caret_column_ - 1, true);
  DoRedraw(false);
}

void UiEdit::Insert(std::string_view text) {
  OnHostThread([&] {
    if (input_mode_ == edit::kReadOnly || text.empty()) return;
    // The deletion is quiet, so one change is reported, at the end, for the whole edit.
    DeleteSelection(true);
    const int first_line = caret_line_;
    const int position = DoPositionOf(caret_line_, caret_column_);
    // The caret goes behind the text as the store keeps it (a lone LF in it is dropped).
    const int before = model_.ByteLength();
    if (MultiLine()) {
      StoreInsert(position, text);
    } else {
      // A single-line box takes the first line of the text, and what follows the caret stays.
      StoreInsert(position, edit::FirstLine(text));
    }
    PlaceCaretAt(position + model_.ByteLength() - before);
    anchor_line_ = caret_line_;
    anchor_column_ = caret_column_;
    Relayout();
    // How far the view may have to move down to show the caret after the text: the height the
    // text takes laid out, read from the lines it now fills (measuring the inserted text as
    // one piece would cost as much as all of it again, and more than that for a long paste).
    float extra_height = 0;
    if (MultiLine()) {
      const RectF top = model_.LineBox(first_line), bottom = model_.LineBox(caret_line_);
      extra_height = bottom.top + bottom.height - top.top;
      // The `!(… > 0)` test also catches a NaN height; any non-positive height falls back to one
      // line's height.
      if (!(extra_height > 0)) extra_height = static_cast<float>(model_.LineHeight());
    }
    // Typing on the last line keeps the view pinned to the bottom of the text.
    if (caret_line_ == model_.LineCount()) {
      v_offset_ = static_cast<int>(-(model_.TotalHeight() - text_rect_.height) + text_rect_.top);
    }
    caret_box_ = previous_caret_box_ = CaretBox(caret_line_, caret_column_ - 1, true, extra_height);
    UpdateScrollBars(false, true);
    DoRedraw(false);
    ShowCaretIfFocused();
    NotifyChanged();
  });
}

bool UiEdit::DeleteSelection(bool quiet) {
  return OnHostThread([&] {
    // Read-only reports true, so OnKey's Backspace stops before it moves the caret.
    if (input_mode_ == edit::kReadOnly) return true;
    // An empty selection returns false, which lets Backspace go on to delete one character.
    if (anchor_line_ == caret_line_ && anchor_column_ == caret_column_) return false;
    const int anchor = DoPositionOf(anchor_line_, anchor_column_);
    const int caret = DoPositionOf(caret_line_, caret_column_);
    // Both ends meet at the start of the range.
    if (anchor < caret) {
      caret_line_ = anchor_line_;
      caret_column_ = anchor_column_;
    } else {
      anchor_line_ = caret_line_;
      anchor_column_ = caret_column_;
    }
    StoreDelete(anchor, caret);
    Relayout();
    caret_box_ = previous_caret_box_ = CaretBox(caret_line_, caret_column_ - 1, true);
    // Line numbers the shorter text no longer has are reset to 0. This keeps later drawing and hit
    // testing from using them.
    if (!model_.IsValidLine(first_visible_line_)) first_visible_line_ = 0;
    if (!model_.IsValidLine(last_drawn_line_)) last_drawn_line_ = 0;
    UpdateScrollBars(false, true);
    DoRedraw(false);
    ShowCaretIfFocused();
    if (!quiet) NotifyChanged();
    return true;
  });
}

void UiEdit::Relayout() {
  // With no measuring graphics, the old layout is kept.
  if (gfx::Graphics* g = MeasuringGraphics()) {
    model_.Layout(*g, text_rect_, *font_, *format_.FormatHandle(), scroll_mode_);
  }
}

void UiEdit::ShowCaretIfFocused() {
  // Focus decides between showing and hiding. Save being true also sets the input method's caret
  // position and restarts the blink phase.
  DoPaintCaret(Focused(), true);
}

std::string UiEdit::DoSelectedText() const {
  return model_.TextBetween(DoPositionOf(anchor_line_, anchor_column_),
                            DoPositionOf(caret_line_, caret_column_));
}

int UiEdit::DoPositionOf(int line, int column) const {
  // Byte position = the line's start plus the bytes taken by its first `column` characters.
  return model_.LineStart(line) + edit::BytesOfColumns(model_.LineText(line), column);
}

void UiEdit::PlaceCaretAt(int position) {
  caret_line_ = std::max(1, model_.LineOfPosition(position));
  caret_column_ =
      edit::ColumnOfByte(model_.LineText(caret_line_), position - model_.LineStart(caret_line_));
}

}  // namespace lw

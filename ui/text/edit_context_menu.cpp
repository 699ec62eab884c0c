#include "ui/text/edit_context_menu.h"

#include "ui/text/edit_input.h"

namespace lw {

EditMenuStates ContextMenuStates(int input_mode, bool has_selection, bool clipboard_has_text,
                                 bool has_text) {
  const bool read_only = input_mode == edit::kReadOnly;
  EditMenuStates s;
  if (has_selection) {
    s.cut = read_only ? -1 : 0;
    s.copy = 0;
  }
  s.paste = read_only || !clipboard_has_text ? -1 : 0;
  s.select_all = has_text ? 1 : -1;
  return s;
}

void ShowEditContextMenu(ws::Hwnd, const EditMenuStates&) {
  // The popup-menu class that shows EditContextMenu is not part of the toolkit yet.
}

}  // namespace lw

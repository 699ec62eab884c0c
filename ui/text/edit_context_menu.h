// The edit boxes' shared context menu, seen from the edit box: the states its entries take
// before it is shown, and showing it. Its entries: 1 "剪切(&T)" (command 88), 2 "复制(&C)" (67),
// 3 "粘贴(&P)" (86), 4 a separator, 5 "全部选择(&A)" (65); a chosen entry comes back to the
// focused edit box as WM_COMMAND with its command, the code of the letter of its Ctrl shortcut.
#pragma once

#include "ui/core/window/messages.h"

namespace lw {

// An entry's state as the menu takes it: -1 disabled, 0 and 1 normal.
struct EditMenuStates {
  int cut = -1;
  int copy = -1;
  int paste = -1;
  int select_all = -1;
  bool operator==(const EditMenuStates&) const = default;
};

// Cut and copy need a selection, and cut and paste a box that is not read-only (mode 1);
// paste needs text on the clipboard, and "select all" a text.
EditMenuStates ContextMenuStates(int input_mode, bool has_selection, bool clipboard_has_text,
                                 bool has_text);

// Shows the shared menu with these states at the mouse cursor, `owner` (the edit box's host
// window) owning it; answers when it has closed.
void ShowEditContextMenu(ws::Hwnd owner, const EditMenuStates& states);

}  // namespace lw

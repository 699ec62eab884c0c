// The context menu every edit box shows: one menu for the whole program, filled by the
// toolkit's start-up (StartToolkit) with cut, copy, paste, a separator and select all. A chosen
// entry comes back to the menu's owner window as WM_COMMAND whose wParam is the entry's
// command, the key code of the letter of its usual Ctrl shortcut, and whose lParam is the
// owner's control that was under the mouse when the menu opened (the host hands WM_COMMAND to
// its focused control, which that control became).
//
// An edit box uses it on the UI thread:
//   UiPopupMenu& menu = EditContextMenu();
//   menu.ItemState(edit_menu::kCutEntry, selection.empty() ? -1 : 0);
//   ...
//   menu.Popup(HostWindow());  // at the mouse cursor
#pragma once

namespace lw {

class UiPopupMenu;

namespace edit_menu {
// The commands: the key codes of X, C, V and A.
inline constexpr int kCut = 88;
inline constexpr int kCopy = 67;
inline constexpr int kPaste = 86;
inline constexpr int kSelectAll = 65;
// The entries, counted from 1.
inline constexpr int kCutEntry = 1;
inline constexpr int kCopyEntry = 2;
inline constexpr int kPasteEntry = 3;
inline constexpr int kSeparatorEntry = 4;
inline constexpr int kSelectAllEntry = 5;
}  // namespace edit_menu

// The shared menu. It exists from the first call on and lives as long as the process; it is
// empty until StartToolkit has run.
UiPopupMenu& EditContextMenu();

}  // namespace lw

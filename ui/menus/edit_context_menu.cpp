#include "ui/menus/edit_context_menu.h"

#include "ui/menus/ui_popup_menu.h"

namespace lw {

UiPopupMenu& EditContextMenu() {
  static UiPopupMenu* menu = new UiPopupMenu();  // lives as long as the process
  return *menu;
}

}  // namespace lw

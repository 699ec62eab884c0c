// The gallery's popup menu: two commands with icons, a separator, a checked entry, a disabled
// entry and a submenu of two more commands. Every command tells `chosen` its short ASCII name
// ("home", "qq", "paging", "settings", "about"; the disabled "export" never runs).
#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "ui/menus/ui_popup_menu.h"

namespace lw::gallery {

struct GalleryMenus {
  UiPopupMenu menu;
  UiPopupMenu more;  // the submenu
};

std::unique_ptr<GalleryMenus> MakeGalleryMenus(std::function<void(std::string_view)> chosen);

// Opens `menus` at (x, y) of the screen, owned by `owner`; with `open_submenu`, the submenu
// opens beside its entry a moment later as if the mouse rested there. Returns when the menus
// have closed.
void OpenGalleryMenu(GalleryMenus& menus, ws::Hwnd owner, int x, int y, bool open_submenu);

}  // namespace lw::gallery

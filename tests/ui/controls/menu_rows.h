// Where the items of an open menu window lie: the item control of a row (from 0, as shown)
// and that row's centre on the screen. Shared by the headless and the X11 menu tests.
#pragma once

#include "ui/core/ui_host.h"
#include "ui/core/window/window_system.h"
#include "ui/menus/ui_menu_item.h"

namespace lw::test {

inline UiMenuItem* MenuRow(ws::Hwnd menu, int row) {
  UiHost* host = UiHost::FromWindow(menu);
  ControlHandle h = host ? host->FirstControl() : 0;
  for (int i = 0; h && i < row; ++i)
    h = UiControl::FromHandle(h)->NextSibling();
  return dynamic_cast<UiMenuItem*>(UiControl::FromHandle(h));
}

inline int MenuRowCount(ws::Hwnd menu) {
  UiHost* host = UiHost::FromWindow(menu);
  int n = 0;
  for (ControlHandle h = host ? host->FirstControl() : 0; h;
       h = UiControl::FromHandle(h)->NextSibling())
    ++n;
  return n;
}

// The centre of a row on the screen; (0, 0) when the menu has no such row.
inline ws::PointI MenuRowCentre(ws::Hwnd menu, int row) {
  UiMenuItem* item = MenuRow(menu, row);
  if (!item) return {};
  const RectI at = ws::GetWindowRect(menu);
  const RectF r = item->CurrentRect();
  return {at.left + int(r.left + r.width / 2), at.top + int(r.top + r.height / 2)};
}

}  // namespace lw::test

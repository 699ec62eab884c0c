// A popup menu opened by real input while a timer script serves the menu's own loop: what it
// showed as it opened, then an entry clicked where it is drawn, or the menu closed. Shared by
// the tests of menus that open from a click (the list view's, the main window's list).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tests/ui/controls/menu_rows.h"
#include "tests/ui/timer_script.h"
#include "ui/core/window/headless_backend.h"
#include "ui/menus/ui_popup_menu.h"

namespace lw::test {

struct MenuSeen {
  bool shown = false;
  std::vector<std::string> texts;  // GBK
  std::vector<int> states;
};

// Runs `open` (a right click, say) with `menu` to open over `window`: the menu's entries as it
// opened; then, with `choose` (a row of the menu from 0), that entry clicked where it is drawn,
// else the menu closed.
inline MenuSeen OpenMenuAndChoose(ws::Hwnd window, UiPopupMenu& menu,
                                  const std::function<void()>& open, int choose = -1) {
  MenuSeen seen;
  ws::Hwnd opened = 0;
  menu.SetShownRoutine([&](ws::Hwnd w, bool) {
    seen.shown = true;
    opened = w;
    for (int entry = 1; entry <= menu.ItemCount(); ++entry) {
      seen.texts.push_back(menu.ItemText(entry));
      seen.states.push_back(menu.ItemState(entry));
    }
  });
  // The menu runs its own loop: the script chooses while it is open.
  TimerScript script(window);
  script.Until("the menu", [&] { return opened != 0 && ws::IsWindowVisible(opened); }).Do([&] {
    if (choose >= 0 && MenuRow(opened, choose)) {
      const ws::PointI p = MenuRowCentre(opened, choose);
      ws::headless::Click(p.x, p.y);
    } else {
      ws::PostMessage(opened, ws::WM_CLOSE, 0, 0);
    }
  });
  script.OnTimeout([&] {
    if (opened && ws::IsWindow(opened)) ws::DestroyWindow(opened);
  });
  script.Start();
  open();
  script.Stop();
  menu.SetShownRoutine(nullptr);
  return seen;
}

}  // namespace lw::test

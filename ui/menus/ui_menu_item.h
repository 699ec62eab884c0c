// One item of an open popup menu (ui_popup_menu.h), a control in the menu's window: it draws
// the separator line, or the icon (the built-in check mark when checked), the text, the
// highlight of the hot item and the arrow of a submenu item. Resting the mouse on an item for
// 500 ms opens its submenu, or closes the one another item of the menu had opened; a click on a
// submenu item opens it at once; a click on a command item closes the whole chain and runs the
// item's routine, or leaves its command for the owner window.
//
// Kind 20, focusable. Held as Control<UiMenuItem>. Every public operation may be called from
// any thread: it runs on the host's thread.
#pragma once

#include <memory>
#include <optional>

#include "ui/core/gfx/string_format.h"
#include "ui/core/ui_control.h"
#include "ui/menus/ui_popup_menu.h"

namespace lw {

class UiMenuItem : public UiControl {
 public:
  std::optional<ws::LResult> HandleEvent(uint32_t code, ws::WParam w, ws::LParam l) override;
  // Makes the item at (left, top) of `menu_window` with a copy of `item`. Answers the handle,
  // or 0. An item created already answers its handle and changes nothing.
  ControlHandle CreateMenuItem(ws::Hwnd menu_window, int left, int top, int width, int height,
                               const MenuItemRecord& item,
                               std::optional<int> visible = std::nullopt);
  // A record given replaces the item's and is painted; a copy of the current one is answered.
  MenuItemRecord Item(std::optional<MenuItemRecord> item = std::nullopt);
  // Opens this item's submenu when the mouse rests on it, or closes the submenu another item of
  // the menu has open (with `immediate`, then at once looks again; otherwise 300 ms later). A
  // submenu opened while the one closed is still on its way out shows once that one's loop
  // has ended: one menu loop runs per menu of the chain, however often the user switches.
  void OpenSubmenu(bool immediate);
  // Paints the item, highlighted when hot (a submenu item also while it holds the focus).
  void Paint(bool hot);
  // The hot flag of the last paint.
  bool LastHot();

 protected:
  ~UiMenuItem() override = default;

 private:
  void Click();
  // Shows this item's submenu beside it, holding the focus meanwhile; returns when the submenu
  // window is gone.
  void ShowSubmenu();

  MenuItemRecord item_;
  bool last_hot_ = false;
  std::unique_ptr<gfx::StringFormat> format_;
};

}  // namespace lw

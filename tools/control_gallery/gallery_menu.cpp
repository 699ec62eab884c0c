/*
 * Builds the gallery's popup menu and its submenu, and opens them. Each command entry gets a
 * MenuAction that passes its ASCII name to `chosen`, or does nothing when `chosen` is empty. The
 * submenu entry holds a reference to `more`, which is why both menus live in one GalleryMenus.
 * OpenGalleryMenu sets a shown routine only for one Popup call, so the timed submenu opening does
 * not carry over to later openings.
 */
#include "tools/control_gallery/gallery_menu.h"

#include "assets/embedded.h"
#include "base/codepage.h"
#include "ui/core/ui_host.h"
#include "ui/menus/ui_menu_item.h"

namespace lw::gallery {
namespace {

// The timer callback kills this timer first, so it fires only once for each showing.
constexpr uintptr_t kHoverTimer = 0x6D65;  // the submenu's opening, on the menu window
// Rows from the first control: home 0, qq 1, separator 2, paging 3, export 4, so five steps reach
// the submenu entry.
constexpr int kSubmenuRow = 5;             // as shown: the separator counts, nothing is hidden

}  // namespace

std::unique_ptr<GalleryMenus> MakeGalleryMenus(std::function<void(std::string_view)> chosen) {
  auto menus = std::make_unique<GalleryMenus>();
  // `name` is always a string literal here, so the pointer the action keeps stays valid for the
  // program's life.
  auto tell = [chosen](const char* name) -> MenuAction {
    return MenuAction([chosen, name] {
      if (chosen) chosen(name);
    });
  };
  auto add = [&](UiPopupMenu& menu, const char* text_utf8, std::span<const uint8_t> icon, int state,
                 const char* name) {
    menu.AddItem(Utf8ToGbk(text_utf8), icon, state, menu_item::kCommand, false, tell(name));
  };
  add(menus->more, "采集设置(&S)", {}, 0, "settings");
  add(menus->more, "关于本软件(&B)", {}, 0, "about");

  UiPopupMenu& m = menus->menu;
  add(m, "打开官网(&O)", assets::IconHome(), 0, "home");
  add(m, "联系QQ(&Q)", assets::IconQq(), 0, "qq");
  // The separator has no action, and its empty text needs no conversion.
  m.AddItem("", {}, 0, menu_item::kSeparator);
  add(m, "自动翻页(&A)", {}, menu_item::kChecked, "paging");
  add(m, "导出结果(&E)", {}, menu_item::kDisabled, "export");
  m.AddItem(Utf8ToGbk("更多选项(&M)"), {}, 0, menu_item::kSubmenu, false, menus->more);
  return menus;
}

void OpenGalleryMenu(GalleryMenus& menus, ws::Hwnd owner, int x, int y, bool open_submenu) {
  if (open_submenu) {
    menus.menu.SetShownRoutine([](ws::Hwnd window, bool) {
      ws::SetTimer(window, kHoverTimer, 300, [](ws::Hwnd w, ws::Message, uintptr_t, uint32_t) {
        ws::KillTimer(w, kHoverTimer);
        UiHost* host = UiHost::FromWindow(w);
        ControlHandle h = host ? host->FirstControl() : 0;
        // The walk stops early if the handle becomes 0; the dynamic_cast then yields null and
        // nothing opens.
        for (int row = 0; h && row < kSubmenuRow; ++row)
          h = UiControl::FromHandle(h)->NextSibling();
        auto* item = dynamic_cast<UiMenuItem*>(UiControl::FromHandle(h));
        if (!item) return;
        // Hover is set and the entry painted lit before the submenu opens, so it looks as if the
        // pointer rests on it.
        host->SetHoverControl(h);
        item->Paint(true);
        item->OpenSubmenu(false);  // returns when the submenu has closed
      });
    });
  }
  menus.menu.Popup(owner, x, y);
  // Popup returns only when the menus have closed, so the routine is cleared only after use.
  menus.menu.SetShownRoutine(nullptr);
}

}  // namespace lw::gallery

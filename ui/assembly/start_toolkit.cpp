#include "ui/assembly/start_toolkit.h"

#include <mutex>

#include "base/codepage.h"
#include "ui/assembly/caption_decorations.h"
#include "ui/core/toolkit.h"
#include "ui/core/window/window_system.h"
#include "ui/menus/edit_context_menu.h"
#include "ui/menus/ui_popup_menu.h"

namespace lw {
namespace {

// The last start-up step: the shared context menu of every edit box. The commands are the
// letters of the usual Ctrl shortcuts, which the edit box compares a chosen command against.
void FillEditContextMenu() {
  UiPopupMenu& menu = EditContextMenu();
  auto command = [&](const char* text_utf8, int number) {
    menu.AddItem(Utf8ToGbk(text_utf8), {}, 0, menu_item::kCommand, true, number);
  };
  command("剪切(&T)", edit_menu::kCut);
  command("复制(&C)", edit_menu::kCopy);
  command("粘贴(&P)", edit_menu::kPaste);
  menu.AddItem("", {}, 0, menu_item::kSeparator);
  command("全部选择(&A)", edit_menu::kSelectAll);
}

// "宋体", then the desktop's caption font.
std::vector<std::string> DefaultFontFamilies() {
  return {Utf8ToGbk("宋体"), std::string()};
}

}  // namespace

namespace detail {

void StartToolkitWith(const std::vector<std::string>& default_font_families) {
  PrepareSharedResources(default_font_families);
  if (!ws::IsClassRegistered("Lw_Ui")) {
    RegisterToolkitClass("Lw_Ui", std::nullopt, std::nullopt, std::nullopt,
                         ws::WindowProc(&DefaultWindowProc));
  }
  static const CaptionDecorations decorations;
  HostDecorationMaker::Install(&decorations);
  static std::once_flag menu_once;
  std::call_once(menu_once, FillEditContextMenu);
}

}  // namespace detail

void StartToolkit() {
  detail::StartToolkitWith(DefaultFontFamilies());
}

void StartToolkitAhead() {
  detail::BeginDefaultFont(DefaultFontFamilies());
}

}  // namespace lw

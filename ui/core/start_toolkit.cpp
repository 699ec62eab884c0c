#include "ui/core/start_toolkit.h"

#include <mutex>

#include "base/codepage.h"
#include "ui/core/toolkit.h"
#include "ui/core/window/window_system.h"

namespace lw {
namespace {

// The last start-up step: the shared context menu of every edit box (EditContextMenu). The
// popup-menu class fills it here by appending, in this order: "剪切(&T)" with command 88,
// "复制(&C)" with 67, "粘贴(&P)" with 86, a separator (an item with empty text whose separator flag
// is set) and "全部选择(&A)" with 65; the commands are the letters of the usual Ctrl shortcuts,
// which the edit box compares a chosen command against. Until that class exists there is no menu
// object to fill.
void FillEditContextMenu() {}

}  // namespace

namespace detail {

void StartToolkitWith(const std::vector<std::string>& default_font_families) {
  PrepareSharedResources(default_font_families);
  if (!ws::IsClassRegistered("Lw_Ui")) {
    RegisterToolkitClass("Lw_Ui", std::nullopt, std::nullopt, std::nullopt,
                         ws::WindowProc(&DefaultWindowProc));
  }
  static std::once_flag menu_once;
  std::call_once(menu_once, FillEditContextMenu);
}

}  // namespace detail

void StartToolkit() {
  detail::StartToolkitWith({Utf8ToGbk("宋体"), std::string()});
}

}  // namespace lw

// Getting rows out of a list view: selecting every row, copying the selected rows (or all of
// them) to the clipboard with Ctrl+C or the list's context menu, and that menu itself.
#include "base/codepage.h"
#include "ui/core/window/window_system.h"
#include "ui/text/ui_list_view.h"

namespace lw {

bool UiListView::SelectAll() {
  return OnHostThread([&] {
    if (model_.SingleSelect()) return false;
    DoSelectAll();
    return true;
  });
}

void UiListView::DoSelectAll() {
  ListChange change;
  model_.SelectAll(&change);
  Apply(change);
}

int UiListView::CopyColumn(std::optional<int> column) {
  return OnHostThread([&] {
    if (column) copy_column_ = *column;
    return copy_column_;
  });
}

std::string UiListView::CopyText(bool all) {
  return OnHostThread([&] { return model_.CopyText(all, copy_column_); });
}

bool UiListView::Copy(bool all) {
  return OnHostThread([&] { return DoCopy(all); });
}

bool UiListView::DoCopy(bool all) {
  const std::string text = model_.CopyText(all, copy_column_);
  if (text.empty()) return false;
  return ws::SetClipboardText(text);
}

int UiListView::ContextMenuFlag(std::optional<int> value) {
  return OnHostThread([&] {
    if (value) context_menu_ = *value != 0 ? 1 : 0;
    return context_menu_;
  });
}

UiPopupMenu& UiListView::ContextMenu() {
  return *OnHostThread([&] {
    if (!menu_) menu_ = std::make_unique<UiPopupMenu>();
    return menu_.get();
  });
}

bool UiListView::OnCopyKey(ws::WParam key) {
  if (ws::GetKeyState(ws::VK_CONTROL) >= 0) return false;
  if (key == 'C') {
    DoCopy(false);
    return true;
  }
  if (key == 'A') {
    if (!model_.SingleSelect()) DoSelectAll();
    return true;
  }
  return false;
}

void UiListView::ShowContextMenu() {
  if (!menu_) menu_ = std::make_unique<UiPopupMenu>();
  UiPopupMenu& menu = *menu_;
  // Each entry is there only when it has something to act on: a selection to copy, rows to
  // copy, rows not yet selected (and a list that may select more than one).
  const int rows = model_.RowCount();
  const int selected = model_.SelectionCount();
  const bool can_select_all = !model_.SingleSelect() && selected < rows;
  auto state = [](bool enabled) { return enabled ? 0 : menu_item::kDisabled; };
  menu.Clear();
  menu.AddItem(Utf8ToGbk("复制"), {}, state(selected > 0), menu_item::kCommand, false,
               [this] { DoCopy(false); });
  menu.AddItem(Utf8ToGbk("复制全部"), {}, state(rows > 0), menu_item::kCommand, false,
               [this] { DoCopy(true); });
  menu.AddItem(Utf8ToGbk("全部选择"), {}, state(can_select_all), menu_item::kCommand, false,
               [this] { DoSelectAll(); });
  menu.Popup(HostWindow());  // at the mouse cursor; an entry chosen runs on this thread
}

}  // namespace lw

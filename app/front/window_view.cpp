#include "app/front/window_view.h"

#include <thread>

#include "base/codepage.h"
#include "ui/core/ui_host.h"

namespace lw {

void WindowView::Invoke(const std::function<void()>& action) {
  if (ws::GetWindowThread(window_) == std::this_thread::get_id()) {
    action();
    return;
  }
  if (detached_) return;
  // A window that is gone answers nothing and runs nothing: the harvest then changes nothing.
  ws::SendMessage(window_, kRunAction, reinterpret_cast<ws::WParam>(&action), 0);
}

void WindowView::DeleteAllRows() {
  kept_ = {};
  for (const int row : results_.Selection()) {
    kept_.selection.emplace_back(row, results_.CellText(row, 2));
  }
  kept_.focused = results_.FocusedRow();
  if (!results_.ScrolledToEnd()) kept_.position = results_.VerticalPosition();
  results_.DeleteAllRows();
  batch_open_ = false;
  follow_ = true;
}

int WindowView::InsertRow() {
  if (!batch_open_) {
    follow_ = results_.ScrolledToEnd();
    batch_open_ = true;
  }
  return results_.InsertRow();
}

void WindowView::EnsureVisible(int row) {
  if (!batch_open_) follow_ = results_.ScrolledToEnd();
  batch_open_ = false;
  if (follow_ && row == results_.RowCount()) {
    results_.ScrollToEnd();
  } else if (follow_) {
    results_.EnsureVisible(row);
  }
}

void WindowView::RefillRows(const std::vector<std::string>& words) {
  // Nothing is shown until the rows, their selection and the place are all there.
  results_.LockRedraw();
  results_.DeleteAllRows();
  for (size_t i = 0; i < words.size(); ++i) {
    const int row = results_.InsertRow(0, std::to_string(i + 1));
    results_.SetCellText(row, 2, words[i], false);
  }
  auto comes_back = [&](int row, const std::string& word) {
    return row >= 1 && row <= static_cast<int>(words.size()) && words[size_t(row) - 1] == word;
  };
  // The focused row first (focusing selects it alone), then the rest of the selection: a
  // Shift+click extends from where it did.
  for (const auto& [row, word] : kept_.selection) {
    if (row == kept_.focused && comes_back(row, word)) results_.FocusedRow(row);
  }
  for (const auto& [row, word] : kept_.selection) {
    if (row != kept_.focused && comes_back(row, word)) results_.Select(row);
  }
  if (kept_.position) {
    results_.ScrollToPosition(*kept_.position);
  } else {
    results_.ScrollToEnd();
  }
  kept_ = {};
  batch_open_ = false;
  results_.UnlockRedraw();
  results_.RedrawFrom(1);
}

ws::LResult WindowView::RunAction(ws::WParam action) {
  (*reinterpret_cast<const std::function<void()>*>(action))();
  return 1;
}

void WindowView::SetStatusText(const std::string& text) {
  status_.SetText(text);
  // The text goes 2 pixels in from each side of the label.
  status_fits_ = static_cast<float>(status_.TextWidth()) <= status_.Rect().width - 4;
  ShowStatusTooltip(status_fits_ ? std::string() : text);
}

void WindowView::SetStatusDetails(const std::string& details) {
  if (details.empty()) return;
  ShowStatusTooltip(status_fits_ ? details : status_.SetText() + Utf8ToGbk("；") + details);
}

void WindowView::ShowStatusTooltip(const std::string& tip) {
  // Applied at once when the pointer rests on the label; otherwise it shows when the pointer
  // comes (applying it now would take the tooltip of the control under the pointer away).
  const UiHost* host = status_.Host();
  status_.Tooltip(tip, host && host->HoverControl() == status_.Handle());
}

}  // namespace lw

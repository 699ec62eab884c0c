#include "app/front/window_view.h"

#include <thread>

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

void WindowView::RefillRows(const std::vector<std::string>& words) {
  results_.DeleteAllRows();
  for (size_t i = 0; i < words.size(); ++i) {
    const int row = results_.InsertRow(0, std::to_string(i + 1));
    results_.SetCellText(row, 2, words[i], false);
  }
  results_.EnsureVisible(results_.RowCount());
  results_.RedrawFrom(1);
}

ws::LResult WindowView::RunAction(ws::WParam action) {
  (*reinterpret_cast<const std::function<void()>*>(action))();
  return 1;
}

}  // namespace lw

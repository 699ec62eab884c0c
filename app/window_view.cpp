#include "app/window_view.h"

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

ws::LResult WindowView::RunAction(ws::WParam action) {
  (*reinterpret_cast<const std::function<void()>*>(action))();
  return 1;
}

}  // namespace lw

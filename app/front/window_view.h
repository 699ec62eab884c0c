// The harvest's view of the main window: the keyword edit box, the result list, the status
// label and the start button, changed on the window's thread.
#pragma once

#include <atomic>

#include "app/harvest/harvest_view.h"
#include "ui/controls/ui_button.h"
#include "ui/controls/ui_label.h"
#include "ui/core/window/window_system.h"
#include "ui/text/ui_edit.h"
#include "ui/text/ui_list_view.h"

namespace lw {

class WindowView : public HarvestView {
 public:
  // The message that runs an action on the window's thread (wParam: the action).
  static constexpr ws::Message kRunAction = ws::WM_USER + 0x51;

  WindowView(ws::Hwnd window, UiEdit& keywords, UiListView& results, UiLabel& status,
             UiButton& start)
      : window_(window), keywords_(keywords), results_(results), status_(status), start_(start) {}

  // Runs the action at once on the window's thread, else sends it there and waits. Once the
  // view is detached (the window is going), actions from other threads are dropped.
  void Invoke(const std::function<void()>& action) override;
  // Called by the window procedure for kRunAction.
  static ws::LResult RunAction(ws::WParam action);
  void Detach() { detached_ = true; }

  std::string KeywordText() override { return keywords_.Text(); }
  void DeleteAllRows() override { results_.DeleteAllRows(); }
  int InsertRow() override { return results_.InsertRow(); }
  void SetCellText(int row, int column, const std::string& text) override {
    results_.SetCellText(row, column, text);
  }
  int RowCount() override { return results_.RowCount(); }
  void EnsureVisible(int row) override { results_.EnsureVisible(row); }
  void SetStatusText(const std::string& text) override { status_.SetText(text); }
  void SetStartDisabled(bool disabled) override { start_.Disabled(disabled ? 1 : 0); }
  // The rows are made without drawing them, and the visible ones are drawn once at the end.
  void RefillRows(const std::vector<std::string>& words) override;

 private:
  ws::Hwnd window_;
  UiEdit& keywords_;
  UiListView& results_;
  UiLabel& status_;
  UiButton& start_;
  std::atomic<bool> detached_ = false;
};

}  // namespace lw

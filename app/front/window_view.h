// The harvest's view of the main window: the keyword edit box, the result list, the status
// label and the start button, changed on the window's thread.
#pragma once

#include <atomic>
#include <optional>
#include <string>
#include <utility>
#include <vector>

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
  // Keeps what the user had on the list (see kept_) for a refill that lists the same words.
  void DeleteAllRows() override;
  int InsertRow() override;
  void SetCellText(int row, int column, const std::string& text) override {
    results_.SetCellText(row, column, text);
  }
  int RowCount() override { return results_.RowCount(); }
  // Shows the row only while the list follows its end: a user who scrolled away from the end
  // keeps the place until scrolling back there.
  void EnsureVisible(int row) override;
  // A text wider than the label (a long harvest's figures) is shown whole in its tooltip.
  void SetStatusText(const std::string& text) override;
  // The details go in the label's tooltip, after the text when that does not fit.
  void SetStatusDetails(const std::string& details) override;
  void SetStartDisabled(bool disabled) override { start_.Disabled(disabled ? 1 : 0); }
  // The rows are made without drawing them, and the visible ones are drawn once at the end.
  // The rows the user had selected (and focused) are so again where the same word comes back,
  // and the list is where the user had it (at its end when it was there).
  void RefillRows(const std::vector<std::string>& words) override;

 private:
  void ShowStatusTooltip(const std::string& tip);

  ws::Hwnd window_;
  UiEdit& keywords_;
  UiListView& results_;
  UiLabel& status_;
  UiButton& start_;
  std::atomic<bool> detached_ = false;
  bool status_fits_ = true;  // the status text fits its label
  // Whether the rows appended now are followed: the list was at its end before the first of
  // them came (`batch_open_` until the rows are shown).
  bool batch_open_ = false;
  bool follow_ = true;
  // What the user had when the rows were last removed: the selected rows with their words,
  // the focused row (where a Shift+click extends from), and the scroll position, none when the
  // list was at its end.
  struct Kept {
    std::vector<std::pair<int, std::string>> selection;
    int focused = 0;
    std::optional<int> position;
  } kept_;
};

}  // namespace lw

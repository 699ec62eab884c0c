// What the harvest needs of the window: the keyword edit box, the result list, the status
// label and the start button. The main window, the headless front end and the tests each
// provide one.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace lw {

class HarvestView {
 public:
  virtual ~HarvestView() = default;

  // Runs `action` serialised with every other action of the view: the harvest makes each group
  // of control changes, and the stop command its own, inside one action, so a stopped harvest
  // can never change a control after the stop. The window runs actions on its own thread; a
  // view without a thread of its own takes a lock. An action must not call Invoke again.
  virtual void Invoke(const std::function<void()>& action) = 0;

  // The operations below are only called from inside an action.
  virtual std::string KeywordText() = 0;  // GBK, lines ended by CR LF
  virtual void DeleteAllRows() = 0;
  virtual int InsertRow() = 0;  // appends an empty row, answers its 1-based number
  virtual void SetCellText(int row, int column, const std::string& text) = 0;
  virtual int RowCount() = 0;
  virtual void EnsureVisible(int row) = 0;
  virtual void SetStatusText(const std::string& text) = 0;
  virtual void SetStartDisabled(bool disabled) = 0;

  // A harvest taken up again lists the words an earlier run wrote: the rows become those words,
  // numbered from 1, and the last is made visible. A list draws them once, not once a row.
  virtual void RefillRows(const std::vector<std::string>& words) {
    DeleteAllRows();
    for (const std::string& word : words) {
      const int row = InsertRow();
      SetCellText(row, 1, std::to_string(row));
      SetCellText(row, 2, word);
    }
    EnsureVisible(RowCount());
  }
  // More about the status just set (GBK; "" for nothing more), for a person who asks: the
  // window shows it in the status label's tooltip. A new status drops it.
  virtual void SetStatusDetails(const std::string& /*details*/) {}
  // A later figure of a countdown whose first text SetStatusText showed.
  virtual void UpdateCountdown(const std::string& text) { SetStatusText(text); }
  // Says something a person at a terminal should read besides the status (English): a saved
  // state not taken up, an output file that cannot be written.
  virtual void Notice(const std::string& /*text*/) {}
};

}  // namespace lw

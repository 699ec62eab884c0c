/*
 * Presents the harvest without a window. Rows are kept in memory and printed as they complete, and
 * each new status text is printed as it arrives. Invoke runs the harvester's actions under
 * `mutex_`, and Status and ListedRows take that same lock to read.
 */
#include "app/front/headless_view.h"

#include "base/codepage.h"

namespace lw {

HeadlessView::HeadlessView(std::string keyword_text, std::FILE* rows_out, std::FILE* status_out)
    : keyword_text_(std::move(keyword_text)), rows_out_(rows_out), status_out_(status_out) {}

void HeadlessView::Invoke(const std::function<void()>& action) {
  std::lock_guard<std::mutex> lock(mutex_);
  action();
}

// Answers the new row's 1-based number, which is what SetCellText expects.
int HeadlessView::InsertRow() {
  rows_.push_back({});
  return static_cast<int>(rows_.size());
}

void HeadlessView::SetCellText(int row, int column, const std::string& text) {
  // Rows and columns are 1-based; anything outside the list or its two columns is ignored.
  if (row < 1 || row > RowCount() || column < 1 || column > 2) return;
  auto& cells = rows_[static_cast<size_t>(row - 1)];
  cells[static_cast<size_t>(column - 1)] = text;
  // The word is the row's last cell: the row is complete once it is set.
  if (column == 2 && rows_out_) {
    // The cells are GBK and are printed as UTF-8. For example, cells "7" and a word give
    // "7<TAB>word\n".
    std::string line = GbkToUtf8Text(cells[0]) + "\t" + GbkToUtf8Text(text) + "\n";
    std::fwrite(line.data(), 1, line.size(), rows_out_);
    std::fflush(rows_out_);
  }
}

void HeadlessView::SetStatusText(const std::string& text) {
  // A status text that repeats the last one is not printed again.
  if (text == status_) return;
  status_ = text;
  if (status_out_) {
    std::string line = GbkToUtf8Text(text) + "\n";
    std::fwrite(line.data(), 1, line.size(), status_out_);
    std::fflush(status_out_);
  }
}

void HeadlessView::Notice(const std::string& text) {
  if (!status_out_) return;
  // Notice text is printed as it comes, with no GBK conversion and behind the program's prefix.
  const std::string line = "harvester: " + text + "\n";
  std::fwrite(line.data(), 1, line.size(), status_out_);
  std::fflush(status_out_);
}

std::string HeadlessView::Status() {
  std::lock_guard<std::mutex> lock(mutex_);
  return status_;
}

int HeadlessView::ListedRows() {
  std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<int>(rows_.size());
}

}  // namespace lw

// How presses, releases and mouse moves change the list's focus, selection and hot row.
#include "ui/text/list_model.h"

namespace lw {

void ListModel::Raise(const ListRoutineSink& raise, ListRoutine routine, int row, int value) {
  if (raise) raise(ListRoutineCall{routine, row, value});
}

bool ListModel::InCheckBox(int row, PointF point) const {
  const std::optional<PointF> place = rows_.CheckBoxPlace(row);
  if (!place) return false;
  const float left = place->x + static_cast<float>(viewport_.horizontal_offset);
  return point.x >= left && point.x < left + kCheckBoxSize && point.y >= place->y &&
         point.y < place->y + kCheckBoxSize;
}

ListChange ListModel::Press(int row, PointF point, ListButton button, ListKeys keys,
                            const ListRoutineSink& raise) {
  ListChange change;
  if (!rows_.ValidRow(row)) return change;
  if (check_boxes_ && InCheckBox(row, point)) {
    const int checked = rows_.Checked(row) ? 0 : 1;
    rows_.SetChecked(row, checked);
    Raise(raise, ListRoutine::kCheck, row, checked);
    MarkRow(&change, row);  // the routine may have moved the rows; then this draws a neighbour
    return change;
  }
  Raise(raise, ListRoutine::kPress, row);
  if (!rows_.ValidRow(row)) return change;  // the routine took the row away
  if (!single_select_) {
    PressMultiple(row, button, keys, &change);
  } else if (row == hot_row_) {
    ClearSelection(&change, row);
    SelectRow(row, &change);
  }
  focused_row_ = row;
  return change;
}

void ListModel::PressMultiple(int row, ListButton button, ListKeys keys, ListChange* change) {
  if (keys.ctrl) {
    if (IsSelected(row)) {
      UnselectRow(row, change);
    } else {
      SelectRow(row, change);
    }
    return;
  }
  if (keys.shift) {
    ClearSelection(change);
    // The range runs from the focused row to the pressed one, in that order; with no focused
    // row it starts at the first row.
    const int from = rows_.ValidRow(focused_row_) ? focused_row_ : 1;
    const int step = from <= row ? 1 : -1;
    for (int r = from;; r += step) {
      SelectRow(r, nullptr);
      if (r == row) break;
    }
    change->AddAll();
    return;
  }
  // A right press over a selected row keeps the selection as it is.
  if (button == ListButton::kRight && IsSelected(row)) return;
  const bool was_selected = IsSelected(row);
  ClearSelection(change, row);
  if (!was_selected) SelectRow(row, change);
}

void ListModel::Release(int row, ListButton button, const ListRoutineSink& raise) {
  if (row == 0 || row != focused_row_ || !rows_.ValidRow(row)) return;
  Raise(raise, button == ListButton::kLeft ? ListRoutine::kClick : ListRoutine::kRightClick, row);
}

ListChange ListModel::MouseMove(int row, int column, const ListRoutineSink& raise) {
  if (!rows_.ValidRow(row)) {
    ListChange change = MouseLeave();
    change.tooltip = "";
    return change;
  }
  ListChange change;
  if (hot_tracking_) {
    if (row == focused_row_) return change;
    Raise(raise, ListRoutine::kPress, row);
    if (!rows_.ValidRow(row)) return change;
    if (single_select_) {
      ClearSelection(&change, row);
    } else if (rows_.ValidRow(focused_row_)) {
      UnselectRow(focused_row_, &change);
    }
    SelectRow(row, &change);
    focused_row_ = row;
    return change;
  }
  if (row == hot_row_) {
    if (column != hot_column_) {
      change.tooltip = CellText(row, column);
      hot_column_ = column;
    }
    return change;
  }
  change.tooltip = CellText(row, column);
  if (rows_.ValidRow(hot_row_) && !IsSelected(hot_row_)) {
    rows_.SetState(hot_row_, kRowNormal);
    MarkRow(&change, hot_row_);
  }
  if (!IsSelected(row)) {
    rows_.SetState(row, kRowHot);
    MarkRow(&change, row);
  }
  hot_row_ = row;
  hot_column_ = column;
  return change;
}

ListChange ListModel::MouseLeave() {
  ListChange change;
  if (rows_.ValidRow(hot_row_) && !IsSelected(hot_row_)) {
    rows_.SetState(hot_row_, kRowNormal);
    MarkRow(&change, hot_row_);
  }
  hot_row_ = 0;
  return change;
}

}  // namespace lw

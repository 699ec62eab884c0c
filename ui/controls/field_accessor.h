// The accessor most control settings have: a value given is stored and the control repaints
// itself; the current value is answered. Any thread may call it: the work is done on the
// control's host thread.
#pragma once

#include <optional>

#include "ui/controls/ui_control.h"

namespace lw {

template <class T>
T RepaintingField(UiControl& control, T& field, const std::optional<T>& value) {
  return control.OnHostThread([&] {
    if (value) {
      field = *value;
      control.Repaint();
    }
    return field;
  });
}

}  // namespace lw

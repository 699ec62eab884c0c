// Helpers the control classes share: the accessor most of their settings have, and making a
// control on its host's thread.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "ui/controls/ui_control.h"

namespace lw {

// A value given is stored and the control repaints itself; the current value is answered.
// Any thread may call it: the work is done on the control's host thread.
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

// A text given that differs from `field` is stored, `changed` runs (the class measures the
// text or registers its access key) and the control repaints; the current text is answered.
// The second takes and answers GBK. Any thread may call them: the work is done on the
// control's host thread.
std::u16string ReplacingText(UiControl& control, std::u16string& field,
                             std::optional<std::u16string> text,
                             const std::function<void()>& changed);
std::string ReplacingTextGbk(UiControl& control, std::u16string& field,
                             const std::optional<std::string>& text,
                             const std::function<void()>& changed);

// Runs a class's create operation `make` on the thread of the host `parent` (a host window or
// a control) lives on, waiting for it there; at once when already on it, or when `parent`
// names no host (the base's Create then answers 0). So a control made from another thread is
// set up, as it is used, on its host's thread only.
ControlHandle CreateOnHostThread(uintptr_t parent, const std::function<ControlHandle()>& make);

}  // namespace lw

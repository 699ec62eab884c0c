// Helpers the control classes share: the accessor of their settings, registering an access
// key, and making a control on its host's thread.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "ui/core/ui_control.h"

namespace lw {

// What a setting of a control does when a value is given.
struct SettingRules {
  // A value equal to the current one changes nothing.
  bool only_when_different = false;
  // Runs once the value is stored (the class measures its text or registers its access key).
  std::function<void()> changed = nullptr;
  // Then the control repaints itself.
  bool repaint = true;
};

// The accessor every setting of the control classes has: a value given is stored, and what
// `rules` say follows; the current value is answered. Any thread may call it: the work is
// done on the control's host thread.
template <class T>
T Setting(UiControl& control, T& field, std::optional<T> value, const SettingRules& rules = {}) {
  return control.OnHostThread([&] {
    if (value && !(rules.only_when_different && *value == field)) {
      field = std::move(*value);
      if (rules.changed) rules.changed();
      if (rules.repaint) control.Repaint();
    }
    return field;
  });
}

// A GBK text given, in UTF-16; none when none is given.
std::optional<std::u16string> WideOf(const std::optional<std::string>& gbk);

// Registers with the control's host the access key `caption` marks (MnemonicKey); a caption
// that marks none takes the control's key away. Nothing without a host window. On the host's
// thread, as the classes call it (created, or their caption changed).
void RegisterAccessKey(UiControl& control, std::u16string_view caption);

// Runs a class's create operation `make` on the thread of the host `parent` (a host window or
// a control) lives on, waiting for it there; at once when already on it, or when `parent`
// names no host (the base's Create then answers 0). So a control made from another thread is
// set up, as it is used, on its host's thread only.
ControlHandle CreateOnHostThread(uintptr_t parent, const std::function<ControlHandle()>& make);

}  // namespace lw

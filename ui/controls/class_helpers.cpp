/*
 * Holds three helpers the control classes share: converting an optional GBK text to UTF-16,
 * registering a control's access key by a message to its host window, and running a create
 * operation on the thread of the host window.
 */
#include "ui/controls/class_helpers.h"

#include <thread>

#include "base/codepage.h"
#include "ui/controls/text_look.h"
#include "ui/core/ui_host.h"

namespace lw {

std::optional<std::u16string> WideOf(const std::optional<std::string>& gbk) {
  if (!gbk) return std::nullopt;
  return ToWide(*gbk);
}

void RegisterAccessKey(UiControl& control, std::u16string_view caption) {
  if (const ws::Hwnd window = control.HostWindow()) {
    ws::SendMessage(window, hm::kSetAccessKey, control.Handle(), MnemonicKey(caption));
  }
}

ControlHandle CreateOnHostThread(uintptr_t parent, const std::function<ControlHandle()>& make) {
  ws::Hwnd window = static_cast<ws::Hwnd>(parent);
  // `parent` may name a host window or a control; a control stands for its own host window, and a
  // parent that is neither leaves the window at 0, so `make` runs on the calling thread.
  if (!UiHost::FromWindow(window)) {
    UiControl* control = UiControl::FromHandle(parent);
    window = control ? control->HostWindow() : 0;
  }
  if (!window || ws::GetWindowThread(window) == std::this_thread::get_id()) return make();
  ControlHandle made = 0;
  // The lambda holds `made` and `make` by reference; that stays valid only because the send
  // returns after the host thread has run it.
  const std::function<void()> run = [&] { made = make(); };
  ws::SendMessage(window, hm::kRunOnHostThread, reinterpret_cast<ws::WParam>(&run), 0);
  return made;
}

}  // namespace lw

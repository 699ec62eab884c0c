// A real input method for the X11 tests: fcitx5 with pinyin on the test's X server, as a
// Chinese user has it. It runs inside its own D-Bus session with a private profile whose
// default input method is pinyin; the program finds it through XMODIFIERS=@im=fcitx.
// clang-format off
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "tests/support/test_support.h"

#include <X11/Xlib.h>
// clang-format on

namespace lw::test {

class Pinyin {
 public:
  ~Pinyin() { Stop(); }

  // The programs it needs; "" when they are all there, else the first one missing.
  static std::string Missing();
  // Starts the input method on the server `probe` is connected to and waits until it names
  // itself there; then sets XMODIFIERS so that a backend started afterwards uses it. False
  // (with the reason in `why`) when it did not start.
  bool Start(Display* probe, std::string& why);
  // Ends it (bounded); false when it would not end.
  bool Stop();
  // fcitx5-remote in the input method's D-Bus session; answers its output, "" on failure.
  // Without an option it prints the state of the focused input context: "0" when none has
  // the focus, "1" inactive, "2" active.
  std::string Remote(const std::string& option = "");
  // Switches pinyin on for the window holding the focus, serving the program's messages with
  // `pump(ms)` in between; false when it could not. It holds once an input context has the
  // focus and is active with pinyin: a program slow to take the focus in (a sanitizer build)
  // would otherwise get its letters before the input method is on for it.
  bool SwitchOn(const std::function<void(int ms)>& pump);
  // The input methods named on the root window.
  static std::string XimServers(Display* probe);

 private:
  TempDir dir_;
  std::unique_ptr<ChildProcess> session_;
};

}  // namespace lw::test

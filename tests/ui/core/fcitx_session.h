// An input method for the X11 tests: fcitx5 with pinyin on the test's X server, as a Chinese
// user has it. It runs inside its own D-Bus session with a private profile whose default input
// method is pinyin; a program finds it through XMODIFIERS=@im=fcitx.
// clang-format off
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "tests/support/test_support.h"

#include <X11/Xlib.h>
// clang-format on

namespace lw::test {

class FcitxSession {
 public:
  // Whether the programs it needs are installed; `missing` names the first that is not.
  static bool Available(std::string* missing);

  // Starts the input method for the server `probe` is connected to, its files in `dir`, and
  // waits until it names itself on the root window. False (with the log in `why`) when it
  // does not.
  bool Start(Display* probe, const std::filesystem::path& dir, std::string* why);
  // Stops it (at most 10 s); false when it did not stop.
  bool Stop();
  ~FcitxSession() { Stop(); }

  // The XIM servers named on the root window.
  std::string XimServers();
  // fcitx5-remote in the input method's D-Bus session; answers its output, "" on failure.
  std::string Remote(const std::string& option);
  // Whether the focused input context is switched to pinyin.
  bool PinyinOn() { return Remote("-n").find("pinyin") != std::string::npos; }

 private:
  Display* probe_ = nullptr;
  std::filesystem::path dir_;
  std::unique_ptr<ChildProcess> session_;
};

}  // namespace lw::test

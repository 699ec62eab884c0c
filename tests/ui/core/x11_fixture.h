// What the X11 tests share: an X server of the test's own (Xvfb), a second connection to it
// that acts as the user and as other programs (XTest input, reading properties), the X11
// backend with a window class whose procedure records every message, and waiting while the
// window system serves its messages.
//
// GoogleTest and the project's headers come before Xlib's: its macros (None, Bool, ...) would
// break them.
// clang-format off
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/screen_image.h"
#include "tests/support/test_support.h"
#include "ui/core/window/window_system.h"

#include <X11/Xlib.h>
// clang-format on

namespace lw::ws {

struct Seen {
  Hwnd hwnd;
  Message message;
  WParam wparam;
  LParam lparam;
  std::string ime;
};

// Another program: the echo tool (tools/x11_echo, beside the test program), which prints every
// message its window gets.
struct EchoProgram {
  std::unique_ptr<test::ChildProcess> process;
  Window window = 0;
  int x = 0, y = 0;  // a point of its window on the screen: 60 pixels down, in the middle
  // The presses it has reported so far.
  int Presses() const;
};

class X11Fixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The parts of SetUp, for tests that do something in between: the server and the probe,
  // then the backend and the recording class "Lw_Ui".
  void StartServer();
  void StartBackend();
  // Starts openbox and waits until it manages windows.
  void StartWindowManager();
  // Starts the compositing manager xcompmgr and waits until it owns the compositing selection
  // (a program asks at its start whether one runs).
  void StartCompositor();

  // A window of class "Lw_Ui", shown, painted and holding the keyboard focus.
  Hwnd Make(RectI rect, const std::string& title_utf8 = "测试窗口", uint32_t ex_style = 0);

  bool Saw(Message m, Hwnd h = 0) const;
  bool SawWith(Message m, WParam w, Hwnd h = 0) const;
  const Seen* First(Message m, Hwnd h = 0) const;
  int Count(Message m, Hwnd h = 0) const;

  // Serves the window system until `done` (at most `ms`).
  bool PumpUntil(const std::function<bool()>& done, uint64_t ms = 5000);
  void Pump(uint64_t ms);

  // The user, through XTest.
  void FakeKey(unsigned long keysym, bool down);
  void TypeKey(unsigned long keysym);
  void FakeClick(int x, int y, int button = 1);
  uint32_t ScreenPixel(int x, int y);
  // A part of the screen as the root window shows it (empty when it cannot be read).
  test::ScreenImage GrabScreen(RectI r);

  // Starts the echo tool and waits until its window is on the screen (and taken in by the
  // window manager, with `managed`); false, with a failure added, when it does not come.
  bool StartEcho(EchoProgram& echo, bool managed);

  // Another program's view.
  // xclip reading the clipboard (as `target`) while the program serves its messages, as it
  // must for the other program to be answered: what it printed.
  std::string PasteElsewhere(const std::string& target = "UTF8_STRING");
  // Another program (xclip) owns the clipboard with `utf8` and keeps serving it in the
  // background until another owner takes over.
  void CopyElsewhere(const std::string& utf8);
  // The type of the property the clipboard's owner answers a UTF8_STRING request with, as
  // another client sees it ("INCR" for a large text), while the program serves its messages.
  std::string AnswerType();
  Window FindXWindow(const std::string& title_utf8);
  // Every window named `title_utf8`, or of the WM_CLASS class `class_name`.
  std::vector<Window> FindXWindows(const std::string& title_utf8);
  std::vector<Window> FindXWindowsOfClass(const std::string& class_name);
  // Where the window is on the screen and how big (empty when it is gone), and whether the
  // server shows it.
  RectI ScreenRectOf(Window w);
  bool Viewable(Window w);
  bool WaitForWmState(Window w);
  // Where the window's top left corner is on the screen.
  PointI OriginOf(Window w);
  // The window's _NET_WM_STATE as xprop prints it.
  std::string NetWmState(Window w);
  // The whole screen as a PNG file (ImageMagick's import of the root window).
  void SaveScreen(const std::string& png);
  std::vector<Atom> AtomsOf(Window w, const char* property);
  bool HasAtom(Window w, const char* property, const char* atom);
  // Whether a program of ours holds the pointer or the keyboard grabbed: the probe tries to
  // grab it and lets go at once.
  bool PointerGrabbed();
  bool KeyboardGrabbed();
  Atom AtomNamed(const char* name) { return XInternAtom(probe_, name, False); }

  std::unique_ptr<test::XServer> server_;
  Display* probe_ = nullptr;
  std::vector<Seen> seen_;
  // Called for a window's messages after they are recorded; -1 goes on to the usual handling.
  std::map<Hwnd, WindowProc> handlers_;
  gfx::Bitmap frame_;
  bool backend_ = false;
};

}  // namespace lw::ws

// The X input method (XIM) of the program's windows: one input context per window that wants
// one, over-the-spot where the input method offers it (its candidate window opens at the
// caret the window system gives), else whatever it offers; turned off and on per window.
//
// The input method may start after the program or go away while it runs: contexts are made
// when it appears and dropped when it goes.
//
// Opening the input method takes a while (the local one reads the compose tables), and no
// window needs it before it takes the keyboard: it is opened when a window first takes the
// focus or a key, not when the program starts.
#pragma once

#include <X11/Xlib.h>

#include <map>

namespace lw::ws {

class X11InputMethod {
 public:
  explicit X11InputMethod(Display* display);
  ~X11InputMethod();
  X11InputMethod(const X11InputMethod&) = delete;
  X11InputMethod& operator=(const X11InputMethod&) = delete;

  // A window that takes typed text; `event_mask` is what the window selects by itself (the
  // input method may add to it).
  void Add(Window w, long event_mask);
  void Remove(Window w);

  // The context that typed keys of `w` go through: null when there is none or it is off. The
  // input method is opened first when that has not been tried yet.
  XIC Context(Window w);
  // Off: keys of `w` no longer reach the input method, which shows nothing for it.
  void SetEnabled(Window w, bool on);
  // Where the next character goes, in `w`'s pixels (x, and the baseline's y).
  void SetSpot(Window w, int x, int y);
  // The window took or lost the keyboard focus.
  void SetFocus(Window w, bool focused);

  bool Open() const { return xim_ != nullptr; }
  // Whether opening it has been tried (it is open, or awaited).
  bool Tried() const { return tried_; }
  // The input style the contexts use (0 while there is no input method).
  XIMStyle Style() const { return style_; }

 private:
  struct Entry {
    XIC xic = nullptr;
    long event_mask = 0;
    bool enabled = true;
    bool focused = false;
    XPoint spot{0, 0};
  };
  static void Instantiated(Display* display, XPointer self, XPointer);
  static void Destroyed(XIM xim, XPointer self, XPointer);
  void OpenMethod();
  // Opens the input method the first time it is needed.
  void Need();
  void MakeContext(Window w, Entry& e);
  void DropContext(Entry& e);
  void ApplySpot(Entry& e);

  Display* display_;
  XIM xim_ = nullptr;
  XIMStyle style_ = 0;
  XFontSet fontset_ = nullptr;
  bool tried_ = false;
  bool waiting_ = false;  // for an input method to appear
  std::map<Window, Entry> entries_;
};

}  // namespace lw::ws

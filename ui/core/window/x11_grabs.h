// Who holds the program's X pointer and keyboard grabs, and why.
//
// Menu windows. A window counts as a menu window when it is a popup (WS_POPUP) that is both
// top-most and a tool window (WS_EX_TOPMOST | WS_EX_TOOLWINDOW) and has an owner, which is how
// popup menus are made; and it acts as one only from the moment it is activated (brought to
// the foreground, or shown with activation) until it is hidden, destroyed or its chain ends.
// A tooltip has the same styles but is never activated, so it never takes anything.
//
// The activated menu windows form a chain, each owned by the one before it (a submenu by its
// parent menu). The last of the chain that is on the screen holds the keyboard, so Esc and access
// keys reach it with or without a window manager, and the pointer, with the program's own windows
// still getting their pointer events as usual; a press that lands outside the chain is seen by the
// backend, which ends the chain. When the last menu goes, both grabs go back to its parent menu;
// when the chain is empty or ended, no grab is left.
//
// The pointer is also grabbed for the window that holds the mouse capture, and for a move or
// resize done here without a window manager; those come before a menu's pointer grab.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <map>
#include <vector>

#include "ui/core/window/messages.h"

namespace lw::ws {

class X11Grabs {
 public:
  explicit X11Grabs(Display* display) : display_(display) {}

  static bool IsMenuStyle(uint32_t style, uint32_t ex_style, bool has_owner) {
    constexpr uint32_t kMenuEx = WS_EX_TOPMOST | WS_EX_TOOLWINDOW;
    return (style & WS_POPUP) && (ex_style & kMenuEx) == kMenuEx && has_owner;
  }

  void Add(Hwnd h, Window xid, Hwnd owner, bool menu_style);
  void Remove(Hwnd h);
  void SetMenuStyle(Hwnd h, bool menu_style);
  // The server made the window viewable or not (a grab needs a viewable window).
  void SetViewable(Hwnd h, bool viewable);

  // `h` became the program's active window: a menu window joins (or shortens) the chain,
  // any other window ends it.
  void Activated(Hwnd h);
  void Hidden(Hwnd h);
  void EndChain() { chain_.clear(); }
  bool ChainOpen() const { return !chain_.empty(); }
  bool InChain(Hwnd h) const;

  void SetCapture(Hwnd h);
  void ReleaseCapture();
  void BeginDrag(Hwnd h);
  void EndDrag();
  // A window manager moves or resizes the window now: it needs the pointer to itself.
  void YieldPointer();

  // Whether the keyboard is grabbed for a menu window now.
  bool KeyboardHeld() const { return keyboard_ != 0; }
  Window PointerHolder() const { return pointer_; }

  // Asks the server for what is wanted now. False when a grab could not be had (the window is
  // not viewable yet, or another program holds one): call again a little later while
  // RetryDue() says so.
  bool Apply(uint64_t now_ms);
  bool RetryDue(uint64_t now_ms) const {
    return failing_since_ && now_ms < failing_since_ + kRetryMs;
  }

  static constexpr uint64_t kRetryMs = 2000;

 private:
  struct Info {
    Window xid = 0;
    Hwnd owner = 0;
    bool menu_style = false;
    bool viewable = false;
  };
  const Info* Get(Hwnd h) const;

  Display* display_;
  std::map<Hwnd, Info> windows_;
  std::vector<Hwnd> chain_;
  Hwnd capture_ = 0, drag_ = 0;
  bool yielded_ = false;
  Window pointer_ = 0, keyboard_ = 0;
  bool pointer_for_drag_ = false;
  uint64_t failing_since_ = 0;
  Window failing_pointer_ = 0, failing_keyboard_ = 0;
};

}  // namespace lw::ws

// When a host's composed frame goes to the screen: at most once per refresh of the display.
//
// A change that comes after a quiet moment (no frame shown for a refresh interval) is shown at
// once. The changes of a burst (rows appended one after another, cell texts, scrolling, status
// texts) are composed into the frame as they come, and what they changed is shown together at
// the next refresh: a timer of the window, so the last state always reaches the screen, within
// one refresh of its change, whether or not more changes follow. A display without a refresh
// interval (ws::RefreshInterval() 0) shows every present at once.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "ui/core/gfx/geometry.h"
#include "ui/core/window/window_system.h"

namespace lw {

class PresentPacer {
 public:
  // Shows the frame: all of it (nullopt), or only a part of it (window pixels).
  using Show = std::function<void(std::optional<RectI> part)>;

  // The window whose timer `timer_id` brings a deferred present; `due` runs on the window's
  // thread when it is time (it calls Due, or waits on when the frame cannot be shown yet).
  void Bind(ws::Hwnd window, uintptr_t timer_id, Show show, ws::TimerProc due);
  // `part` of the frame (nullopt: all of it) changed and is to be shown: now, or together with
  // the rest of its burst at the next refresh.
  void Request(std::optional<RectI> part);
  // The refresh came: shows what waits, if anything.
  void Due();
  // Nothing waits any more, and no timer runs (the window is gone, or the host lets go of it).
  void Cancel();
  // Asks for Due again after one refresh interval (the frame cannot be shown now).
  void Retry();
  bool Waiting() const { return waiting_; }
  // How many frames it has shown.
  uint64_t Shown() const { return shown_; }

 private:
  void ShowNow(uint64_t now);
  void Disarm();

  ws::Hwnd window_ = 0;
  uintptr_t timer_id_ = 0;
  Show show_;
  ws::TimerProc due_;
  bool waiting_ = false;
  bool whole_ = false;  // the whole frame waits
  RectI part_;          // else the part that does
  bool armed_ = false;
  std::optional<uint64_t> last_;  // when a frame was last shown
  uint64_t shown_ = 0;
};

}  // namespace lw

/*
 * Holds presents to at most one per display refresh. `Bind` comes first and sets the window, the
 * timer, the show callback and the timer routine. `Request` merges rectangles, or the whole
 * window, into one pending present. It shows the present at once when no refresh interval is
 * known, nothing has been shown yet, or the interval has passed; otherwise it arms a timer for the
 * remaining time. `Due` shows what is pending, `Retry` re-arms the timer for a full interval, and
 * `Cancel` drops it.
 */
#include "ui/core/present_pacer.h"

#include <algorithm>

namespace lw {

void PresentPacer::Bind(ws::Hwnd window, uintptr_t timer_id, Show show, ws::TimerProc due) {
  Cancel();
  window_ = window;
  timer_id_ = timer_id;
  show_ = std::move(show);
  due_ = std::move(due);
  last_.reset();
}

void PresentPacer::Request(std::optional<RectI> part) {
  if (!part) {
    whole_ = true;
  } else if (!waiting_) {
    part_ = *part;
  } else {
    // A pending rectangle grows to hold both rectangles.
    part_ = {std::min(part_.left, part->left), std::min(part_.top, part->top),
             std::max(part_.right, part->right), std::max(part_.bottom, part->bottom)};
  }
  waiting_ = true;
  const uint64_t now = ws::GetTickCount();
  const uint32_t interval = ws::RefreshInterval();
  if (interval == 0 || !last_ || now >= *last_ + interval) {
    ShowNow(now);
    return;
  }
  if (armed_) return;
  // The rest of the burst comes with the next refresh.
  armed_ = ws::SetTimer(window_, timer_id_, static_cast<uint32_t>(*last_ + interval - now), due_);
  // If the timer cannot be set, the present is shown at once.
  if (!armed_) ShowNow(now);
}

void PresentPacer::Due() {
  Disarm();
  if (waiting_) ShowNow(ws::GetTickCount());
}

void PresentPacer::Retry() {
  Disarm();
  const uint32_t interval = std::max<uint32_t>(1, ws::RefreshInterval());
  armed_ = ws::SetTimer(window_, timer_id_, interval, due_);
}

void PresentPacer::Cancel() {
  Disarm();
  waiting_ = false;
  whole_ = false;
}

void PresentPacer::Disarm() {
  if (armed_) ws::KillTimer(window_, timer_id_);
  armed_ = false;
}

void PresentPacer::ShowNow(uint64_t now) {
  Disarm();
  // A whole-window request outweighs any rectangle merged with it.
  const std::optional<RectI> part = whole_ ? std::nullopt : std::optional<RectI>(part_);
  waiting_ = false;
  whole_ = false;
  last_ = now;
  ++shown_;
  if (show_) show_(part);
}

}  // namespace lw

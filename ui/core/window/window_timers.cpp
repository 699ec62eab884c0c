// Window timers: each fires through its window's thread queue.
#include <algorithm>
#include <mutex>

#include "base/codepage.h"
#include "ui/core/window/backend.h"
#include "ui/core/window/window_core_internal.h"
#include "ui/core/window/window_system.h"

namespace lw::ws {
using namespace detail;

// --- Timers ---------------------------------------------------------------------------------

bool SetTimer(Hwnd h, uintptr_t id, uint32_t interval, TimerProc proc) {
  // Any timer with the same window and id is removed first, so a second call restarts the timer
  // instead of adding another one. The first due time is Now() plus the interval, with 0 raised to
  // 1 ms: at Now() = 1000, an interval of 0 gives 1001. The call fails when there is no backend or
  // the window's thread has no queue.
  Core& c = C();
  std::lock_guard<std::mutex> lock(c.mutex);
  WindowRec* w = Find(c, h);
  if (!w || !c.backend) return false;
  auto q = c.queues.find(w->thread);
  if (q == c.queues.end()) return false;
  auto& timers = q->second->timers;
  timers.erase(std::remove_if(timers.begin(), timers.end(),
                              [&](const Timer& t) { return t.hwnd == h && t.id == id; }),
               timers.end());
  timers.push_back(
      {h, id, interval, c.backend->Now() + std::max<uint32_t>(1, interval), std::move(proc)});
  // Wakes the owning thread so that its wait sees the new deadline, which may be earlier than the
  // one it sleeps toward.
  WakeLocked(c, w->thread);
  return true;
}

bool KillTimer(Hwnd h, uintptr_t id) {
  Core& c = C();
  std::lock_guard<std::mutex> lock(c.mutex);
  WindowRec* w = Find(c, h);
  if (!w) return false;
  auto q = c.queues.find(w->thread);
  if (q == c.queues.end()) return false;
  auto& timers = q->second->timers;
  auto before = timers.size();
  timers.erase(std::remove_if(timers.begin(), timers.end(),
                              [&](const Timer& t) { return t.hwnd == h && t.id == id; }),
               timers.end());
  // True only when a matching timer was removed, so killing an unknown id returns false.
  return timers.size() != before;
}

}  // namespace lw::ws

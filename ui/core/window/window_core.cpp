// The window system's core: the window records, their threads' queues, waiting and sending
// between threads, activation, and the backend that shows the windows. Backends only show windows
// and feed native events into the input entry.
#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <mutex>

#include "base/codepage.h"
#include "base/thread_slot.h"
#include "ui/core/window/backend.h"
#include "ui/core/window/window_core_internal.h"
#include "ui/core/window/window_system.h"

namespace lw::ws {
namespace detail {
namespace {
// The calling thread's queue, made on first use and dropped when the thread ends.
struct QueueHolder {
  std::shared_ptr<ThreadQueue> queue;
  ~QueueHolder();
};
ThreadSlot<QueueHolder>& QueueSlot() {
  static ThreadSlot<QueueHolder>& slot = ThreadSlot<QueueHolder>::Leaked();
  return slot;
}
}  // namespace

Core& C() {
  static Core* core = new Core();  // lives as long as the process
  return *core;
}

std::shared_ptr<const std::string>& ImeText() {
  static ThreadSlot<std::shared_ptr<const std::string>>& slot =
      ThreadSlot<std::shared_ptr<const std::string>>::Leaked();
  return slot.Get();
}
thread_local Hwnd t_ime_hwnd = 0;
thread_local int t_handler_depth = 0;
thread_local uint8_t t_input_keys = 0;

namespace {
struct InputKeyBit {
  int vk;
  uint8_t bit;
};
// These bits are the keys Msg::input_keys records; 0x80 is left free to mark that a snapshot was
// taken.
constexpr InputKeyBit kInputKeyBits[] = {
    {VK_SHIFT, 1}, {VK_CONTROL, 2}, {VK_MENU, 4}, {VK_LBUTTON, 8}, {VK_RBUTTON, 16}};
}  // namespace

bool IsInputMessage(Message m) {
  return (m >= WM_KEYDOWN && m <= WM_SYSCHAR) || (m >= WM_MOUSEMOVE && m <= WM_MOUSEWHEEL) ||
         m == WM_IME_COMPOSITION;
}

uint8_t InputKeysLocked(const Core& c) {
  // The 0x80 marker makes a snapshot with no keys down differ from 0, which InputKeyDown reads as
  // unknown. For example, Shift plus the left button gives 0x80|1|8 = 0x89.
  uint8_t bits = 0x80;
  for (const InputKeyBit& k : kInputKeyBits) {
    if (c.keys[k.vk]) bits |= k.bit;
  }
  return bits;
}

std::optional<bool> InputKeyDown(uint8_t input_keys, int vk) {
  // Without the marker, or for a key outside the table, the state is unknown.
  if (!(input_keys & 0x80)) return std::nullopt;
  for (const InputKeyBit& k : kInputKeyBits) {
    if (k.vk == vk) return (input_keys & k.bit) != 0;
  }
  return std::nullopt;
}

std::shared_ptr<ThreadQueue> QueueLocked(Core& c) {
  QueueHolder& mine = QueueSlot().Get();
  // The first call on a thread creates its queue and records it by thread id; the holder keeps the
  // queue alive, and its destructor removes it when the thread ends.
  if (!mine.queue) {
    mine.queue = std::make_shared<ThreadQueue>();
    c.queues[std::this_thread::get_id()] = mine.queue;
  }
  return mine.queue;
}

WindowRec* Find(Core& c, Hwnd h) {
  auto it = c.windows.find(h);
  return it == c.windows.end() ? nullptr : it->second.get();
}

void WakeLocked(Core& c, std::thread::id thread) {
  auto it = c.queues.find(thread);
  // Both a condition-variable wait and a wait inside the backend are woken, since WaitLocked may
  // block in either.
  if (it != c.queues.end()) it->second->cv.notify_all();
  if (c.backend) c.backend->Wake(thread);
}

bool PostLocked(Core& c, Msg msg) {
  WindowRec* w = Find(c, msg.hwnd);
  if (!w) return false;
  auto it = c.queues.find(w->thread);
  if (it == c.queues.end()) return false;
  // Posted messages are stamped with the backend clock, and input messages get the key snapshot
  // taken at post time.
  if (c.backend) msg.time = static_cast<uint32_t>(c.backend->Now());
  if (IsInputMessage(msg.message)) msg.input_keys = InputKeysLocked(c);
  it->second->posted.push_back(std::move(msg));
  WakeLocked(c, w->thread);
  return true;
}

QueueHolder::~QueueHolder() {
  if (!queue) return;
  Core& c = C();
  std::vector<Hwnd> mine;
  {
    std::lock_guard<std::mutex> lock(c.mutex);
    // Senders still waiting on this thread get 0.
    for (SentCall* call : queue->sent) {
      call->done = true;
      WakeLocked(c, call->sender);
    }
    queue->sent.clear();
    c.queues.erase(std::this_thread::get_id());
    for (auto& [id, w] : c.windows) {
      if (w->thread == std::this_thread::get_id()) mine.push_back(id);
    }
  }
  // A thread's windows end with it.
  for (Hwnd h : mine)
    DestroyWindow(h);
}

// Waits, unlocked, until something may have arrived or `deadline` (backend time).
void WaitLocked(Core& c, std::unique_lock<std::mutex>& lock, ThreadQueue& q, uint64_t deadline) {
  Backend* b = c.backend.get();
  if (!b) return;
  lock.unlock();
  bool served = b->WaitOnThisThread(deadline);
  lock.lock();
  // When the backend served something, this returns at once so the caller rescans.
  if (served) return;
  // This check runs after relocking, so work that arrived while unlocked is not slept through.
  if (!q.posted.empty() || !q.sent.empty() || q.quit) return;
  // A backend that skips time jumps its clock to the deadline instead of sleeping, so the due
  // timer fires on the next scan.
  if (deadline != kForever && b->SkipsTime()) {
    b->SkipTo(deadline);
    return;
  }
  if (deadline == kForever) {
    q.cv.wait(lock);
  } else {
    uint64_t now = b->Now();
    // A deadline that has already passed causes no wait.
    if (deadline > now) q.cv.wait_for(lock, std::chrono::milliseconds(deadline - now));
  }
}

LResult CallProc(Hwnd h, Message m, WParam w, LParam l);

// Runs the calls other threads sent to this one.
void AnswerSentLocked(Core& c, std::unique_lock<std::mutex>& lock, ThreadQueue& q) {
  // The lock is dropped around each call so the procedure can use the window system; the result is
  // stored and the sender woken after relocking.
  while (!q.sent.empty()) {
    SentCall* call = q.sent.front();
    q.sent.pop_front();
    lock.unlock();
    LResult r = CallProc(call->hwnd, call->message, call->wparam, call->lparam);
    lock.lock();
    call->result = r;
    call->done = true;
    WakeLocked(c, call->sender);
  }
}

bool IsPointerMessage(Message m) {
  return m >= WM_MOUSEMOVE && m <= WM_RBUTTONDBLCLK;
}

bool NextMessage(Msg& out, bool wait, bool remove) {
  Core& c = C();
  std::unique_lock<std::mutex> lock(c.mutex);
  auto q = QueueLocked(c);
  // Each pass takes the first available of: sent calls, posted messages, quit, paint, then timers.
  while (true) {
    AnswerSentLocked(c, lock, *q);
    if (!q->posted.empty()) {
      out = q->posted.front();
      if (remove) q->posted.pop_front();
      // Only a removed pointer message, with no capture and a live target, asks for the cursor; a
      // peek does not.
      if (remove && IsPointerMessage(out.message) && c.capture == 0 && Find(c, out.hwnd)) {
        // The window under the pointer chooses the cursor first.
        Hwnd h = out.hwnd;
        lock.unlock();
        SendMessage(h, WM_SETCURSOR, h,
                    MakeLParam(static_cast<int>(HTCLIENT), static_cast<int>(out.message)));
      }
      return true;
    }
    if (q->quit) {
      out = Msg{0, WM_QUIT, static_cast<WParam>(q->quit_code), 0};
      if (remove) q->quit = false;
      return true;
    }
    for (auto& [id, w] : c.windows) {
      // Paint is produced, not queued: a visible window of this thread with a pending area yields
      // WM_PAINT, even with remove, until BeginPaint clears the area.
      if (w->thread == std::this_thread::get_id() && w->invalid && w->visible) {
        out = Msg{id, WM_PAINT, 0, 0};
        return true;
      }
    }
    uint64_t now = c.backend ? c.backend->Now() : 0;
    uint64_t next_due = kForever;
    for (Timer& t : q->timers) {
      if (t.due <= now) {
        out = Msg{t.hwnd, WM_TIMER, t.id, 0};
        out.time = static_cast<uint32_t>(now);
        out.timer_proc = t.proc;
        // A fired timer is rescheduled from now, at least 1 later. For example, interval 50 at now
        // 1000 falls due again at 1050, and interval 0 at 1001.
        if (remove) t.due = now + std::max<uint32_t>(1, t.interval);
        return true;
      }
      // The earliest due time among pending timers bounds how long the wait may last.
      next_due = std::min(next_due, t.due);
    }
    if (!wait) return false;
    WaitLocked(c, lock, *q, next_due);
  }
}

LResult CallProc(Hwnd h, Message m, WParam w, LParam l) {
  // Internal requests never reach the window procedure; they run here on the owner's thread.
  if (m == kDestroyRequest) return DestroyWindow(h) ? 1 : 0;
  if (m == kRunRequest) {
    (*reinterpret_cast<const std::function<void()>*>(w))();
    return 1;
  }
  WindowProc proc;
  {
    Core& c = C();
    std::lock_guard<std::mutex> lock(c.mutex);
    WindowRec* rec = Find(c, h);
    if (!rec) return 0;
    proc = rec->proc;
  }
  // Depth counts this handler for as long as the procedure runs and is decremented even if the
  // procedure throws.
  struct Depth {
    Depth() { ++t_handler_depth; }
    ~Depth() { --t_handler_depth; }
  } depth;
  return proc ? proc(h, m, w, l) : DefWindowProc(h, m, w, l);
}

bool OnOwnThread(Hwnd h) {
  Core& c = C();
  std::lock_guard<std::mutex> lock(c.mutex);
  WindowRec* w = Find(c, h);
  return w && w->thread == std::this_thread::get_id();
}

bool RunOnWindowThread(Hwnd h, const std::function<void()>& f) {
  std::thread::id owner;
  {
    Core& c = C();
    std::lock_guard<std::mutex> lock(c.mutex);
    WindowRec* w = Find(c, h);
    if (!w) return false;
    owner = w->thread;
  }
  if (owner == std::this_thread::get_id()) {
    f();
    return true;
  }
  // The function's address travels in wParam, and CallProc calls it on the owner's thread.
  return SendMessage(h, kRunRequest, reinterpret_cast<WParam>(&f), 0) != 0;
}

// Delivers to the window at once on its own thread, else through its queue.
void Deliver(Hwnd h, Message m, WParam w, LParam l) {
  Core& c = C();
  {
    std::lock_guard<std::mutex> lock(c.mutex);
    WindowRec* rec = Find(c, h);
    if (!rec) return;
    if (rec->thread != std::this_thread::get_id()) {
      // From another thread the message is posted, and this returns before the message is handled.
      PostLocked(c, Msg{h, m, w, l});
      return;
    }
  }
  CallProc(h, m, w, l);
}

void Raise(Core& c, Hwnd h) {
  auto it = std::find(c.zorder.begin(), c.zorder.end(), h);
  // Raising erases the handle and appends it again, so the end of zorder is the top.
  if (it != c.zorder.end()) c.zorder.erase(it);
  c.zorder.push_back(h);
}

WParam KeyStateLocked(Core& c) {
  WParam s = 0;
  if (c.keys[VK_LBUTTON]) s |= MK_LBUTTON;
  if (c.keys[VK_RBUTTON]) s |= MK_RBUTTON;
  if (c.keys[VK_SHIFT]) s |= MK_SHIFT;
  if (c.keys[VK_CONTROL]) s |= MK_CONTROL;
  return s;
}

void ActivateImpl(Hwnd h) {
  Core& c = C();
  Hwnd old;
  {
    std::lock_guard<std::mutex> lock(c.mutex);
    // Activating 0 clears activation, an unknown handle is ignored, and activating the already
    // active window sends nothing.
    if (h && !Find(c, h)) return;
    old = c.active;
    if (old == h) return;
    c.active = h;
    c.focus = h;
    if (h) Raise(c, h);
    // An old active window that is gone gets no deactivation messages.
    if (old && !Find(c, old)) old = 0;
  }
  // The old window is told it lost activation before the new one is told it gained it.
  if (old) {
    Deliver(old, WM_NCACTIVATE, 0, 0);
    Deliver(old, WM_ACTIVATE, WA_INACTIVE, static_cast<LParam>(h));
    Deliver(old, WM_KILLFOCUS, h, 0);
  }
  if (h) {
    Deliver(h, WM_NCACTIVATE, 1, 0);
    Deliver(h, WM_ACTIVATE, WA_ACTIVE, static_cast<LParam>(old));
    Deliver(h, WM_SETFOCUS, old, 0);
  }
}

void ActivateOwnerOf(Hwnd gone, Hwnd owner) {
  Backend* b;
  {
    Core& c = C();
    std::lock_guard<std::mutex> lock(c.mutex);
    WindowRec* o = Find(c, owner);
    // Only a visible owner that is not minimised and not being destroyed takes over, and only
    // while no other window became active.
    if (!o || !o->visible || o->iconic || o->destroying || c.active != 0 || owner == gone) return;
    b = c.backend.get();
  }
  ActivateImpl(owner);
  if (b) b->Activate(owner);
}

void SendSizeMessage(Hwnd h) {
  RectI r = GetWindowRect(h);
  // Minimised takes precedence over maximised, because ShowWindow keeps the zoomed flag while a
  // window is minimised.
  WParam kind = IsIconic(h) ? SIZE_MINIMIZED : IsZoomed(h) ? SIZE_MAXIMIZED : SIZE_RESTORED;
  Deliver(h, WM_SIZE, kind, MakeLParam(r.width(), r.height()));
}

}  // namespace detail

using namespace detail;

// --- Backend --------------------------------------------------------------------------------

bool InstallBackend(std::unique_ptr<Backend> backend) {
  Core& c = C();
  std::lock_guard<std::mutex> lock(c.mutex);
  // Only one backend can be installed: a second install fails until ShutdownWindowSystem releases
  // the first.
  if (c.backend) return false;
  c.backend = std::move(backend);
  return true;
}

void ShutdownWindowSystem() {
  Core& c = C();
  std::vector<Hwnd> all;
  {
    std::lock_guard<std::mutex> lock(c.mutex);
    for (auto& [id, w] : c.windows)
      all.push_back(id);
  }
  for (Hwnd h : all)
    DestroyWindow(h);
  std::unique_ptr<Backend> gone;
  {
    std::lock_guard<std::mutex> lock(c.mutex);
    // The backend moves into a local, so it is destroyed at the function's end, after the lock is
    // released.
    gone = std::move(c.backend);
    c.classes.clear();
    c.capture = c.focus = c.active = c.leave_tracked = c.pointer_over = 0;
    std::fill(std::begin(c.keys), std::end(c.keys), false);
    c.last_click_hwnd = 0;
    // Queues stay registered because their holders belong to threads that are still alive; only
    // their contents are reset.
    for (auto& [thread, q] : c.queues) {
      q->posted.clear();
      q->timers.clear();
      q->quit = false;
    }
  }
}

bool HasBackend() {
  std::lock_guard<std::mutex> lock(C().mutex);
  return C().backend != nullptr;
}

Backend* CurrentBackend() {
  std::lock_guard<std::mutex> lock(C().mutex);
  return C().backend.get();
}

}  // namespace lw::ws

// Sending and posting messages, the message loops and the clock.
#include <algorithm>
#include <functional>
#include <mutex>

#include "base/codepage.h"
#include "ui/core/window/backend.h"
#include "ui/core/window/window_core_internal.h"
#include "ui/core/window/window_system.h"

namespace lw::ws {
using namespace detail;

// --- Messages -------------------------------------------------------------------------------

LResult SendMessage(Hwnd h, Message m, WParam w, LParam l) {
  Core& c = C();
  std::unique_lock<std::mutex> lock(c.mutex);
  WindowRec* rec = Find(c, h);
  if (!rec) return 0;
  if (rec->thread == std::this_thread::get_id()) {
    lock.unlock();
    return CallProc(h, m, w, l);
  }
  auto target = c.queues.find(rec->thread);
  if (target == c.queues.end()) return 0;
  SentCall call{h, m, w, l, 0, false, std::this_thread::get_id()};
  target->second->sent.push_back(&call);
  WakeLocked(c, rec->thread);
  auto mine = QueueLocked(c);
  while (!call.done) {
    // Answering what others send to this thread keeps two senders from waiting on each other.
    AnswerSentLocked(c, lock, *mine);
    if (call.done) break;
    mine->cv.wait(lock);
  }
  return call.result;
}

bool PostMessage(Hwnd h, Message m, WParam w, LParam l) {
  Core& c = C();
  std::lock_guard<std::mutex> lock(c.mutex);
  return PostLocked(c, Msg{h, m, w, l});
}

void PostQuitMessage(int code) {
  Core& c = C();
  std::lock_guard<std::mutex> lock(c.mutex);
  auto q = QueueLocked(c);
  q->quit = true;
  q->quit_code = code;
}

bool GetMessage(Msg& msg) {
  NextMessage(msg, true, true);
  if (msg.message != WM_QUIT) return true;
  // A loop inside a handler ends here, and so must the loop that runs the handler.
  if (t_handler_depth > 0) PostQuitMessage(static_cast<int>(msg.wparam));
  return false;
}

bool PeekMessage(Msg& msg, bool remove) {
  return NextMessage(msg, false, remove);
}

void TranslateMessage(const Msg&) {}

LResult DispatchMessage(const Msg& msg) {
  if (msg.message == WM_TIMER && msg.timer_proc) {
    if (IsWindow(msg.hwnd) || msg.hwnd == 0) {
      ++t_handler_depth;
      msg.timer_proc(msg.hwnd, WM_TIMER, msg.wparam, msg.time);
      --t_handler_depth;
    }
    return 0;
  }
  std::shared_ptr<const std::string>& ime_text = ImeText();
  auto saved_text = ime_text;
  Hwnd saved_hwnd = t_ime_hwnd;
  const uint8_t saved_keys = t_input_keys;
  t_input_keys = msg.input_keys;
  if (msg.message == WM_IME_COMPOSITION) {
    ime_text = msg.ime_text;
    t_ime_hwnd = msg.hwnd;
  }
  LResult r = CallProc(msg.hwnd, msg.message, msg.wparam, msg.lparam);
  ime_text = saved_text;
  t_ime_hwnd = saved_hwnd;
  t_input_keys = saved_keys;
  return r;
}

void ProcessPendingMessages() {
  Msg msg;
  for (int guard = 0; guard < 100000 && PeekMessage(msg); ++guard) {
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wparam));  // left for the loop that owns it
      return;
    }
    DispatchMessage(msg);
  }
}

bool ProcessMessagesUntil(uint64_t deadline, const std::function<bool()>& done) {
  Core& c = C();
  while (true) {
    ProcessPendingMessages();
    if (done && done()) return true;
    std::unique_lock<std::mutex> lock(c.mutex);
    if (!c.backend || c.backend->Now() >= deadline) return false;
    auto q = QueueLocked(c);
    // A quit is left for the loop that owns it, which is to end now: so does this wait (it
    // would only go round until the deadline, and for ever on a virtual clock).
    if (q->quit) return false;
    if (!q->posted.empty() || !q->sent.empty()) continue;
    uint64_t until = deadline;
    for (const Timer& t : q->timers)
      until = std::min(until, t.due);
    // What `done` watches may change on another thread without waking this one: look again
    // every few milliseconds.
    if (done && !c.backend->SkipsTime()) until = std::min(until, c.backend->Now() + 5);
    WaitLocked(c, lock, *q, until);
  }
}

uint64_t GetTickCount() {
  std::lock_guard<std::mutex> lock(C().mutex);
  return C().backend ? C().backend->Now() : 0;
}

}  // namespace lw::ws

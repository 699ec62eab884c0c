// What the parts of the window system's core share: the window records, the threads' queues
// and the one lock that guards them. Only the core's own files include this.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "ui/core/window/backend.h"
#include "ui/core/window/window_system.h"

namespace lw::ws::detail {

// Asks a window's own thread to destroy it.
constexpr Message kDestroyRequest = 0x7FFF0001;
// Asks a window's own thread to run a routine (wParam: const std::function<void()>*).
constexpr Message kRunRequest = 0x7FFF0002;

struct WindowRec {
  Hwnd id = 0;
  std::string class_name;
  WindowProc proc;
  uint32_t class_style = 0;
  int class_cursor = 32512;
  uint32_t style = 0;
  uint32_t ex_style = 0;
  RectI rect;
  RectI restore_rect;
  std::string text;
  Hwnd owner = 0;
  std::thread::id thread;
  bool visible = false;
  bool zoomed = false;
  bool iconic = false;
  std::map<std::string, uintptr_t, std::less<>> props;
  std::optional<gfx::Region> region;
  std::vector<gfx::Bitmap> icons;
  std::optional<RectI> invalid;
  bool ime_enabled = true;
  bool destroying = false;  // DestroyWindow is under way
};

struct SentCall {
  Hwnd hwnd;
  Message message;
  WParam wparam;
  LParam lparam;
  LResult result = 0;
  bool done = false;
  std::thread::id sender;
};

struct Timer {
  Hwnd hwnd;
  uintptr_t id;
  uint32_t interval;
  uint64_t due;
  TimerProc proc;
};

struct ThreadQueue {
  std::deque<Msg> posted;
  std::deque<SentCall*> sent;
  std::vector<Timer> timers;
  std::condition_variable cv;
  bool quit = false;
  int quit_code = 0;
};

struct Core {
  std::mutex mutex;
  std::unique_ptr<Backend> backend;
  std::map<std::string, WindowClassInfo, std::less<>> classes;
  std::map<Hwnd, std::unique_ptr<WindowRec>> windows;
  std::vector<Hwnd> zorder;  // bottom to top
  std::map<std::thread::id, std::shared_ptr<ThreadQueue>> queues;
  Hwnd next_id = 0x1000;
  Hwnd capture = 0, focus = 0, active = 0, leave_tracked = 0, pointer_over = 0;
  PointI cursor;
  int cursor_id = 32512;
  bool keys[256] = {};
  Hwnd last_click_hwnd = 0;
  int last_click_button = 0;
  uint64_t last_click_time = 0;
  PointI last_click_pos;
  Hwnd caret_hwnd = 0;
  PointI caret_pos;
  int caret_height = 0;
  uintptr_t next_ime_token = 1;
};

// The process-wide state; it lives as long as the process.
Core& C();

// The input-method result being dispatched on this thread, and its window.
std::shared_ptr<const std::string>& ImeText();
extern thread_local Hwnd t_ime_hwnd;

// The calling thread's queue, made on first use. Needs the lock.
std::shared_ptr<ThreadQueue> QueueLocked(Core& c);
WindowRec* Find(Core& c, Hwnd h);
void WakeLocked(Core& c, std::thread::id thread);
bool PostLocked(Core& c, Msg msg);
// Waits, unlocked, until something may have arrived or `deadline` (backend time).
void WaitLocked(Core& c, std::unique_lock<std::mutex>& lock, ThreadQueue& q, uint64_t deadline);
// Runs the calls other threads sent to this one.
void AnswerSentLocked(Core& c, std::unique_lock<std::mutex>& lock, ThreadQueue& q);
// The next message of this thread's queue; with `wait`, blocks until there is one.
bool NextMessage(Msg& out, bool wait, bool remove);
LResult CallProc(Hwnd h, Message m, WParam w, LParam l);
// How many window procedures and timer routines run on this thread now: a message loop that
// starts while one runs is nested in it.
extern thread_local int t_handler_depth;
// The modifier keys and buttons of the input message this thread is dispatching (Msg::
// input_keys; 0 outside one).
extern thread_local uint8_t t_input_keys;
bool IsInputMessage(Message m);
uint8_t InputKeysLocked(const Core& c);
// Whether `vk` was down by `input_keys`; nothing when they do not tell.
std::optional<bool> InputKeyDown(uint8_t input_keys, int vk);

// Whether `h` is a window of the calling thread.
bool OnOwnThread(Hwnd h);
// Runs `f` on the thread that owns `h` and waits for it: at once on that thread, else through
// its queue. Only that thread shows its windows, so every call that reaches the backend for a
// window goes this way. False, and `f` not run, when the window is gone.
bool RunOnWindowThread(Hwnd h, const std::function<void()>& f);
// The same for a call with a result; the result type's zero when the window is gone.
template <class F>
auto OnWindowThread(Hwnd h, F&& f) -> decltype(f()) {
  using R = decltype(f());
  if constexpr (std::is_void_v<R>) {
    RunOnWindowThread(h, f);
  } else {
    R result{};
    RunOnWindowThread(h, [&] { result = f(); });
    return result;
  }
}
// Delivers to the window at once on its own thread, else through its queue.
void Deliver(Hwnd h, Message m, WParam w, LParam l);
void Raise(Core& c, Hwnd h);
WParam KeyStateLocked(Core& c);
void ActivateImpl(Hwnd h);
// The active window `gone` was hidden or is being destroyed: as the system does, its owner
// becomes the active window when it is shown and stays.
void ActivateOwnerOf(Hwnd gone, Hwnd owner);
void SendSizeMessage(Hwnd h);

}  // namespace lw::ws::detail

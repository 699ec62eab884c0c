// The stop signals on Windows: a console control handler takes Ctrl+C, Ctrl+Break and the
// closing of the console window (or the user's logging off, the system's shutting down).
#include <windows.h>

#include <atomic>

#include "app/setup/stop_signals.h"

namespace lw {

struct StopSignals::Watch {
  // The one instance whose handler is installed; the system calls the handler on a thread of
  // its own.
  static std::atomic<StopSignals*> current;
  HANDLE ended = nullptr;  // set once the program has let go of its stop signals

  static BOOL WINAPI OnControl(DWORD type) {
    StopSignals* signals = current.load();
    if (!signals) return FALSE;
    switch (type) {
      case CTRL_C_EVENT:
      case CTRL_BREAK_EVENT:
        signals->Take();
        return TRUE;
      case CTRL_CLOSE_EVENT:
      case CTRL_LOGOFF_EVENT:
      case CTRL_SHUTDOWN_EVENT: {
        // The system ends the process once this returns (and after five seconds in any case):
        // let the program stop and end on its own meanwhile, as after Ctrl+C.
        HANDLE ended = signals->watch_->ended;
        signals->Take();
        WaitForSingleObject(ended, 4500);
        return TRUE;
      }
      default:
        return FALSE;
    }
  }
};

std::atomic<StopSignals*> StopSignals::Watch::current{nullptr};

void StopSignals::BlockInThisThread() {}

StopSignals::StopSignals() : watch_(new Watch) {
  watch_->ended = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  Watch::current = this;
  // A program started in a process group of its own has Ctrl+C turned off: turned on again.
  SetConsoleCtrlHandler(nullptr, FALSE);
  SetConsoleCtrlHandler(&Watch::OnControl, TRUE);
}

StopSignals::~StopSignals() {
  SetConsoleCtrlHandler(&Watch::OnControl, FALSE);
  Watch::current = nullptr;
  // A handler still waiting lets the system end the process now. The event stays: that
  // handler may still be reading it.
  if (watch_->ended) SetEvent(watch_->ended);
}

bool StopSignals::Stopped() {
  return stop_.stop_requested();
}

void StopSignals::TakePending() {}

void StopSignals::Take() {
  std::lock_guard<std::mutex> lock(mutex_);
  // A second signal: whatever still holds the stop up, the user wants out now. Every line
  // already written is whole (each goes out in one write), so nothing is left half done.
  if (++taken_ > 1) TerminateProcess(GetCurrentProcess(), kExitStatus);
  stop_.request_stop();
}

}  // namespace lw

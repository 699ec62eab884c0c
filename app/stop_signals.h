// The stop signals of a run from the command line: SIGINT (Ctrl+C) and SIGTERM.
//
// They are blocked in every thread from the start and taken by a thread of their own, so none
// is lost whatever the program is doing when it comes: the first asks the program to stop,
// and a second one, while it is stopping, ends the process at once.
#pragma once

#include <mutex>
#include <stop_token>
#include <thread>

namespace lw {

class StopSignals {
 public:
  // Blocks SIGINT and SIGTERM in the calling thread; every thread it makes afterwards inherits
  // that. Call it first thing in main.
  static void BlockInThisThread();

  // Starts taking the signals. Make it right after BlockInThisThread, before any other thread.
  StopSignals();
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  // Whether a stop signal has come; one that is still waiting is taken first, so a signal sent
  // before this call is always seen.
  bool Stopped();
  // Requested when the first stop signal comes.
  std::stop_token Token() const { return stop_.get_token(); }

  // The exit status of a process that a second signal ended.
  static constexpr int kExitStatus = 130;

 private:
  void TakePending();
  void Watch();

  int signal_fd_ = -1;
  int wake_fd_ = -1;
  std::mutex mutex_;  // one thread at a time takes and counts signals
  int taken_ = 0;
  std::stop_source stop_;
  std::thread watcher_;
};

}  // namespace lw

// The stop signals of a run from the command line: SIGINT (Ctrl+C) and SIGTERM on Linux;
// Ctrl+C, Ctrl+Break and the closing of the console window on Windows.
//
// None is lost whatever the program is doing when it comes: on Linux they are blocked in every
// thread from the start and taken by a thread of their own; on Windows the system hands them to
// a console control handler. The first asks the program to stop, and a second one, while it is
// stopping, ends the process at once.
#pragma once

#include <memory>
#include <mutex>
#include <stop_token>

namespace lw {

class StopSignals {
 public:
  // Blocks SIGINT and SIGTERM in the calling thread on Linux; every thread it makes afterwards
  // inherits that. Call it first thing in main. Nothing to do on Windows.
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

  // The exit status of a process that a stop ended, by a second signal or a harvest stopped.
  static constexpr int kExitStatus = 130;

 private:
  // How the platform hands the signals over (stop_signals.cpp, stop_signals_win.cpp).
  struct Watch;
  // Takes the signals that came and are not yet counted (Linux); nothing on Windows.
  void TakePending();
  // Counts one signal: the first requests the stop, a second ends the process.
  void Take();

  std::mutex mutex_;  // one thread at a time counts signals
  int taken_ = 0;
  std::stop_source stop_;
  std::unique_ptr<Watch> watch_;
};

}  // namespace lw

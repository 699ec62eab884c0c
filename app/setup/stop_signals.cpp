#include "app/setup/stop_signals.h"

#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <system_error>
#include <thread>

namespace lw {
namespace {

sigset_t StopSet() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  return set;
}

}  // namespace

// The signals arrive on a signalfd; a thread of their own waits for them there.
struct StopSignals::Watch {
  int signal_fd = -1;
  int wake_fd = -1;
  std::thread watcher;
};

void StopSignals::BlockInThisThread() {
  sigset_t set = StopSet();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

StopSignals::StopSignals() : watch_(new Watch) {
  sigset_t set = StopSet();
  watch_->signal_fd = signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
  watch_->wake_fd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (watch_->signal_fd < 0 || watch_->wake_fd < 0) return;
  try {
    watch_->watcher = std::thread([this] {
      pollfd fds[2] = {{watch_->signal_fd, POLLIN, 0}, {watch_->wake_fd, POLLIN, 0}};
      while (true) {
        if (poll(fds, 2, -1) < 0) {
          if (errno == EINTR) continue;
          return;
        }
        if (fds[1].revents) return;
        if (fds[0].revents) TakePending();
      }
    });
  } catch (const std::system_error&) {
    // Without the thread a signal is still seen whenever Stopped() is asked.
  }
}

StopSignals::~StopSignals() {
  if (watch_->watcher.joinable()) {
    uint64_t one = 1;
    ssize_t written = write(watch_->wake_fd, &one, sizeof one);
    (void)written;
    watch_->watcher.join();
  }
  if (watch_->signal_fd >= 0) close(watch_->signal_fd);
  if (watch_->wake_fd >= 0) close(watch_->wake_fd);
}

bool StopSignals::Stopped() {
  TakePending();
  return stop_.stop_requested();
}

void StopSignals::TakePending() {
  if (watch_->signal_fd < 0) return;
  signalfd_siginfo info;
  while (read(watch_->signal_fd, &info, sizeof info) == static_cast<ssize_t>(sizeof info))
    Take();
}

void StopSignals::Take() {
  std::lock_guard<std::mutex> lock(mutex_);
  // A second signal: whatever still holds the stop up, the user wants out now. Every line
  // already written is whole (each goes out in one write), so nothing is left half done.
  if (++taken_ > 1) _exit(kExitStatus);
  stop_.request_stop();
}

}  // namespace lw

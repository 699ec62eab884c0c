/*
 * Keeps a harvest's finished flag, end and resume figures under one mutex so the worker and the
 * commands can share them across threads, and wakes waiters through a condition variable when the
 * worker finishes.
 */
#include "app/harvest/harvest_run.h"

namespace lw {

bool HarvestRun::Finished() {
  std::lock_guard<std::mutex> lock(mutex_);
  return finished_;
}

void HarvestRun::Finish() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    finished_ = true;
  }
  // The flag is set under the lock, so a waiter checking it cannot miss the wake that follows.
  finished_cv_.notify_all();
}

bool HarvestRun::WaitFinished(std::stop_token stop) {
  std::unique_lock<std::mutex> lock(mutex_);
  // The stop_token overload returns the predicate's value, so false means stop was requested
  // before the worker finished.
  return finished_cv_.wait(lock, stop, [&] { return finished_; });
}

void HarvestRun::SetEnd(HarvestEnd end) {
  std::lock_guard<std::mutex> lock(mutex_);
  end_ = end;
}

void HarvestRun::SetResumed(int seed, int earlier_words) {
  std::lock_guard<std::mutex> lock(mutex_);
  resumed_seed_ = seed;
  earlier_words_ = earlier_words;
}

HarvestReport HarvestRun::Report() {
  HarvestReport r;
  r.counts = tally.Counts();
  std::lock_guard<std::mutex> lock(mutex_);
  r.end = end_;
  r.resumed_seed = resumed_seed_;
  r.earlier_words = earlier_words_;
  return r;
}

}  // namespace lw

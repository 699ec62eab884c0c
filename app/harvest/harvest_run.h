// One harvest as its worker and the commands share it: how it is stopped, whether its worker
// has ended, and what it came to.
#pragma once

#include <condition_variable>
#include <mutex>
#include <stop_token>

#include "app/harvest/harvest_tally.h"

namespace lw {

class HarvestRun {
 public:
  std::stop_source stop;
  HarvestTally tally;

  bool Finished();
  void Finish();
  // Waits until the worker has finished or `stop` is requested; whether it finished.
  bool WaitFinished(std::stop_token stop);

  void SetEnd(HarvestEnd end);
  void SetResumed(int seed, int earlier_words);
  HarvestReport Report();

 private:
  std::mutex mutex_;  // guards what follows
  std::condition_variable_any finished_cv_;
  bool finished_ = false;
  HarvestEnd end_ = HarvestEnd::kRunning;
  int resumed_seed_ = 0;
  int earlier_words_ = 0;
};

}  // namespace lw

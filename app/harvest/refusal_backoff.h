// How the harvest meets a service that refuses it: it waits and asks again for the same word,
// each wait twice the one before up to a cap, and pauses itself after too many refusals in a
// row.
#pragma once

#include <chrono>
#include <cstdint>
#include <random>

namespace lw {

struct BackoffSettings {
  std::chrono::milliseconds pause{200};   // after every request, whatever its outcome
  std::chrono::milliseconds first{2000};  // the wait after a first refusal
  std::chrono::milliseconds cap{60000};   // no wait grows beyond this
  int refusals_before_pause = 6;          // this many refusals in a row pause the harvest
};

class RefusalBackoff {
 public:
  // `seed` chooses the jitter; the program takes a random one.
  explicit RefusalBackoff(const BackoffSettings& settings, uint64_t seed = std::random_device{}());

  // Counts a refusal and answers the wait before the same word is asked again: the first wait,
  // doubled for each further refusal in a row up to the cap, less up to a tenth of it at
  // random, so that clients refused together do not come back together; `retry_after` (what
  // the service asked for) when that is longer.
  std::chrono::milliseconds Refused(std::chrono::milliseconds retry_after = {});
  // A reply: the next refusal starts again from the first wait.
  void Answered() { in_a_row_ = 0; }

  int RefusalsInARow() const { return in_a_row_; }
  // Whether the refusals in a row have reached the number that pauses the harvest.
  bool ShouldPause() const { return in_a_row_ >= settings_.refusals_before_pause; }
  const BackoffSettings& Settings() const { return settings_; }

 private:
  BackoffSettings settings_;
  std::mt19937_64 random_;
  int in_a_row_ = 0;
};

}  // namespace lw

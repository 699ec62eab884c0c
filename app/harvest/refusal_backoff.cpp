#include "app/harvest/refusal_backoff.h"

#include <algorithm>

namespace lw {

RefusalBackoff::RefusalBackoff(const BackoffSettings& settings, uint64_t seed)
    : settings_(settings), random_(seed) {}

std::chrono::milliseconds RefusalBackoff::Refused(std::chrono::milliseconds retry_after) {
  ++in_a_row_;
  const long long cap = std::max<long long>(0, settings_.cap.count());
  long long wait = std::min(std::max<long long>(0, settings_.first.count()), cap);
  for (int i = 1; i < in_a_row_ && wait < cap; ++i)
    wait = std::min(wait * 2, cap);
  // Up to a tenth less: the cap stays the longest wait.
  std::uniform_int_distribution<long long> jitter(0, wait / 10);
  wait -= jitter(random_);
  return std::max(std::chrono::milliseconds(wait), retry_after);
}

}  // namespace lw

// Which suggestion queries the loopback service refuses, and how: a throttled client's view of
// the real service, for the tests of the harvest's back-off and pause.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace lw {

// How a refusal looks on the wire.
enum class RefusalKind {
  kThrottleBody,     // 200 with the service's throttling body: error 54001 and a captcha token
  kTooManyRequests,  // 429, with a Retry-After header when one is asked for
  kForbidden,        // 403 with an error page
};

struct RefusalPlan {
  RefusalKind kind = RefusalKind::kThrottleBody;
  // The queries (UTF-8, as the service decodes them) to refuse; empty: every query.
  std::vector<std::string> queries;
  // How many times each of them is refused before it is answered; below 0: without end.
  int times = 1;
  // The Retry-After header of a 429, in seconds; below 0: none.
  int retry_after_seconds = -1;
};

// Counts the refusals given per query. Thread-safe: the service answers on many threads.
class Refusals {
 public:
  // Replaces the plan and forgets the refusals given so far. A default plan with `times` 0
  // refuses nothing.
  void Set(RefusalPlan plan);
  // Whether `query` is to be refused now; counts the refusal when it is.
  bool Refuse(std::string_view query);
  RefusalPlan Plan() const;
  // How many refusals were given in all.
  int Given() const;

 private:
  mutable std::mutex mutex_;
  RefusalPlan plan_{RefusalKind::kThrottleBody, {}, 0, -1};
  std::map<std::string, int, std::less<>> given_;
  int total_ = 0;
};

}  // namespace lw

/*
 * Keeps the current refusal plan and how often each query has been refused, all under one mutex:
 * Set replaces the plan and zeroes the counts, Refuse checks and counts, and Plan and Given read.
 */
#include "suggest/refusal_plan.h"

#include <algorithm>

namespace lw {

void Refusals::Set(RefusalPlan plan) {
  std::lock_guard<std::mutex> lock(mutex_);
  plan_ = std::move(plan);
  given_.clear();
  total_ = 0;
}

bool Refusals::Refuse(std::string_view query) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (plan_.times == 0) return false;
  if (!plan_.queries.empty() &&
      std::find(plan_.queries.begin(), plan_.queries.end(), query) == plan_.queries.end()) {
    return false;
  }
  auto it = given_.find(query);
  if (it == given_.end()) it = given_.emplace(std::string(query), 0).first;
  // A negative times never caps the count; with times 2, a query is refused twice and then
  // answered.
  if (plan_.times > 0 && it->second >= plan_.times) return false;
  ++it->second;
  ++total_;
  return true;
}

RefusalPlan Refusals::Plan() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return plan_;
}

int Refusals::Given() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return total_;
}

}  // namespace lw

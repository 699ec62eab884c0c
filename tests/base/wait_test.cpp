#include "base/wait.h"

#include <gtest/gtest.h>

#include <thread>

namespace lw {
namespace {

TEST(Wait, EndsAtTheDeadline) {
  auto start = Clock::now();
  EXPECT_TRUE(WaitUntil(start + std::chrono::milliseconds(30), {}));
  EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(30));
}

TEST(Wait, AStopEndsTheWaitAtOnce) {
  std::stop_source stop;
  auto start = Clock::now();
  std::thread stopper([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    stop.request_stop();
  });
  EXPECT_FALSE(WaitUntil(start + std::chrono::seconds(60), stop.get_token()));
  stopper.join();
  // Far below the minute it would otherwise wait.
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(5));
}

TEST(Wait, StopsThatRaceTheWaitEachEndItAtOnce) {
  // The stop comes while the wait is beginning, while it runs, or as it ends, in turn. A
  // standard library whose stop callbacks lose a wake-up hangs in one of these rounds (the
  // mingw build's default semaphore did, within a few hundred).
  for (int round = 0; round < 1000; ++round) {
    std::stop_source stop;
    auto start = Clock::now();
    std::thread waiter([&] { WaitUntil(start + std::chrono::seconds(60), stop.get_token()); });
    if (round % 3 == 1) std::this_thread::yield();
    if (round % 3 == 2) std::this_thread::sleep_for(std::chrono::microseconds(200));
    stop.request_stop();
    waiter.join();
    ASSERT_LT(Clock::now() - start, std::chrono::seconds(10)) << "round " << round;
  }
}

}  // namespace
}  // namespace lw

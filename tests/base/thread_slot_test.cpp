/*
 * Checks that a ThreadSlot gives each thread a value of its own: Find returns null until Get
 * creates the value, and the value is destroyed whole when its thread ends. Two slots of one type
 * also stay apart. The slots come from Leaked and are held through static references.
 */
#include "base/thread_slot.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace lw {
namespace {

// Records, when destroyed, the text it held: a destructor that ran on freed storage records
// garbage or crashes.
struct Noted {
  static inline std::atomic<int> ended{0};
  static inline std::atomic<int> intact{0};
  std::string text;
  std::vector<int> numbers;
  ~Noted() {
    ++ended;
    // Only a value whose fields still hold what a worker wrote counts here. The main thread's
    // value never gets those fields.
    if (text == "made on " + std::to_string(numbers.size()) && numbers.size() == 3) ++intact;
  }
};

TEST(ThreadSlot, EachThreadHasItsOwnValueDestroyedWholeWhenTheThreadEnds) {
  static ThreadSlot<Noted>& slot = ThreadSlot<Noted>::Leaked();
  Noted::ended = 0;
  Noted::intact = 0;
  Noted* main_value = &slot.Get();
  for (int round = 0; round < 4; ++round) {
    std::vector<std::thread> threads;
    for (int i = 0; i < 3; ++i) {
      threads.emplace_back([&] {
        EXPECT_EQ(slot.Find(), nullptr);
        Noted& mine = slot.Get();
        EXPECT_NE(&mine, main_value);
        EXPECT_EQ(&slot.Get(), &mine);
        mine.numbers = {1, 2, 3};
        mine.text = "made on 3";
      });
    }
    for (std::thread& t : threads)
      t.join();
  }
  // Four rounds of three threads give 12 values, all destroyed once their threads have been
  // joined; the main thread's value is not among them.
  EXPECT_EQ(Noted::ended, 12);
  EXPECT_EQ(Noted::intact, 12);
  EXPECT_EQ(&slot.Get(), main_value);  // the main thread's value stays
}

TEST(ThreadSlot, TwoSlotsOfOneTypeAreApart) {
  static ThreadSlot<int>& a = ThreadSlot<int>::Leaked();
  static ThreadSlot<int>& b = ThreadSlot<int>::Leaked();
  a.Get() = 1;
  EXPECT_EQ(b.Find(), nullptr);
  b.Get() = 2;
  EXPECT_EQ(a.Get(), 1);
  EXPECT_EQ(b.Get(), 2);
}

}  // namespace
}  // namespace lw

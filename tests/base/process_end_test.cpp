// EndProcess runs what the layers added, in order, then lets the exit-time clean-up run, or
// ends the process without it when one of them answered that it may not. Each case ends a
// process of its own (a death test): the finishers print their names on its standard error, and
// an exit-time clean-up that runs changes its status from 7 to 9.
#include "base/process_end.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace lw {
namespace {

void NoteCleanUp() {
  std::_Exit(9);
}

// Adds finishers that print their names and answer `first` and `second`, and an exit-time
// clean-up; ends the process through EndProcess with status 7.
[[noreturn]] void EndWith(bool first, bool second) {
  std::atexit(NoteCleanUp);
  BeforeProcessEnd([first] {
    std::fputs("finished A, ", stderr);
    return first;
  });
  BeforeProcessEnd([second] {
    std::fputs("finished B.", stderr);
    return second;
  });
  std::exit(EndProcess(7));
}

TEST(ProcessEndTest, EveryFinisherRunsInOrderThenTheCleanUp) {
  EXPECT_EXIT(EndWith(true, true), testing::ExitedWithCode(9), "finished A, finished B\\.");
}

TEST(ProcessEndTest, AFinisherThatForbidsTheCleanUpEndsTheProcessWithoutIt) {
  // The others still run; the status is kept.
  EXPECT_EXIT(EndWith(false, true), testing::ExitedWithCode(7), "finished A, finished B\\.");
  EXPECT_EXIT(EndWith(true, false), testing::ExitedWithCode(7), "finished A, finished B\\.");
}

}  // namespace
}  // namespace lw

// A test program for ci_skip_test: its one test has to skip, as a test does when a tool it
// needs is missing.
#include <gtest/gtest.h>

#include "tests/support/test_support.h"

TEST(CiProbe, ATestThatHasToSkip) {
  LW_SKIP_OR_FAIL("the tool this test needs is missing");
}

// A test that cannot run where it should skips on a developer's machine and fails under
// continuous integration, where every tool is installed and a skip would hide a fault.
#include <gtest/gtest.h>

#include "tests/support/test_support.h"

namespace lw::test {
namespace {

TEST(CiSkip, ASkipFailsUnderCiAndPassesElsewhere) {
  // The probe's output is kept: its report of a skip must not read as this test's own.
  std::string output;
  EXPECT_NE(RunProgram({"env", "CI=true", LW_CI_PROBE}, &output), 0);
  EXPECT_NE(output.find("skipping is not allowed"), std::string::npos) << output;
  output.clear();
  EXPECT_EQ(RunProgram({"env", "-u", "CI", LW_CI_PROBE}, &output), 0);
  EXPECT_NE(output.find("SKIPPED"), std::string::npos) << output;
  EXPECT_EQ(RunProgram({"env", "CI=false", LW_CI_PROBE}, &output), 0);
}

}  // namespace
}  // namespace lw::test

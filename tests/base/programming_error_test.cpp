/*
 * Checks that ReportProgrammingError passes each message to the handler installed with
 * SetProgrammingErrorHandler. With an empty handler it writes "programming error: " and the
 * message to standard error, and ends the process in builds without NDEBUG.
 */
#include "base/programming_error.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lw {
namespace {

TEST(ProgrammingError, AnInstalledHandlerHearsEveryReport) {
  std::vector<std::string> heard;
  auto old = SetProgrammingErrorHandler([&](std::string_view what) { heard.emplace_back(what); });
  ReportProgrammingError("first");
  ReportProgrammingError("second");
  // Restores the handler that SetProgrammingErrorHandler returned, so that later tests start with
  // the handler they had before.
  SetProgrammingErrorHandler(old);
  EXPECT_EQ(heard, (std::vector<std::string>{"first", "second"}));
}

TEST(ProgrammingError, WithoutAHandlerTheReportIsWrittenOutAndADebugBuildStops) {
  SetProgrammingErrorHandler({});
#ifndef NDEBUG
  EXPECT_DEATH(ReportProgrammingError("a wrong call"), "programming error: a wrong call");
#else
  testing::internal::CaptureStderr();
  ReportProgrammingError("a wrong call");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "programming error: a wrong call\n");
#endif
}

}  // namespace
}  // namespace lw

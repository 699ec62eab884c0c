/*
 * Sends each reported programming error to the installed handler or, without one, to standard
 * error, aborting in debug builds. The handler lives in a never-destroyed object behind a mutex.
 */
#include "base/programming_error.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

namespace lw {
namespace {

struct Reporting {
  std::mutex mutex;
  ProgrammingErrorHandler handler;
};
Reporting& R() {
  static Reporting* r = new Reporting();  // lives as long as the process
  return *r;
}

}  // namespace

void ReportProgrammingError(std::string_view what) {
  ProgrammingErrorHandler handler;
  {
    std::lock_guard<std::mutex> lock(R().mutex);
    handler = R().handler;
  }
  // The handler runs outside the lock, so it may itself report or install a handler without
  // deadlocking.
  if (handler) {
    handler(what);
    return;
  }
  std::fprintf(stderr, "programming error: %.*s\n", static_cast<int>(what.size()), what.data());
  std::fflush(stderr);
#ifndef NDEBUG
  std::abort();
#endif
}

ProgrammingErrorHandler SetProgrammingErrorHandler(ProgrammingErrorHandler handler) {
  std::lock_guard<std::mutex> lock(R().mutex);
  std::swap(R().handler, handler);
  return handler;
}

}  // namespace lw

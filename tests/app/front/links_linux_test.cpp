// Starting a program on Linux: what it inherits of the harvester's signal settings.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <thread>

#include "app/front/links.h"

namespace lw {
namespace {

TEST(Links, AStartedProgramGetsCleanSignalSettings) {
  // The harvester blocks SIGINT and SIGTERM in every thread; a program it opens must not
  // inherit that, nor an ignored signal. The program copies its own /proc status.
  sigset_t stop, old_mask;
  sigemptyset(&stop);
  sigaddset(&stop, SIGINT);
  sigaddset(&stop, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop, &old_mask);
  struct sigaction ignore {
  }, old_hup{};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGHUP, &ignore, &old_hup);

  const std::filesystem::path copy =
      std::filesystem::temp_directory_path() / ("lw_links_status_" + std::to_string(getpid()));
  std::filesystem::remove(copy);
  const bool started = StartProgram({"cp", "/proc/self/status", copy.string()});
  pthread_sigmask(SIG_SETMASK, &old_mask, nullptr);
  sigaction(SIGHUP, &old_hup, nullptr);
  ASSERT_TRUE(started);

  std::string status;
  for (int i = 0; i < 1000 && status.find("SigIgn") == std::string::npos; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(copy);
    status.assign(std::istreambuf_iterator<char>(in), {});
  }
  std::filesystem::remove(copy);
  // Bit n-1 stands for signal n. Signals 32 and 33 belong to the C library, which keeps them
  // ignored in every program it starts.
  auto mask = [&](const std::string& field) {
    size_t at = status.find(field + ":\t");
    return at == std::string::npos
               ? ~0ull
               : std::stoull(status.substr(at + field.size() + 2, 16), nullptr, 16);
  };
  const unsigned long long c_library = 3ull << 31;
  EXPECT_EQ(mask("SigBlk") & ~c_library, 0u) << status;
  EXPECT_EQ(mask("SigIgn") & ~c_library, 0u) << status;
  EXPECT_FALSE(StartProgram({"no-such-program-anywhere"}));
}

}  // namespace
}  // namespace lw

// Stopping the headless harvester with signals, and its exit: the real program as a child.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/wait.h"
#include "suggest/suggest_server.h"
#include "tests/app/front/headless_fixture.h"

namespace lw {
namespace {

using namespace std::chrono_literals;
using test::HeadlessTest;
using test::Holds;
using test::Lines;
using test::Strings;

// Whether a thread of process `pid` waits in the kernel to open a FIFO.
bool WaitsToOpenAFifo(int pid) {
  std::error_code ec;
  for (const auto& task :
       std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
    if (Holds(test::ReadFile(task.path() / "wchan"), "wait_for_partner")) return true;
  }
  return false;
}

TEST_F(HeadlessTest, AnInterruptStopsARequestThatNeverAnswers) {
  SuggestServer server;
  ASSERT_TRUE(server.Start());
  server.SetSuggestFault(SuggestFault::kNeverAnswer);
  test::WriteFile(seeds_, "连衣裙\n");
  for (int signal : {SIGINT, SIGTERM}) {
    server.ClearRequests();
    test::ChildProcess child(Command(server.Endpoint()));
    ASSERT_TRUE(test::WaitUntilTrue([&] { return !server.Requests().empty(); }, 10s));
    auto start = Clock::now();
    child.Signal(signal);
    EXPECT_EQ(child.Wait(), 130);
    // Far below the request's 60-second time-out.
    EXPECT_LT(Clock::now() - start, 5s);
    EXPECT_EQ(child.Stdout(), "");
    EXPECT_EQ(test::LastStatus(child.Stderr()), "运行状态：任务停止");
    EXPECT_EQ(test::Summary(child.Stderr())
                  .rfind("harvester: 1 request sent, 0 without a reply, 0 refused, 0 words", 0),
              0u)
        << child.Stderr();
    EXPECT_EQ(test::ReadFile(output_), "");  // locked for the harvest, never written
  }
}

TEST_F(HeadlessTest, ASignalBeforeTheFirstRequestStopsTheHarvest) {
  // The seeds come through a FIFO: once the test holds its writing end, the program is reading
  // it, long before its first request. The signal comes then.
  SuggestServer server;
  ASSERT_TRUE(server.Start());
  for (int signal : {SIGINT, SIGTERM}) {
    std::filesystem::remove(seeds_);
    ASSERT_EQ(mkfifo(seeds_.c_str(), 0600), 0);
    test::ChildProcess child(Command(server.Endpoint()));
    int fd = -1;
    ASSERT_TRUE(test::WaitUntilTrue(
        [&] { return (fd = open(seeds_.c_str(), O_WRONLY | O_NONBLOCK)) >= 0; }, 10s));
    child.Signal(signal);
    const std::string seeds = "连衣裙\nRed Dress\n";
    EXPECT_EQ(write(fd, seeds.data(), seeds.size()), static_cast<ssize_t>(seeds.size()));
    close(fd);
    EXPECT_EQ(child.Wait(), 130) << child.Stderr();
    EXPECT_TRUE(server.Requests().empty());
    EXPECT_EQ(child.Stdout(), "");
    EXPECT_EQ(test::LastStatus(child.Stderr()), "运行状态：任务停止");
    EXPECT_EQ(test::Summary(child.Stderr()).rfind("harvester: 0 requests sent", 0), 0u)
        << child.Stderr();
  }
}

TEST_F(HeadlessTest, ASecondInterruptEndsAStopThatWaitsAtOnce) {
  // The output file is a FIFO nobody reads: the worker waits there to write its first line.
  // The first interrupt stops the harvest, which then waits for the worker; the second one ends
  // the program.
  SuggestServer server(SuggestServerConfig{7, 6, "", ""});
  ASSERT_TRUE(server.Start());
  test::WriteFile(seeds_, "连衣裙\n");
  ASSERT_EQ(mkfifo(output_.c_str(), 0600), 0);
  test::ChildProcess child(Command(server.Endpoint()));
  ASSERT_TRUE(test::WaitUntilTrue([&] { return WaitsToOpenAFifo(child.pid()); }, 10s));
  child.Signal(SIGINT);
  ASSERT_TRUE(test::WaitUntilTrue([&] { return Holds(child.Stderr(), "运行状态：任务停止"); }, 10s))
      << child.Stderr();
  EXPECT_EQ(child.WaitFor(300ms), -1);  // still waiting for the worker
  child.Signal(SIGINT);
  EXPECT_EQ(child.WaitFor(10s), 130);
  EXPECT_EQ(server.Requests().size(), 1u);
  EXPECT_EQ(child.Stdout(), "");  // no row is listed before its line is written
}

TEST_F(HeadlessTest, StoppingDuringAnHttpsRequestExitsCleanly) {
  // The stopped request's thread is still closing its TLS connection when the program ends;
  // the exit must not race it (the ThreadSanitizer and AddressSanitizer builds of the program
  // would report it). A few rounds, since the moment differs each time.
  test::Certificate cert = test::MakeTestCertificate(dir_.path());
  SuggestServer server(SuggestServerConfig{3, 3, cert.cert.string(), cert.key.string()});
  ASSERT_TRUE(server.Start());
  server.SetSuggestFault(SuggestFault::kNeverAnswer);
  test::WriteFile(seeds_, "手机壳\n");
  Strings command = Command(server.Endpoint());
  command.insert(command.end(), {"--ca-file", cert.cert.string()});
  for (int round = 0; round < 8; ++round) {
    server.ClearRequests();
    test::ChildProcess child(command);
    ASSERT_TRUE(test::WaitUntilTrue([&] { return !server.Requests().empty(); }, 20s));
    child.Signal(SIGINT);
    EXPECT_EQ(child.Wait(), 130) << child.Stderr();
    EXPECT_FALSE(Holds(child.Stderr(), "Sanitizer")) << child.Stderr();
    EXPECT_EQ(test::LastStatus(child.Stderr()), "运行状态：任务停止");
  }
}

}  // namespace
}  // namespace lw

// The real program when its files fail it: killed at each file-system call under the output's
// folder, or that call failed (EIO, a full disk, a short write), by a small library preloaded
// into it; and its output on a small file system that fills up. Run again to the end against
// the loopback service, the harvest writes each word once, in order.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <map>

#include "app/harvest/harvest_state_file.h"
#include "suggest/suggest_server.h"
#include "tests/app/front/headless_fixture.h"

namespace lw {
namespace {

using test::HeadlessTest;
using test::Holds;
using test::Lines;
using test::Strings;

// Environment variables set for the children started while it lives.
class ScopedEnvironment {
 public:
  explicit ScopedEnvironment(const std::map<std::string, std::string>& vars) : vars_(vars) {
    for (const auto& [name, value] : vars_)
      setenv(name.c_str(), value.c_str(), 1);
  }
  ~ScopedEnvironment() {
    for (const auto& [name, value] : vars_)
      unsetenv(name.c_str());
  }

 private:
  std::map<std::string, std::string> vars_;
};

// A tree of 14 words from the one seed.
constexpr int kTreeSize = 15;

class HeadlessFaultsTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    ASSERT_TRUE(server_.Start());
    test::WriteFile(seeds_, "连衣裙\n");
    settings_ = std::filesystem::path(dir_.path().string() + "-settings.ini");
    test::WriteFile(settings_, "request_pause_ms = 0\n");
  }
  void TearDown() override { std::filesystem::remove(settings_); }

  Strings Run() {
    Strings command = Command(server_.Endpoint());
    command.insert(command.end(), {"--settings", settings_.string()});
    return command;
  }
  // One run of the program, with the library preloaded doing `action` at call `at` (none when
  // `action` is empty); its exit status.
  int RunOnce(const std::string& action = "", long at = 0, std::string* err = nullptr) {
    std::map<std::string, std::string> vars;
    if (!action.empty()) {
      vars = {{"LD_PRELOAD", LW_FAULT_PRELOAD},
              {"LW_FAULT_DIR", dir_.path().string()},
              {"LW_FAULT_AT", std::to_string(at)},
              {"LW_FAULT_DO", action},
              {"LW_FAULT_COUNT", count_file_.string()}};
    }
    ScopedEnvironment environment(vars);
    test::ChildProcess child(Run());
    const int status = child.Wait();
    if (err) *err = child.Stderr();
    return status;
  }
  void Clean() {
    std::filesystem::remove(output_);
    std::filesystem::remove(HarvestStateFile::ForOutput(output_));
  }
  std::string Reference() {
    std::string err;
    EXPECT_EQ(RunOnce("", 0, &err), 0) << err;
    const std::string words = test::ReadFile(output_);
    EXPECT_EQ(Lines(words).size(), static_cast<size_t>(kTreeSize - 1));
    Clean();
    return words;
  }
  // How many calls the library counts in a whole harvest.
  long Calls() {
    Clean();
    EXPECT_EQ(RunOnce("count"), 0);
    Clean();
    return std::atol(test::ReadFile(count_file_).c_str());
  }
  // After a run that failed or was killed, a run to the end gives the reference, and leaves no
  // state behind.
  void ExpectARerunGives(const std::string& reference) {
    std::string err;
    EXPECT_EQ(RunOnce("", 0, &err), 0) << err;
    EXPECT_TRUE(test::ReadFile(output_) == reference)
        << Lines(test::ReadFile(output_)).size() << " lines\n"
        << err;
    EXPECT_FALSE(std::filesystem::exists(HarvestStateFile::ForOutput(output_)));
  }

  SuggestServer server_{SuggestServerConfig{7, kTreeSize, "", ""}};
  std::filesystem::path settings_;
  std::filesystem::path count_file_ =
      std::filesystem::temp_directory_path() / ("lw_fault_count_" + std::to_string(getpid()));
};

TEST_F(HeadlessFaultsTest, KilledAtEachFileCallTheHarvestGoesOnWritingEachWordOnce) {
  const std::string reference = Reference();
  const long calls = Calls();
  ASSERT_GT(calls, kTreeSize);  // a create and a write a word at least
  for (long at = 1; at <= calls; ++at) {
    SCOPED_TRACE("killed at call " + std::to_string(at));
    Clean();
    EXPECT_EQ(RunOnce("kill", at), 128 + SIGKILL);
    ExpectARerunGives(reference);
    if (HasFailure()) return;
  }
}

TEST_F(HeadlessFaultsTest, AFailedFileCallNeverEndsInSuccessOverMissingWords) {
  // From call N on: every call fails (EIO), or the disk is full, or a write comes out short and
  // then the disk is full. The run never exits 0 unless every word is in the file; once the
  // cause is gone, the same command finishes the harvest.
  const std::string reference = Reference();
  const long calls = Calls();
  for (const std::string action : {"eio", "enospc", "short"}) {
    for (long at = 1; at <= calls; ++at) {
      SCOPED_TRACE(action + " at call " + std::to_string(at));
      Clean();
      std::string err;
      const int status = RunOnce(action, at, &err);
      if (status == 0) {
        // Finished: every word is there. A state left (its removal failed) says it finished,
        // and the next run only removes it.
        EXPECT_TRUE(test::ReadFile(output_) == reference) << err;
        if (std::filesystem::exists(HarvestStateFile::ForOutput(output_))) {
          ExpectARerunGives(reference);
        }
      } else {
        // 4: the file failed mid-harvest; 2: the output could not even be created and locked.
        EXPECT_TRUE(status == 4 || status == 2) << status << "\n" << err;
        ExpectARerunGives(reference);
      }
      if (HasFailure()) return;
    }
  }
}

TEST_F(HeadlessFaultsTest, AFullDiskPausesTheHarvestAndItFinishesOnceThereIsRoom) {
  if (geteuid() != 0) LW_SKIP_OR_FAIL("mounting a small tmpfs needs root");
  // A larger tree, to fill 16 KiB.
  SuggestServer big(SuggestServerConfig{7, 1500, "", ""});
  ASSERT_TRUE(big.Start());
  auto run = [&](std::string* err) {
    Strings command = Command(big.Endpoint());
    command.insert(command.end(), {"--settings", settings_.string()});
    test::ChildProcess child(command);
    const int status = child.Wait();
    *err = child.Stderr();
    return status;
  };
  std::string err;
  ASSERT_EQ(run(&err), 0) << err;
  const std::string reference = test::ReadFile(output_);
  ASSERT_GT(reference.size(), 20000u);
  Clean();

  const std::filesystem::path small = dir_ / "small";
  std::filesystem::create_directories(small);
  if (std::system(("mount -t tmpfs -o size=16k tmpfs '" + small.string() + "'").c_str()) != 0) {
    LW_SKIP_OR_FAIL("cannot mount a tmpfs here");
  }
  struct Unmount {
    std::filesystem::path where;
    ~Unmount() { std::system(("umount '" + where.string() + "'").c_str()); }
  } unmount{small};
  output_ = small / "长尾词.txt";
  const int full = run(&err);
  EXPECT_EQ(full, 4) << err;
  EXPECT_TRUE(Holds(test::LastStatus(err), "磁盘已满")) << err;
  const std::string partial = test::ReadFile(output_);
  EXPECT_GT(partial.size(), 0u);
  EXPECT_EQ(reference.compare(0, partial.size(), partial), 0) << "not the start of the harvest";
  ASSERT_EQ(std::system(("mount -o remount,size=1m '" + small.string() + "'").c_str()), 0);
  EXPECT_EQ(run(&err), 0) << err;
  EXPECT_TRUE(test::ReadFile(output_) == reference) << Lines(test::ReadFile(output_)).size();
  EXPECT_FALSE(std::filesystem::exists(HarvestStateFile::ForOutput(output_)));
}

}  // namespace
}  // namespace lw

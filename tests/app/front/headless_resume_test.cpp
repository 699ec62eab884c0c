// The real program, headless, against the loopback suggestion service taught to refuse: the
// back-off that explores every word all the same, the pause after refusals without end and the
// resume that finishes the harvest, a stop during a wait, kill -9 at random moments, an output
// file that cannot be written, and starting over.
#include <gtest/gtest.h>
#include <signal.h>

#include <random>
#include <set>

#include "app/harvest/harvest_state_file.h"
#include "base/codepage.h"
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

// A tree of 62 words from the one seed: 61 words to find, 62 requests.
constexpr int kTreeSize = 62;

class HeadlessResumeTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    ASSERT_TRUE(server_.Start());
    test::WriteFile(seeds_, "连衣裙\n");
    settings_ = dir_ / "settings.ini";
    WriteSettings("request_pause_ms = 0\nbackoff_first_ms = 50\nbackoff_max_ms = 400\n");
  }
  void WriteSettings(const std::string& text) { test::WriteFile(settings_, text); }
  Strings Run(std::vector<std::string> extra = {}) {
    Strings command = Command(server_.Endpoint());
    command.insert(command.end(), {"--settings", settings_.string()});
    command.insert(command.end(), extra.begin(), extra.end());
    return command;
  }
  // The output file of the whole harvest without refusals, made by the program itself.
  std::string Reference() {
    const std::filesystem::path kept = output_;
    output_ = dir_ / "reference.txt";
    test::ChildProcess child(Run());
    EXPECT_EQ(child.Wait(), 0) << child.Stderr();
    const std::string words = test::ReadFile(output_);
    EXPECT_EQ(Lines(words).size(), static_cast<size_t>(kTreeSize - 1));
    output_ = kept;
    server_.ClearRequests();
    return words;
  }
  // The words the seed's first request answers (UTF-8).
  std::vector<std::string> FirstWords() {
    return SuggestionGraph(7, kTreeSize).SuggestionsFor("连衣裙");
  }
  // The gaps between the requests for `query`, in milliseconds.
  std::vector<double> GapsOf(const std::string& query) {
    std::vector<double> gaps;
    std::chrono::steady_clock::time_point last{};
    for (const auto& r : server_.Requests()) {
      if (r.Param("query") != query) continue;
      if (last != std::chrono::steady_clock::time_point{}) {
        gaps.push_back(std::chrono::duration<double, std::milli>(r.at - last).count());
      }
      last = r.at;
    }
    return gaps;
  }

  SuggestServer server_{SuggestServerConfig{7, kTreeSize, "", ""}};
  std::filesystem::path settings_;
};

TEST_F(HeadlessResumeTest, RefusalsThenRepliesStillExploreEveryWord) {
  // Two words of the tree (the seed itself, the harvest's very first request, and one of its
  // suggestions) are refused twice each before they are answered, in each form the service
  // refuses in. Today's harvest would lose both subtrees; with back-off every word is
  // found, and each refused word waits 50 ms, then 100 ms (or what Retry-After asks).
  const std::string reference = Reference();
  const std::vector<std::string> refused = {FirstWords()[0], FirstWords()[2]};
  struct Case {
    const char* what;
    RefusalKind kind;
    int retry_after;
    double least_first, least_second;  // the gaps before the second and third request
  };
  const Case cases[] = {
      {"error 54001", RefusalKind::kThrottleBody, -1, 45, 90},
      {"403", RefusalKind::kForbidden, -1, 45, 90},
      {"429 with Retry-After", RefusalKind::kTooManyRequests, 1, 990, 990},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(output_);
    server_.ClearRequests();
    server_.SetRefusals({c.kind, refused, 2, c.retry_after});
    test::ChildProcess child(Run());
    ASSERT_EQ(child.Wait(), 0) << child.Stderr();
    EXPECT_EQ(test::ReadFile(output_), reference);
    EXPECT_EQ(server_.RefusalsGiven(), 4);
    EXPECT_EQ(server_.Requests().size(), static_cast<size_t>(kTreeSize + 4));
    // The waits grow, and start again from the first for the next word refused.
    for (const std::string& word : refused) {
      const std::vector<double> gaps = GapsOf(word);
      ASSERT_EQ(gaps.size(), 2u) << word;
      EXPECT_GE(gaps[0], c.least_first) << word;
      EXPECT_GE(gaps[1], c.least_second) << word;
    }
    // Each wait said on standard error with its count; the summary counts them.
    EXPECT_TRUE(Holds(child.Stderr(), "运行状态：服务器限制访问，1 秒后重试（第 1 次）……"));
    EXPECT_TRUE(Holds(child.Stderr(), "运行状态：服务器限制访问，1 秒后重试（第 2 次）……"));
    EXPECT_EQ(test::LastStatus(child.Stderr()), "运行状态：任务完成：61词，请求66次，被拒4");
    const std::string summary = test::Summary(child.Stderr());
    EXPECT_EQ(
        summary.rfind("harvester: 66 requests sent, 0 without a reply, 4 refused, 61 words", 0), 0u)
        << summary;
    EXPECT_TRUE(Holds(summary, ", 4 back-off waits (")) << summary;
  }
}

TEST_F(HeadlessResumeTest, RefusalsWithoutEndPauseAndTheNextRunFinishesTheHarvest) {
  const std::string reference = Reference();
  WriteSettings(
      "request_pause_ms = 0\nbackoff_first_ms = 20\nbackoff_max_ms = 40\n"
      "refusals_before_pause = 3\n");
  const std::string word = FirstWords()[1];
  server_.SetRefusals({RefusalKind::kThrottleBody, {word}, -1, -1});
  test::ChildProcess paused(Run());
  EXPECT_EQ(paused.Wait(), 3) << paused.Stderr();
  EXPECT_EQ(test::LastStatus(paused.Stderr()),
            "运行状态：连续 3 次被拒，已暂停，稍后点开始采集继续");
  EXPECT_TRUE(Holds(test::Summary(paused.Stderr()), "(paused after refusals in a row"));
  EXPECT_TRUE(std::filesystem::exists(HarvestStateFile::ForOutput(output_)));
  const size_t listed = Lines(paused.Stdout()).size();
  ASSERT_GT(listed, 0u);

  // The service answers again: the same command goes on from the refused word.
  server_.SetRefusals({RefusalKind::kThrottleBody, {}, 0, -1});
  server_.ClearRequests();
  test::ChildProcess resumed(Run());
  ASSERT_EQ(resumed.Wait(), 0) << resumed.Stderr();
  EXPECT_EQ(test::ReadFile(output_), reference);
  EXPECT_EQ(server_.Requests().front().Param("query"), word);
  EXPECT_TRUE(Holds(resumed.Stderr(), "运行状态：继续采集第【1】个关键词【连衣裙】，已有" +
                                          std::to_string(listed) + "词"));
  EXPECT_TRUE(Holds(test::Summary(resumed.Stderr()),
                    ", resumed at seed 1 after " + std::to_string(listed) + " earlier words"));
  // The list holds every word again, numbered from 1: the earlier ones first.
  const Strings rows = Lines(resumed.Stdout());
  ASSERT_EQ(rows.size(), static_cast<size_t>(kTreeSize - 1));
  for (size_t i = 0; i < rows.size(); ++i)
    EXPECT_EQ(rows[i].rfind(std::to_string(i + 1) + "\t", 0), 0u) << rows[i];
  EXPECT_FALSE(std::filesystem::exists(HarvestStateFile::ForOutput(output_)));
}

TEST_F(HeadlessResumeTest, AStopDuringABackOffWaitIsInstant) {
  WriteSettings("backoff_first_ms = 60000\nbackoff_max_ms = 60000\n");
  server_.SetRefusals({RefusalKind::kTooManyRequests, {}, -1, -1});
  test::ChildProcess child(Run());
  ASSERT_TRUE(test::WaitUntilTrue([&] { return Holds(child.Stderr(), "服务器限制访问"); }, 20s))
      << child.Stderr();
  const auto start = Clock::now();
  child.Signal(SIGINT);
  EXPECT_EQ(child.Wait(), 130);
  // Far below the minute the wait would take.
  EXPECT_LT(Clock::now() - start, 5s);
  EXPECT_EQ(server_.Requests().size(), 1u);
  EXPECT_EQ(test::LastStatus(child.Stderr()), "运行状态：任务停止：0词，请求1次，被拒1");
}

TEST_F(HeadlessResumeTest, KilledAtRandomMomentsTheHarvestStillWritesEachWordOnceInOrder) {
  // Three seeds, a pause after each request so that a run lasts a few seconds and saves its
  // progress on the way; killed (kill -9) after pseudo-random delays from a fixed seed, then
  // started again each time. After the last run the output file is that of the harvest never
  // interrupted, byte for byte.
  test::WriteFile(seeds_, "连衣裙\nRed Dress\n手机壳\n");
  WriteSettings("request_pause_ms = 30\n");
  const std::filesystem::path kept = output_;
  output_ = dir_ / "reference.txt";
  {
    test::ChildProcess child(Run());
    ASSERT_EQ(child.Wait(), 0) << child.Stderr();
  }
  const std::string reference = test::ReadFile(output_);
  output_ = kept;
  const Strings words = Lines(reference);
  ASSERT_EQ(words.size(), static_cast<size_t>(3 * (kTreeSize - 1)));

  std::mt19937 random(20240607);
  // At most a second and a half: a whole run takes longer, so at least three kills come.
  std::uniform_int_distribution<int> delay_ms(150, 1500);
  int kills = 0;
  std::string last_rows;
  for (int round = 0;; ++round) {
    test::ChildProcess child(Run());
    // The last round runs to the end.
    const int status =
        round < 8 ? child.WaitFor(std::chrono::milliseconds(delay_ms(random))) : child.Wait();
    if (status != -1) {
      ASSERT_EQ(status, 0) << child.Stderr();
      last_rows = child.Stdout();
      break;
    }
    child.Signal(SIGKILL);
    EXPECT_EQ(child.Wait(), 128 + SIGKILL);
    ++kills;
    // Never a word twice, whatever moment the kill came at: the file so far is the start of the
    // reference (its last line may be cut off).
    const std::string sofar = test::ReadFile(output_);
    const size_t whole = sofar.rfind('\n') == std::string::npos ? 0 : sofar.rfind('\n') + 1;
    EXPECT_TRUE(reference.compare(0, whole, sofar, 0, whole) == 0)
        << "round " << round << ": " << Lines(sofar).size() << " lines";
  }
  EXPECT_GE(kills, 3);
  const std::string output = test::ReadFile(output_);
  EXPECT_TRUE(output == reference) << Lines(output).size() << " lines, not " << words.size();
  // The last run lists every word, the earlier ones read back from the file, numbered from 1.
  const Strings rows = Lines(last_rows);
  ASSERT_EQ(rows.size(), words.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    ASSERT_EQ(rows[i], std::to_string(i + 1) + "\t" +
                           GbkToUtf8Text(words[i].substr(0, words[i].size() - 1)));
  }
}

TEST_F(HeadlessResumeTest, AnOutputFileThatCannotBeWrittenPausesAndTheExitSaysSo) {
  output_ = dir_.path();  // a folder
  test::ChildProcess child(Run());
  EXPECT_EQ(child.Wait(), 4) << child.Stderr();
  // Said once, at the first word; nothing more is written, listed or asked for.
  const std::string err = child.Stderr();
  const std::string notice = "harvester: cannot write the output file " + output_.string();
  EXPECT_TRUE(Holds(err, notice)) << err;
  EXPECT_EQ(err.find(notice), err.rfind(notice));
  EXPECT_EQ(test::LastStatus(err),
            "运行状态：无法写入【" + output_.filename().string() + "】，已暂停");
  EXPECT_EQ(child.Stdout(), "");
  EXPECT_EQ(server_.Requests().size(), 1u);
  EXPECT_TRUE(Holds(test::Summary(err), "not written to the output file")) << err;
  EXPECT_TRUE(Holds(test::Summary(err), "run the same command to continue")) << err;
}

TEST_F(HeadlessResumeTest, FreshStartsOverAndAStateThatCannotBeTakenUpRefusesUntilThen) {
  WriteSettings("request_pause_ms = 20\n");
  test::ChildProcess first(Run());
  ASSERT_TRUE(test::WaitUntilTrue([&] { return Lines(first.Stdout()).size() >= 5; }, 20s));
  first.Signal(SIGINT);
  EXPECT_EQ(first.Wait(), 130);
  const std::string written = test::ReadFile(output_);

  // --fresh: the saved harvest is ignored; its words are written again after those there.
  WriteSettings("request_pause_ms = 0\n");
  test::ChildProcess fresh(Run({"--fresh"}));
  ASSERT_EQ(fresh.Wait(), 0) << fresh.Stderr();
  EXPECT_TRUE(Holds(test::Summary(fresh.Stderr()), ", started afresh"));
  EXPECT_EQ(test::ReadFile(output_).rfind(written, 0), 0u);
  EXPECT_EQ(Lines(test::ReadFile(output_)).size(), Lines(written).size() + kTreeSize - 1);

  // A state file that is not one: said, and nothing is written (exit 2) until --fresh, which
  // keeps it aside.
  const std::filesystem::path state = HarvestStateFile::ForOutput(output_);
  const std::string before = test::ReadFile(output_);
  test::WriteFile(state, "not a state\n");
  server_.ClearRequests();
  test::ChildProcess bad(Run());
  ASSERT_EQ(bad.Wait(), 2) << bad.Stderr();
  EXPECT_TRUE(Holds(bad.Stderr(), "harvester: the saved state " + state.string() +
                                      " of this harvest cannot be taken up: it is not a harvest "
                                      "state file of this program; nothing is written"))
      << bad.Stderr();
  EXPECT_EQ(test::LastStatus(bad.Stderr()),
            "运行状态：上次的采集进度无法接续，为免重复写入，未开始采集");
  EXPECT_TRUE(server_.Requests().empty());
  EXPECT_EQ(test::ReadFile(output_), before);

  test::ChildProcess again(Run({"--fresh"}));
  ASSERT_EQ(again.Wait(), 0) << again.Stderr();
  EXPECT_TRUE(Holds(again.Stderr(), "it is kept as " + state.string() + ".bad")) << again.Stderr();
  EXPECT_TRUE(Holds(again.Stderr(), "运行状态：进度文件有误，已重新开始采集"));
  EXPECT_EQ(test::ReadFile(state.string() + ".bad"), "not a state\n");
}

TEST_F(HeadlessResumeTest, ASecondProgramOnTheSameOutputFileIsRefused) {
  WriteSettings("request_pause_ms = 50\n");
  test::ChildProcess first(Run());
  ASSERT_TRUE(test::WaitUntilTrue([&] { return !Lines(first.Stdout()).empty(); }, 20s));
  test::ChildProcess second(Run());
  EXPECT_EQ(second.Wait(), 2) << second.Stderr();
  EXPECT_TRUE(Holds(second.Stderr(), "is in use by another harvest")) << second.Stderr();
  EXPECT_EQ(test::LastStatus(second.Stderr()), "运行状态：输出文件正被另一个采集使用，未开始采集");
  first.Signal(SIGINT);
  EXPECT_EQ(first.Wait(), 130);
  // Once the first has ended, the same command goes on with its harvest.
  WriteSettings("request_pause_ms = 0\n");
  test::ChildProcess third(Run());
  EXPECT_EQ(third.Wait(), 0) << third.Stderr();
  EXPECT_EQ(Lines(test::ReadFile(output_)).size(), static_cast<size_t>(kTreeSize - 1));
}

}  // namespace
}  // namespace lw

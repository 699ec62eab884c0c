#include "app/harvest/harvester.h"

#include <gtest/gtest.h>
#include <unistd.h>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#endif

#include "app/harvest/harvest_state_file.h"
#include "app/harvest/suggestion_query.h"
#include "base/codepage.h"
#include "base/wait.h"
#include "tests/app/harvest/harvest_fakes.h"

namespace lw {
namespace {

using namespace std::chrono_literals;
using namespace test;

class HarvesterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("lw_harvest_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
    output_ = dir_ / std::filesystem::u8path("长尾词.txt");
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  HarvestSettings Settings() {
    HarvestSettings s;
    s.endpoint = kEndpoint;
    s.output_file = output_;
    return s;
  }

  // Runs one whole harvest of `text` over `fetch` and waits for it to finish.
  void Harvest(const std::string& text, FakeFetch& fetch) {
    view_.SetKeywordText(text);
    Harvester harvester(view_, fetch.Function(), Settings());
    harvester.StartHarvest();
    harvester.WaitForWorker();
  }

  Strings Column(int c) {
    Strings out;
    for (const auto& row : view_.Rows())
      out.push_back(row[static_cast<size_t>(c - 1)]);
    return out;
  }

  std::filesystem::path dir_;
  std::filesystem::path output_;
  FakeView view_;
};

TEST_F(HarvesterTest, ExpandsEverySeedBreadthFirst) {
  FakeFetch fetch({
      {"reddress", Reply({"reddress", "dress red", "blue", "Red dress"})},
      {"dress red", Reply({"red dress 2", "dress red"})},
      {"ab", Reply({"ba", "dress red", "AB"})},
      {"ba", Reply({"ab", "abc"})},
      {"AB", Reply({"abc"})},
  });
  Harvest("Red Dress\r\nab", fetch);

  // The query and the test use the normal form; the seed itself is never added again.
  EXPECT_EQ(fetch.Requests(), (Strings{"reddress", "dress red", "Red dress", "red dress 2", "ab",
                                       "ba", "AB", "abc"}));
  EXPECT_EQ(fetch.Urls().front(), BuildSuggestionUrl("reddress", kEndpoint));
  // Row numbers run on across seeds.
  EXPECT_EQ(Column(1), (Strings{"1", "2", "3", "4", "5", "6"}));
  EXPECT_EQ(Column(2), (Strings{"dress red", "Red dress", "red dress 2", "ba", "AB", "abc"}));
  EXPECT_EQ(FileBytes(output_), "dress red\r\nRed dress\r\nred dress 2\r\nba\r\nAB\r\nabc\r\n");
  // The end gives the figures: words listed, requests, those without a reply, refusals.
  EXPECT_EQ(view_.Statuses(),
            (Strings{kStatusStarted, SeedStatusText(1, "Red Dress"), SeedStatusText(2, "ab"),
                     G("运行状态：任务完成：6词，请求8次")}));
  EXPECT_FALSE(view_.StartDisabled());
}

TEST_F(HarvesterTest, TheSeenSetBelongsToOneSeed) {
  // The empty line is a seed that accepts everything; the same word is listed again under a
  // later seed, but once within a seed.
  FakeFetch fetch({
      {"x", Reply({"xa", "xa"})},
      {"", Reply({"xa", G("全部")})},
  });
  Harvest("x\r\n\r\nx\r\n", fetch);
  EXPECT_EQ(fetch.Requests(), (Strings{"x", "xa", "", "xa", G("全部"), "x", "xa"}));
  EXPECT_EQ(Column(2), (Strings{"xa", "xa", G("全部"), "xa"}));
  EXPECT_EQ(fetch.Urls()[2].find("&query=&pdduid=4068213579") != std::string::npos, true);
  EXPECT_EQ(FileBytes(output_), "xa\r\nxa\r\n" + G("全部") + "\r\nxa\r\n");
}

TEST_F(HarvesterTest, SuggestionsMustHoldEveryCharacterOfTheSeed) {
  FakeFetch fetch({
      // Case is ignored by the test but not by the seen set.
      {"abc", Reply({"ABC", "cab d", "Cab d", "ab", "a b c"})},
      {G("红裙"), Reply({G("裙子红色"), G("红色"), G("红红裙裙")})},
  });
  Harvest("abc\r\n" + G("红裙"), fetch);
  EXPECT_EQ(Column(2), (Strings{"ABC", "cab d", "Cab d", "a b c", G("裙子红色"), G("红红裙裙")}));
}

TEST_F(HarvesterTest, SeedCharactersActAsPatterns) {
  FakeFetch fetch({
      // "." matches any character, so "a." only needs an "a" and one more character.
      {"a.", Reply({"ab", "b", "a"})},
      // A lone "*" is no valid pattern: the seed accepts nothing and asks only once.
      {"*", Reply({"*", "a*b"})},
      // "$" always matches.
      {"$", Reply({"anything"})},
  });
  Harvest("a.\r\n*\r\n$", fetch);
  EXPECT_EQ(Column(2), (Strings{"ab", "a", "anything"}));
  EXPECT_EQ(fetch.Requests(), (Strings{"a.", "ab", "a", "*", "$", "anything"}));
}

TEST_F(HarvesterTest, OnlyTheLastArrayOfAReplyCounts) {
  FakeFetch fetch(std::map<std::string, std::string>{
      {"k", "{\"hot\":[\"k1\",\"k2\"],\"list\":[\"k3\",\"k4\"]}"}});
  Harvest("k", fetch);
  EXPECT_EQ(Column(2), (Strings{"k3", "k4"}));
}

TEST_F(HarvesterTest, AnEmptyKeywordTextSaysThereIsNothingToHarvest) {
  view_.SetRows({{"1", "old"}});
  FakeFetch fetch({});
  view_.SetKeywordText("");
  Harvester harvester(view_, fetch.Function(), Settings());
  harvester.StartHarvest();
  harvester.WaitForWorker();
  EXPECT_TRUE(fetch.Requests().empty());
  EXPECT_EQ(Column(2), Strings{"old"});
  // The start button is there again, and the status says why nothing happened.
  EXPECT_EQ(view_.Statuses(), (Strings{kStatusStarted, kStatusNothingToHarvest}));
  EXPECT_FALSE(view_.StartDisabled());
  EXPECT_EQ(harvester.Report().end, HarvestEnd::kNothingToHarvest);
  EXPECT_FALSE(std::filesystem::exists(output_));
}

TEST_F(HarvesterTest, ANewHarvestClearsTheListAndAppendsToTheFile) {
  { std::ofstream(output_, std::ios::binary) << "kept\r\n"; }
  view_.SetRows({{"1", "old"}});
  FakeFetch fetch(std::map<std::string, std::string>{{"q", Reply({"q1"})}});
  Harvest("q", fetch);
  Harvest("q", fetch);
  EXPECT_EQ(Column(1), Strings{"1"});
  EXPECT_EQ(FileBytes(output_), "kept\r\nq1\r\nq1\r\n");
}

TEST_F(HarvesterTest, AFreshHarvestBeginsItsFirstWordOnALineOfItsOwn) {
  // A file that ends in a line cut off (another program's, or a harvest's whose state is gone)
  // keeps that line as it is: the first word is not glued to it.
  for (const auto& [before, after] : {std::pair<std::string, std::string>{"half", "half\r\n"},
                                      {"half\r", "half\r\n"},
                                      {"whole\r\n", "whole\r\n"}}) {
    { std::ofstream(output_, std::ios::binary) << before; }
    FakeFetch fetch(std::map<std::string, std::string>{{"q", Reply({"q1"})}});
    Harvest("q", fetch);
    EXPECT_EQ(FileBytes(output_), after + "q1\r\n");
  }
}

TEST_F(HarvesterTest, AFreshHarvestNeverMixesTwoFormatsInOneFile) {
  // GBK lines, then a CSV harvest into the same file: refused, naming the file and its format;
  // the same format goes on appending.
  { std::ofstream(output_, std::ios::binary) << G("连衣裙") << "\r\n"; }
  const std::string before = FileBytes(output_);
  FakeFetch fetch(std::map<std::string, std::string>{{"q", Reply({"q1"})}});
  view_.SetKeywordText("q");
  HarvestSettings settings = Settings();
  for (const OutputFormat format : {OutputFormat::kCsv, OutputFormat::kUtf8}) {
    settings.output_format = format;
    Harvester harvester(view_, fetch.Function(), settings);
    harvester.StartHarvest();
    harvester.WaitForWorker();
    EXPECT_EQ(harvester.Report().end, HarvestEnd::kRefused);
    EXPECT_EQ(view_.Statuses().back(), kStatusFormatClash);
    EXPECT_NE(view_.Notices().back().find(output_.filename().string()), std::string::npos);
    EXPECT_NE(view_.Notices().back().find("holds words in the format gbk"), std::string::npos)
        << view_.Notices().back();
    EXPECT_EQ(FileBytes(output_), before);
  }
  EXPECT_TRUE(fetch.Requests().empty());
  Harvest("q", fetch);
  EXPECT_EQ(FileBytes(output_), before + "q1\r\n");
}

TEST_F(HarvesterTest, AReplyTooLargeForMemoryIsARequestWithoutAReply) {
  FakeFetch fetch({});
  fetch.SetHook([](const std::string& word, std::stop_token) -> SuggestionReply {
    if (word == "q1") throw std::bad_alloc();
    return SuggestionReply(word == "q" ? Reply({"q1", "q2"}) : std::string());
  });
  view_.SetKeywordText("q");
  Harvester harvester(view_, fetch.Function(), Settings());
  harvester.StartHarvest();
  harvester.WaitForWorker();
  EXPECT_EQ(harvester.Report().end, HarvestEnd::kFinished);
  EXPECT_EQ(harvester.Report().counts.no_reply, 1);
  EXPECT_EQ(Column(2), (Strings{"q1", "q2"}));
}

TEST_F(HarvesterTest, AnUnwritableOutputFilePausesTheHarvestSayingWhy) {
  output_ = dir_;  // a folder cannot be opened for writing
  FakeFetch fetch(
      std::map<std::string, std::string>{{"q", Reply({"q1", "q2"})}, {"q1", Reply({"q3"})}});
  view_.SetKeywordText("q");
  Harvester harvester(view_, fetch.Function(), Settings());
  harvester.StartHarvest();
  harvester.WaitForWorker();
  // Nothing is listed that the file does not hold, and nothing more is asked for.
  EXPECT_TRUE(view_.Rows().empty());
  EXPECT_EQ(fetch.Requests(), Strings{"q"});
  const HarvestReport report = harvester.Report();
  EXPECT_EQ(report.end, HarvestEnd::kWriteFailed);
  EXPECT_EQ(report.counts.unwritten, 2);
  const std::string name = dir_.filename().string();
  EXPECT_EQ(view_.Statuses().back(), UnwritableStatusText(name, false));
  EXPECT_EQ(GbkToUtf8Text(UnwritableStatusText("a.txt", true)),
            "运行状态：磁盘已满，无法写入【a.txt】，已暂停");
  ASSERT_EQ(view_.Notices().size(), 1u);
  EXPECT_NE(view_.Notices()[0].find("paused"), std::string::npos) << view_.Notices()[0];
  EXPECT_FALSE(view_.StartDisabled());
}

TEST_F(HarvesterTest, StopDuringARequestEndsTheHarvestAtOnce) {
  FakeFetch fetch({});
  // The request never answers by itself: it returns only when told to stop.
  fetch.SetHook([](const std::string&, std::stop_token stop) {
    std::mutex m;
    std::condition_variable_any cv;
    std::unique_lock<std::mutex> lock(m);
    cv.wait_for(lock, stop, 60s, [] { return false; });
    return Reply({"q late1", "q late2"});
  });
  view_.SetKeywordText("q");
  Harvester harvester(view_, fetch.Function(), Settings());
  harvester.StartHarvest();
  ASSERT_TRUE(fetch.WaitForRequests(1));

  auto start = Clock::now();
  harvester.StopHarvest();
  size_t calls_at_stop = view_.CallCount();
  harvester.WaitForWorker();
  // Far below the minute the request would otherwise take.
  EXPECT_LT(Clock::now() - start, 5s);

  EXPECT_EQ(view_.CallCount(), calls_at_stop);
  EXPECT_TRUE(view_.Rows().empty());
  EXPECT_EQ(view_.Statuses().back(), kStatusStopped);
  EXPECT_FALSE(view_.StartDisabled());
  EXPECT_EQ(fetch.Requests().size(), 1u);
  EXPECT_EQ(FileBytes(output_), "");  // locked for the harvest, never written
}

TEST_F(HarvesterTest, StopWhileTestingAHugeReplyEndsTheHarvestAtOnce) {
  // A reply of two million strings, each tested against a seed of 32 characters: a minute or so
  // of work that a stop must cut short.
  std::string huge = "[";
  for (int i = 0; i < 2'000'000; ++i)
    huge += "\"x\",";
  FakeFetch fetch({});
  fetch.SetHook([&](const std::string&, std::stop_token) { return huge; });
  view_.SetKeywordText("abcdefghijklmnopqrstuvwxyz012345");
  Harvester harvester(view_, fetch.Function(), Settings());
  harvester.StartHarvest();
  ASSERT_TRUE(fetch.WaitForRequests(1));
  // Stopped while the reply is parsed (seconds in a sanitizer build), or while its strings are
  // tested against the seed.
  for (auto wait : {0ms, 1000ms}) {
    if (wait > 0ms) {
      harvester.StartHarvest();
      ASSERT_TRUE(fetch.WaitForRequests(2));
    }
    std::this_thread::sleep_for(wait);
    auto start = Clock::now();
    harvester.StopHarvest();
    harvester.WaitForWorker();
    EXPECT_LT(Clock::now() - start, 15s) << "stopped " << wait.count() << " ms after the reply";
    EXPECT_EQ(view_.Statuses().back(), kStatusStopped);
  }
}

TEST_F(HarvesterTest, StopDuringThePauseSendsNoFurtherRequest) {
  FakeFetch fetch(std::map<std::string, std::string>{{"q", Reply({"q1", "q2", "q3"})}});
  view_.SetKeywordText("q");
  Harvester harvester(view_, fetch.Function(), Settings());
  harvester.StartHarvest();
  ASSERT_TRUE(fetch.WaitForRequests(1));
  // The worker lists the first reply, then pauses 200 ms before the next request.
  for (int i = 0; i < 1000 && view_.Rows().size() < 3; ++i)
    std::this_thread::sleep_for(1ms);
  harvester.StopHarvest();
  harvester.WaitForWorker();
  EXPECT_EQ(fetch.Requests(), Strings{"q"});
  EXPECT_EQ(Column(2), (Strings{"q1", "q2", "q3"}));
  EXPECT_EQ(FileBytes(output_), "q1\r\nq2\r\nq3\r\n");
}

TEST_F(HarvesterTest, AStoppedWorkerCannotTouchTheNextHarvest) {
  FakeFetch fetch({});
  // The first request ends only some time after its stop and then still answers words; the
  // harvest started after the stop must not see any of them.
  fetch.SetHook([&](const std::string& word, std::stop_token stop) {
    if (FakeFetch::Ordinal() == 1) {
      while (!stop.stop_requested())
        std::this_thread::sleep_for(1ms);
      std::this_thread::sleep_for(300ms);
      return Reply({"q stale1", "q stale2"});
    }
    return word == "q" ? Reply({"q fresh"}) : std::string();
  });
  view_.SetKeywordText("q");
  Harvester harvester(view_, fetch.Function(), Settings());
  harvester.StartHarvest();
  ASSERT_TRUE(fetch.WaitForRequests(1));
  harvester.StopHarvest();
  harvester.StartHarvest();
  harvester.WaitForWorker();
  std::this_thread::sleep_for(400ms);  // the stale request has answered by now
  EXPECT_EQ(Column(1), Strings{"1"});
  EXPECT_EQ(Column(2), Strings{"q fresh"});
  EXPECT_EQ(FileBytes(output_), "q fresh\r\n");
  EXPECT_TRUE(Finished(view_.Statuses().back())) << GbkToUtf8Text(view_.Statuses().back());
}

TEST_F(HarvesterTest, StartingAgainWhileRunningEndsTheFirstHarvest) {
  FakeFetch fetch({});
  fetch.SetHook([](const std::string& word, std::stop_token stop) {
    if (word == "slow") {
      while (!stop.stop_requested())
        std::this_thread::sleep_for(1ms);
      return Reply({"slow 1"});
    }
    return word == "other" ? Reply({"other 1"}) : std::string();
  });
  view_.SetKeywordText("slow");
  Harvester harvester(view_, fetch.Function(), Settings());
  harvester.StartHarvest();
  ASSERT_TRUE(fetch.WaitForRequests(1));
  view_.SetKeywordText("other");
  harvester.StartHarvest();
  harvester.WaitForWorker();
  EXPECT_EQ(fetch.Requests(), (Strings{"slow", "other", "other 1"}));
  // The first harvest's late reply reaches neither the list nor the file.
  EXPECT_EQ(Column(2), Strings{"other 1"});
  EXPECT_EQ(FileBytes(output_), "other 1\r\n");
  EXPECT_TRUE(Finished(view_.Statuses().back())) << GbkToUtf8Text(view_.Statuses().back());
}

// FIFOs are Linux's: Windows has no file that blocks its opener until a reader comes.
#ifndef _WIN32
TEST_F(HarvesterTest, ABlockedOutputFileHoldsUpNeitherTheViewNorTheStop) {
  // The output file is a FIFO nobody reads yet: opening it waits, and the rows wait for their
  // lines. The stop returns at once all the same, and once a reader comes no line is written
  // after the stop, nor any row listed.
  ASSERT_EQ(mkfifo(output_.c_str(), 0600), 0);
  FakeFetch fetch(std::map<std::string, std::string>{{"q", Reply({"q1", "q2"})}});
  view_.SetKeywordText("q");
  Harvester harvester(view_, fetch.Function(), Settings());
  harvester.StartHarvest();
  ASSERT_TRUE(fetch.WaitForRequests(1));
  std::this_thread::sleep_for(200ms);  // the worker is waiting at the file by now

  std::atomic<bool> stopped{false};
  std::thread stopper([&] {
    harvester.StopHarvest();
    stopped = true;
  });
  bool in_time = false;
  for (int i = 0; i < 500 && !(in_time = stopped); ++i)
    std::this_thread::sleep_for(10ms);
  // A reader lets the worker go on (and a stop that waited for it end).
  int reader = open(output_.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  stopper.join();
  harvester.WaitForWorker();
  char buffer[64];
  ssize_t got = read(reader, buffer, sizeof buffer);
  close(reader);

  EXPECT_TRUE(in_time);
  EXPECT_EQ(got, 0) << "a line was written after the stop";
  EXPECT_TRUE(view_.Rows().empty());
  EXPECT_EQ(view_.Statuses().back(), kStatusStopped);
}
#endif

TEST(HarvestTexts, StatusTextsAreGbk) {
  EXPECT_EQ(GbkToUtf8Text(SeedStatusText(2, G("红裙"))),
            "运行状态：正在采集第【2】个关键词【红裙】，请稍后......");
  EXPECT_EQ(GbkToUtf8Text(kStatusStarted), "运行状态：软件已开始运行，请稍后......");
  EXPECT_EQ(GbkToUtf8Text(kStatusFinished), "运行状态：任务完成");
  EXPECT_EQ(GbkToUtf8Text(kStatusStopped), "运行状态：任务停止");
}

TEST_F(HarvesterTest, StopWithoutAHarvestOnlyChangesStatusAndButton) {
  FakeFetch fetch({});
  Harvester harvester(view_, fetch.Function(), Settings());
  harvester.StopHarvest();
  EXPECT_EQ(view_.Statuses(), Strings{kStatusStopped});
  EXPECT_FALSE(view_.StartDisabled());
}

}  // namespace
}  // namespace lw

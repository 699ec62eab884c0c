// A refusing service met with back-off: the same word asked again after growing waits that a
// reply resets, a Retry-After honoured, the waits counted down in the status, and a stop that
// ends a wait at once. The harvester with a scripted service and a view that records every
// change.
#include <gtest/gtest.h>

#include "app/harvest/harvester.h"
#include "base/wait.h"
#include "tests/app/harvest/harvest_fakes.h"
#include "tests/support/test_support.h"

namespace lw {
namespace {

using namespace std::chrono_literals;
using test::FakeFetch;
using test::FakeView;
using test::G;
using test::Reply;
using test::Strings;

SuggestionReply Refusal(std::chrono::milliseconds retry_after = {}) {
  return {"{\"error_code\":54001,\"error_msg\":\"\"}", ReplyKind::kRefused, retry_after};
}

class HarvesterBackoffTest : public ::testing::Test {
 protected:
  HarvestSettings Settings(int first_ms, int cap_ms, int refusals_before_pause = 6) {
    HarvestSettings s;
    s.endpoint = test::kEndpoint;
    s.output_file = dir_ / "words.txt";
    s.backoff.pause = 0ms;
    s.backoff.first = std::chrono::milliseconds(first_ms);
    s.backoff.cap = std::chrono::milliseconds(cap_ms);
    s.backoff.refusals_before_pause = refusals_before_pause;
    return s;
  }
  // A service that refuses each word as often as `refusals` says, then answers from `replies`.
  void Script(FakeFetch& fetch, std::map<std::string, int> refusals,
              std::map<std::string, std::string> replies) {
    fetch.SetHook(
        [refusals = std::move(refusals), replies = std::move(replies),
         given = std::map<std::string, int>()](const std::string& word, std::stop_token) mutable {
          auto it = refusals.find(word);
          if (it != refusals.end() && given[word] < it->second) {
            ++given[word];
            return Refusal();
          }
          auto reply = replies.find(word);
          return SuggestionReply(reply == replies.end() ? std::string() : reply->second);
        });
  }
  // The gaps between consecutive requests, in milliseconds.
  static std::vector<double> Gaps(FakeFetch& fetch) {
    std::vector<double> gaps;
    const auto times = fetch.Times();
    for (size_t i = 1; i < times.size(); ++i)
      gaps.push_back(std::chrono::duration<double, std::milli>(times[i] - times[i - 1]).count());
    return gaps;
  }

  test::TempDir dir_;
  FakeView view_;
};

TEST_F(HarvesterBackoffTest, RefusedWordsAreAskedAgainAfterWaitsThatGrowAndAReplyResets) {
  // "q" is refused three times, then its word "q1" twice: every word is explored, and each
  // refusal is followed by a wait twice the one before (up to the cap), starting again at the
  // first after a reply.
  FakeFetch fetch({});
  Script(fetch, {{"q", 3}, {"q1", 2}},
         {{"q", Reply({"q1", "q2"})}, {"q1", Reply({"q3"})}, {"q2", Reply({})}});
  view_.SetKeywordText("q");
  Harvester harvester(view_, fetch.Function(), Settings(40, 120));
  harvester.StartHarvest();
  harvester.WaitForWorker();

  EXPECT_EQ(fetch.Requests(), (Strings{"q", "q", "q", "q", "q1", "q1", "q1", "q2", "q3"}));
  const HarvestReport report = harvester.Report();
  EXPECT_EQ(report.end, HarvestEnd::kFinished);
  EXPECT_EQ(report.counts.refused, 5);
  EXPECT_EQ(report.counts.waits, 5);
  // 40, 80, 120 (the cap) for "q"; 40, 80 for "q1" after the reply reset the wait; each up to
  // a tenth less. Without the reset the last two would be 120 each, 360 in all.
  EXPECT_GE(report.counts.wait_ms, 324);
  EXPECT_LE(report.counts.wait_ms, 360);
  const std::vector<double> gaps = Gaps(fetch);
  const double least[] = {36, 72, 108, 0, 36, 72};
  for (size_t i = 0; i < std::size(least); ++i)
    EXPECT_GE(gaps[i], least[i]) << i;
  // The status counts the refusals in a row, and says again what is harvested once a reply
  // came.
  const Strings statuses = view_.Statuses();
  const Strings expected = {kStatusStarted,       SeedStatusText(1, "q"), WaitStatusText(1, 1),
                            WaitStatusText(1, 2), WaitStatusText(1, 3),   SeedStatusText(1, "q"),
                            WaitStatusText(1, 1), WaitStatusText(1, 2),   SeedStatusText(1, "q")};
  ASSERT_GE(statuses.size(), expected.size() + 1);
  EXPECT_EQ(Strings(statuses.begin(), statuses.begin() + expected.size()), expected);
  EXPECT_EQ(statuses.back(), G("运行状态：任务完成：3词，请求9次，被拒5"));
  EXPECT_EQ(test::FileBytes(dir_ / "words.txt"), "q1\r\nq2\r\nq3\r\n");
}

TEST_F(HarvesterBackoffTest, ALongerRetryAfterIsHonouredAShorterOneIsNot) {
  for (const auto& [retry_after, least_ms] : {std::pair{600, 540}, std::pair{5, 36}}) {
    SCOPED_TRACE(retry_after);
    FakeFetch fetch({});
    bool refused = false;
    fetch.SetHook([&](const std::string&, std::stop_token) {
      if (refused) return SuggestionReply(Reply({}));
      refused = true;
      return Refusal(std::chrono::milliseconds(retry_after));
    });
    view_.SetKeywordText("q");
    Harvester harvester(view_, fetch.Function(), Settings(40, 60000));
    harvester.StartHarvest();
    harvester.WaitForWorker();
    ASSERT_EQ(fetch.Requests().size(), 2u);
    EXPECT_GE(Gaps(fetch)[0], least_ms);
    EXPECT_GE(harvester.Report().counts.wait_ms, least_ms);
  }
}

TEST_F(HarvesterBackoffTest, TheStatusCountsTheSecondsOfAWaitDown) {
  FakeFetch fetch({});
  Script(fetch, {{"q", 1}}, {});
  view_.SetKeywordText("q");
  Harvester harvester(view_, fetch.Function(), Settings(2500, 60000));
  harvester.StartHarvest();
  harvester.WaitForWorker();
  const Strings statuses = view_.Statuses();
  // The jitter takes up to a quarter of a second off: the wait shows 3 seconds, then 2, then 1.
  const Strings expected = {kStatusStarted,       SeedStatusText(1, "q"), WaitStatusText(3, 1),
                            WaitStatusText(2, 1), WaitStatusText(1, 1),   SeedStatusText(1, "q")};
  ASSERT_GE(statuses.size(), expected.size());
  EXPECT_EQ(Strings(statuses.begin(), statuses.begin() + expected.size()), expected);
}

TEST_F(HarvesterBackoffTest, AStopDuringAWaitEndsTheHarvestAtOnce) {
  FakeFetch fetch({});
  Script(fetch, {{"q", 100}}, {});
  view_.SetKeywordText("q");
  Harvester harvester(view_, fetch.Function(), Settings(60000, 60000));
  harvester.StartHarvest();
  ASSERT_TRUE(fetch.WaitForRequests(1));
  // The wait of a minute (less its jitter) is under way.
  ASSERT_TRUE(test::WaitUntilTrue(
      [&] { return view_.Statuses().back().rfind(G("运行状态：服务器限制访问，"), 0) == 0; }, 10s));
  const auto start = Clock::now();
  harvester.StopHarvest();
  harvester.WaitForWorker();
  // Far below the minute the wait would take.
  EXPECT_LT(Clock::now() - start, 5s);
  EXPECT_EQ(fetch.Requests().size(), 1u);
  // The stop's status shows the refusal.
  EXPECT_EQ(view_.Statuses().back(), G("运行状态：任务停止：0词，请求1次，被拒1"));
  EXPECT_EQ(harvester.Report().end, HarvestEnd::kStopped);
}

TEST_F(HarvesterBackoffTest, ARequestWithoutAReplyIsNoRefusal) {
  // No reply: no wait, no suggestion, the harvest goes on; a refusal after it still counts as
  // the second in a row.
  FakeFetch fetch({});
  int made = 0;
  fetch.SetHook([&](const std::string& word, std::stop_token) {
    ++made;
    if (made == 1) return Refusal();
    if (made == 2) return SuggestionReply("", ReplyKind::kNoReply);
    if (made == 3) return Refusal();
    return SuggestionReply(word == "p" ? Reply({"p1"}) : std::string());
  });
  view_.SetKeywordText("q\r\np");
  Harvester harvester(view_, fetch.Function(), Settings(40, 1000));
  harvester.StartHarvest();
  harvester.WaitForWorker();
  EXPECT_EQ(fetch.Requests(), (Strings{"q", "q", "p", "p", "p1"}));
  const HarvestReport report = harvester.Report();
  EXPECT_EQ(report.counts.no_reply, 1);
  EXPECT_EQ(report.counts.refused, 2);
  EXPECT_EQ(report.counts.waits, 2);
  // 40, then 80: the request without a reply did not end the refusals in a row.
  EXPECT_GE(report.counts.wait_ms, 108);
  EXPECT_EQ(view_.Statuses().back(), G("运行状态：任务完成：1词，请求5次，无回应1，被拒2"));
}

}  // namespace
}  // namespace lw

// The back-off's waits, what counts as a refusal, the Retry-After header, and the summary line.
#include "app/harvest/refusal_backoff.h"

#include <gtest/gtest.h>

#include <set>

#include "app/harvest/harvest_tally.h"
#include "app/harvest/suggestion_reply.h"

namespace lw {
namespace {

using namespace std::chrono_literals;
using std::chrono::milliseconds;

// With settings {200ms, 2000ms, 60000ms, 9}, each refusal in a row doubles the full wait from 2000
// ms, and 32000 doubled is held to 60000. The fourth setting sets when to pause: eight refusals in
// a row do not pause, the ninth does.
TEST(RefusalBackoff, WaitsDoubleUpToTheCapLessUpToATenthAndAReplyStartsAgain) {
  for (uint64_t seed : {1u, 2u, 3u, 99u}) {
    SCOPED_TRACE(seed);
    RefusalBackoff backoff(BackoffSettings{200ms, 2000ms, 60000ms, 9}, seed);
    const long long full[] = {2000, 4000, 8000, 16000, 32000, 60000, 60000, 60000};
    for (size_t i = 0; i < std::size(full); ++i) {
      const long long wait = backoff.Refused().count();
      EXPECT_LE(wait, full[i]) << i;
      // The jitter only shortens a wait, by at most a tenth: the first wait lies between 1800 and
      // 2000 ms, a capped one between 54000 and 60000.
      EXPECT_GE(wait, full[i] - full[i] / 10) << i;
      EXPECT_EQ(backoff.RefusalsInARow(), static_cast<int>(i) + 1);
    }
    EXPECT_FALSE(backoff.ShouldPause());
    backoff.Refused();
    EXPECT_TRUE(backoff.ShouldPause());
    // A reply empties the run of refusals, so the next refusal starts again at the first step.
    backoff.Answered();
    EXPECT_EQ(backoff.RefusalsInARow(), 0);
    EXPECT_FALSE(backoff.ShouldPause());
    EXPECT_LE(backoff.Refused().count(), 2000);
  }
}

TEST(RefusalBackoff, TheJitterVaries) {
  // Clients refused together come back apart: the waits of different seeds differ.
  std::set<long long> waits;
  // Twenty seeds with default settings must give more than ten different first waits.
  for (uint64_t seed = 0; seed < 20; ++seed)
    waits.insert(RefusalBackoff(BackoffSettings{}, seed).Refused().count());
  EXPECT_GT(waits.size(), 10u);
}

TEST(RefusalBackoff, ALongerRetryAfterWinsAShorterOneDoesNot) {
  RefusalBackoff backoff(BackoffSettings{200ms, 2000ms, 60000ms, 6}, 7);
  // A Retry-After longer than the back-off's own wait is used exactly, and it still counts as a
  // refusal in the run.
  EXPECT_EQ(backoff.Refused(30s), 30000ms);
  // The second refusal's own step is 4000 ms (so 3600 to 4000 after jitter), and the 1 s
  // Retry-After is shorter, so it is ignored.
  const milliseconds second = backoff.Refused(1s);
  EXPECT_GE(second, 3600ms);
  EXPECT_LE(second, 4000ms);
  // Beyond the cap too: the service knows best how long it refuses.
  EXPECT_EQ(backoff.Refused(90s), 90000ms);
}

// A 403 or 429 status, error code 54001 (spaces before the colon allowed), or a verify_auth_token
// key make a refusal. 540012 does not count, and neither does a 500. Empty headers and body mean
// no reply at all.
TEST(ClassifyReply, RefusalsRepliesAndRequestsWithoutAReply) {
  struct Case {
    const char* what;
    std::string body;
    std::string headers;
    ReplyKind kind;
  };
  // The body-only cases share these 200 headers, so that only the body decides.
  const std::string ok = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n\r\n";
  const Case cases[] = {
      {"a suggestion list", "{\"list\":[\"a\"]}", ok, ReplyKind::kReply},
      {"no reply at all", "", "", ReplyKind::kNoReply},
      {"forbidden", "<html/>", "HTTP/1.1 403 Forbidden\r\n\r\n", ReplyKind::kRefused},
      {"too many requests", "", "HTTP/2 429 \r\nRetry-After: 5\r\n\r\n", ReplyKind::kRefused},
      {"error 54001", "{\"error_code\" : 54001,\"error_msg\":\"\"}", ok, ReplyKind::kRefused},
      {"a captcha demand", "{\"verify_auth_token\":\"x\"}", ok, ReplyKind::kRefused},
      {"another error code", "{\"error_code\":540012}", ok, ReplyKind::kReply},
      {"a server error", "busy", "HTTP/1.1 500 Internal Server Error\r\n\r\n", ReplyKind::kReply},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ClassifyReply(c.body, c.headers), c.kind) << c.what;
}

TEST(RetryAfter, SecondsOrAnHttpDateUpToAnHour) {
  // Sun, 06 Nov 1994 08:49:37 GMT
  const auto now = std::chrono::system_clock::time_point(std::chrono::seconds(784111777));
  struct Case {
    const char* headers;
    milliseconds wait;
  };
  // The header name is matched without regard to case, with or without a space after the colon.
  // Dates count from now, and every wait is held to 3600 s. Text, a negative number, another
  // header or no header give 0.
  const Case cases[] = {
      {"HTTP/1.1 429 Too Many Requests\r\nRetry-After: 120\r\n\r\n", 120s},
      {"HTTP/1.1 429\r\nretry-after:7\r\n", 7s},
      {"HTTP/1.1 429\r\nRetry-After: Sun, 06 Nov 1994 08:50:07 GMT\r\n", 30s},
      {"HTTP/1.1 429\r\nRetry-After: Sun, 06 Nov 1994 08:49:00 GMT\r\n", 0s},  // gone by
      {"HTTP/1.1 429\r\nRetry-After: Mon, 07 Nov 1994 08:49:37 GMT\r\n", 3600s},
      {"HTTP/1.1 429\r\nRetry-After: 999999\r\n", 3600s},
      // Too many digits for any clock: the longest wait, not none.
      {"HTTP/1.1 429\r\nRetry-After: 1234567890123\r\n", 3600s},
      {"HTTP/1.1 429\r\nRetry-After: 99999999999999999999999999\r\n", 3600s},
      {"HTTP/1.1 429\r\nRetry-After: soon\r\n", 0s},
      {"HTTP/1.1 429\r\nRetry-After: -5\r\n", 0s},
      {"HTTP/1.1 429\r\nX-Retry-After: 5\r\n", 0s},
      {"HTTP/1.1 429\r\n", 0s},
  };
  for (const Case& c : cases)
    EXPECT_EQ(RetryAfter(c.headers, now), c.wait) << c.headers;
}

// Only these eight counts are set from arguments. The other fields keep their defaults unless a
// case sets them itself.
HarvestCounts Counted(int sent, int no_reply, int refused, int words, int unwritten, int waits,
                      long long wait_ms, int replaced = 0) {
  HarvestCounts c;
  c.sent = sent;
  c.no_reply = no_reply;
  c.refused = refused;
  c.words = words;
  c.unwritten = unwritten;
  c.waits = waits;
  c.wait_ms = wait_ms;
  c.replaced = replaced;
  return c;
}

TEST(SummaryLine, OneLineWithTheWaitsWhereItBeganAndWhatFailed) {
  HarvestReport r;
  r.counts = Counted(61, 0, 0, 60, 0, 0, 0);
  r.end = HarvestEnd::kFinished;
  // Seconds show one decimal (12.44 becomes 12.4). "started afresh" stands where no seed was
  // resumed.
  EXPECT_EQ(SummaryLine(r, 12.44),
            "harvester: 61 requests sent, 0 without a reply, 0 refused, 60 words accepted in "
            "12.4 s, 0 back-off waits (0.0 s), started afresh");
  // A wait_ms of 14240 shows as 14.2 s, and a count of 1 takes the singular "word". The two
  // unwritten words add a clause naming refusals as a possible cause.
  r.counts = Counted(9, 1, 3, 1, 2, 3, 14240);
  // r is reused, so this resume clause also appears in every later expected line.
  r.resumed_seed = 2;
  r.earlier_words = 40;
  EXPECT_EQ(SummaryLine(r, 20),
            "harvester: 9 requests sent, 1 without a reply, 3 refused, 1 word accepted in 20.0 "
            "s, 3 back-off waits (14.2 s), resumed at seed 2 after 40 earlier words, 2 words not "
            "written to the output file (the service refused requests: it may be throttling "
            "this client)");
  // Words GBK output had to write with '?' are counted, with what keeps them.
  r.counts = Counted(5, 0, 0, 4, 0, 0, 0, 3);
  EXPECT_EQ(SummaryLine(r, 1),
            "harvester: 5 requests sent, 0 without a reply, 0 refused, 4 words accepted in 1.0 "
            "s, 0 back-off waits (0.0 s), resumed at seed 2 after 40 earlier words, 3 words "
            "written with '?' for characters GBK cannot hold (--format utf8 or csv keeps them)");
  // What the rules held back, and the seeds the cap ended.
  r.counts = Counted(5, 0, 0, 4, 0, 0, 0);
  r.counts.excluded = 7;
  r.counts.too_short = 1;
  r.counts.duplicates = 2;
  r.counts.capped_seeds = {1, 3};
  EXPECT_EQ(SummaryLine(r, 1),
            "harvester: 5 requests sent, 0 without a reply, 0 refused, 4 words accepted in 1.0 "
            "s, 0 back-off waits (0.0 s), resumed at seed 2 after 40 earlier words, 7 words "
            "excluded, 1 word shorter than min_chars (expanded, not written), 2 words skipped as "
            "duplicates, seeds 1, 3 ended by max_words_per_seed");
  // A paused end adds its own note but must still leave the summary on a single line.
  r.end = HarvestEnd::kPaused;
  EXPECT_NE(SummaryLine(r, 20).find("(paused after refusals in a row"), std::string::npos);
  EXPECT_EQ(SummaryLine(r, 20).find('\n'), std::string::npos);
}

}  // namespace
}  // namespace lw

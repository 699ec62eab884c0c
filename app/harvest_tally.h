// What a harvest's requests came to, for the summary a person at the terminal reads at its end:
// a service that refuses or never answers must not look like a harvest that simply found few
// words.
#pragma once

#include <atomic>
#include <string>
#include <string_view>

namespace lw {

enum class ReplyKind {
  kReply,    // the service answered
  kNoReply,  // the request failed, timed out or its reply passed the size limit
  kRefused,  // the service refused it: HTTP 403 or 429, or its throttling answer (error 54001,
             // a verify_auth_token captcha demand)
};

// The kind of a finished fetch, from its reply text and its raw reply headers (empty when no
// reply came).
ReplyKind ClassifyReply(std::string_view reply, std::string_view reply_headers);

class HarvestTally {
 public:
  void CountSent() { ++sent_; }
  void Count(ReplyKind kind);

  // "harvester: 61 requests sent, 0 without a reply, 0 refused, 60 words accepted in 12.4 s",
  // with a hint when the service refused requests or none got a reply.
  std::string SummaryLine(int words, double seconds) const;

 private:
  std::atomic<int> sent_{0};
  std::atomic<int> no_reply_{0};
  std::atomic<int> refused_{0};
};

}  // namespace lw

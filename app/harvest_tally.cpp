/*
 * Sorts each finished fetch into answered, unanswered or refused, and turns the counts into one
 * summary line. The counters are atomics, so several threads may bump them while the line is
 * built.
 */
#include "app/harvest_tally.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace lw {
namespace {

// The status code of a raw header block's status line ("HTTP/1.1 429 Too Many Requests").
int StatusCode(std::string_view headers) {
  // Takes the three characters after the first blank: "HTTP/1.1 429 Too Many Requests" gives 429,
  // and a block with no blank gives 0.
  size_t space = headers.find(' ');
  if (space == std::string_view::npos) return 0;
  return std::atoi(std::string(headers.substr(space + 1, 3)).c_str());
}

// Whether a JSON text sets "error_code" to 54001, blanks around the colon allowed.
bool HoldsThrottleCode(std::string_view reply) {
  constexpr std::string_view kKey = "\"error_code\"";
  for (size_t at = reply.find(kKey); at != std::string_view::npos; at = reply.find(kKey, at + 1)) {
    size_t i = at + kKey.size();
    // Blanks and colons may come in any mix, so "error_code":54001 and "error_code" : 54001 both
    // match.
    while (i < reply.size() && (reply[i] == ' ' || reply[i] == ':'))
      ++i;
    // A digit after the five rules out a longer number such as 540012.
    if (reply.substr(i, 5) == "54001" &&
        (i + 5 == reply.size() || !std::isdigit(static_cast<unsigned char>(reply[i + 5])))) {
      return true;
    }
  }
  return false;
}

}  // namespace

ReplyKind ClassifyReply(std::string_view reply, std::string_view reply_headers) {
  // Empty headers mean no reply came, whatever the body holds.
  if (reply_headers.empty()) return ReplyKind::kNoReply;
  const int status = StatusCode(reply_headers);
  if (status == 403 || status == 429) return ReplyKind::kRefused;
  if (HoldsThrottleCode(reply) || reply.find("verify_auth_token") != std::string_view::npos) {
    return ReplyKind::kRefused;
  }
  return ReplyKind::kReply;
}

void HarvestTally::Count(ReplyKind kind) {
  if (kind == ReplyKind::kNoReply) ++no_reply_;
  if (kind == ReplyKind::kRefused) ++refused_;
}

std::string HarvestTally::SummaryLine(int words, double seconds) const {
  // The counters are read once, so the figures and the hint agree.
  const int sent = sent_, no_reply = no_reply_, refused = refused_;
  char line[256];
  std::snprintf(line, sizeof line,
                "harvester: %d request%s sent, %d without a reply, %d refused, %d word%s "
                "accepted in %.1f s",
                sent, sent == 1 ? "" : "s", no_reply, refused, words, words == 1 ? "" : "s",
                seconds);
  std::string text = line;
  // A refusal outranks the other hint. For example, 2 sent, 1 unanswered and 1 refused gives the
  // refusal hint, while 2 sent and 2 unanswered gives the endpoint hint.
  if (refused > 0) {
    text += " (the service refused requests: it may be throttling this client)";
  } else if (sent > 0 && no_reply == sent) {
    text += " (no request got a reply: check the endpoint and the network)";
  }
  return text;
}

}  // namespace lw

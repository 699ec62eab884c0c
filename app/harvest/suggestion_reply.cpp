#include "app/harvest/suggestion_reply.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "base/codepage.h"
#include "base/trim.h"
#include "web/cookie_jar.h"
#include "web/web_fetch.h"

namespace lw {
namespace {

using namespace std::chrono_literals;

constexpr std::chrono::milliseconds kLongestRetryAfter = 1h;

// The status code of a raw header block's status line ("HTTP/1.1 429 Too Many Requests").
int StatusCode(std::string_view headers) {
  size_t space = headers.find(' ');
  if (space == std::string_view::npos) return 0;
  return std::atoi(std::string(headers.substr(space + 1, 3)).c_str());
}

// Whether a JSON text sets "error_code" to 54001, blanks around the colon allowed.
bool HoldsThrottleCode(std::string_view reply) {
  constexpr std::string_view kKey = "\"error_code\"";
  for (size_t at = reply.find(kKey); at != std::string_view::npos; at = reply.find(kKey, at + 1)) {
    size_t i = at + kKey.size();
    while (i < reply.size() && (reply[i] == ' ' || reply[i] == ':'))
      ++i;
    if (reply.substr(i, 5) == "54001" &&
        (i + 5 == reply.size() || !std::isdigit(static_cast<unsigned char>(reply[i + 5])))) {
      return true;
    }
  }
  return false;
}

bool SameLetters(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// The value of the first header named `name` (any case), or none.
bool HeaderValue(std::string_view headers, std::string_view name, std::string_view& value) {
  while (!headers.empty()) {
    const size_t end = headers.find('\n');
    std::string_view line = headers.substr(0, end);
    headers.remove_prefix(end == std::string_view::npos ? headers.size() : end + 1);
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos || !SameLetters(TrimBlanks(line.substr(0, colon)), name)) {
      continue;
    }
    value = TrimBlanks(line.substr(colon + 1));
    return true;
  }
  return false;
}

// A whole number of delay-seconds, or -1.
// Delay-seconds of any length: a number too large to hold counts as the longest wait.
long long Seconds(std::string_view s) {
  if (s.empty()) return -1;
  long long n = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return -1;
    n = std::min<long long>(n * 10 + (c - '0'), 1'000'000'000);
  }
  return n;
}

}  // namespace

ReplyKind ClassifyReply(std::string_view reply, std::string_view reply_headers) {
  if (reply_headers.empty()) return ReplyKind::kNoReply;
  const int status = StatusCode(reply_headers);
  if (status == 403 || status == 429) return ReplyKind::kRefused;
  if (HoldsThrottleCode(reply) || reply.find("verify_auth_token") != std::string_view::npos) {
    return ReplyKind::kRefused;
  }
  return ReplyKind::kReply;
}

std::chrono::milliseconds RetryAfter(std::string_view reply_headers,
                                     std::chrono::system_clock::time_point now) {
  std::string_view value;
  if (!HeaderValue(reply_headers, "Retry-After", value)) return 0ms;
  std::chrono::milliseconds wait{0};
  if (const long long n = Seconds(value); n >= 0) {
    wait = std::chrono::seconds(std::min<long long>(n, 86400));
  } else if (const std::time_t at = ParseHttpDate(value); at > 0) {
    const auto then = std::chrono::system_clock::from_time_t(at);
    if (then > now) wait = std::chrono::duration_cast<std::chrono::milliseconds>(then - now);
  }
  return std::min(wait, kLongestRetryAfter);
}

SuggestionReply FetchSuggestionReply(const FetchRequest& request, std::stop_token stop) {
  if (stop.stop_requested()) return {};
  std::string headers;
  // A UTF-8 reply is converted here rather than by the fetch, so that its UTF-8 form is kept.
  FetchRequest as_sent = request;
  const bool keep_utf8 = request.conversion == ReplyConversion::kUtf8ToGbk;
  if (keep_utf8) as_sent.conversion = ReplyConversion::kNone;
  std::string text = WebFetch(as_sent, stop, &headers);
  std::string utf8;
  if (keep_utf8 && !headers.empty()) {
    utf8 = std::move(text);
    text = Utf8ToGbk(utf8);
  }
  const ReplyKind kind = ClassifyReply(text, headers);
  SuggestionReply reply(std::move(text), kind,
                        kind == ReplyKind::kRefused
                            ? RetryAfter(headers, std::chrono::system_clock::now())
                            : std::chrono::milliseconds{0});
  reply.utf8 = std::move(utf8);
  return reply;
}

}  // namespace lw

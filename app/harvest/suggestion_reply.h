// What one suggestion request came to: the reply text, whether the service answered, refused
// or never replied, and how long a refusing service asked the client to wait.
#pragma once

#include <chrono>
#include <functional>
#include <stop_token>
#include <string>
#include <string_view>

#include "web/fetch_request.h"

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

// The wait a Retry-After header of `reply_headers` asks for: delay-seconds, or an HTTP date
// measured from `now` (the system clock). Zero when there is none, it cannot be read or it
// lies in the past; at most an hour, whatever it says.
std::chrono::milliseconds RetryAfter(std::string_view reply_headers,
                                     std::chrono::system_clock::time_point now);

struct SuggestionReply {
  // A reply the service gave in full; a fetch that only has the text answers this way.
  SuggestionReply(std::string reply_text = {})  // NOLINT: a reply text is a reply
      : text(std::move(reply_text)) {}
  SuggestionReply(std::string reply_text, ReplyKind reply_kind,
                  std::chrono::milliseconds retry = {})
      : text(std::move(reply_text)), kind(reply_kind), retry_after(retry) {}

  std::string text;  // GBK, or the time-out message
  // The reply as the service sent it (UTF-8) when the fetch kept it; empty otherwise. It holds
  // the characters GBK cannot, which `text` has as "?".
  std::string utf8;
  ReplyKind kind = ReplyKind::kReply;
  std::chrono::milliseconds retry_after{0};  // what a refusing service asked for; 0: nothing
};

// Fetches one request and answers the reply. It must return soon after `stop` is requested;
// what it returns then is not used.
using SuggestionFetch = std::function<SuggestionReply(const FetchRequest&, std::stop_token)>;

// The real fetch: the page fetch, its reply classified and its Retry-After read.
SuggestionReply FetchSuggestionReply(const FetchRequest& request, std::stop_token stop);

}  // namespace lw

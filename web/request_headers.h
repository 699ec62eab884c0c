// The request and reply header texts every request engine shares: the user agent, the header
// lines that go out, and the cookies a reply sets.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "web/request_record.h"

namespace lw {

// The user agent for a header text: the value of its "User-Agent:" line, or the text after
// its first ":" when that line has no line end, or the engine's default without one.
std::string UserAgentFor(std::string_view headers);

// The header text as it goes out: the caller's lines, then Accept, Referer and
// Accept-Language unless named, the POST content headers, then the Cookie line.
std::string CompleteHeaders(const RequestRecord& record);

// Reads the Set-Cookie lines of raw reply headers: the reply cookies text ("a=1;b=2;") and
// each cookie as {name, data} (data with its attributes).
std::string ReplyCookies(std::string_view reply_headers,
                         std::vector<std::pair<std::string, std::string>>* cookies = nullptr);

// The name of a header line, lower-cased and trimmed.
std::string HeaderName(std::string_view line);

// `s` without blanks, tabs and line ends at either end.
std::string TrimBlanks(std::string_view s);

// The attributes after a Set-Cookie value ("1; Path=/; Max-Age=5"), each trimmed.
std::vector<std::string> CookieAttributes(const std::string& data);

// The path a cookie of a reply is stored under: its own Path attribute, else "/" (the whole
// host), and whether it named one.
std::pair<std::string, bool> CookieStorePath(const std::string& data);

// The folder of a request path, where a cookie engine keeps a cookie that names no path.
std::string RequestFolder(std::string_view path);

}  // namespace lw

/*
 * Builds and reads request and reply header texts. CompleteHeaders adds a default line only when
 * its name appears nowhere in the caller's text. UserAgentFor picks the agent string. ReplyCookies
 * turns Set-Cookie lines into cookie text and name/data pairs. The cookie-path helpers split
 * attributes with CookieAttributes. Searches go through FindText, whose result 0 is read as not
 * found.
 */
#include "web/request_headers.h"

#include "base/text_search.h"

namespace lw {
namespace {

constexpr std::string_view kDefaultUserAgent = "Mozilla/4.0 (compatible; MSIE 9.0; Windows NT 6.1)";
constexpr std::string_view kDefaultAccept =
    "Accept: image/gif, image/bmp, image/x-xbitmap, image/jpeg, image/pjpeg, "
    "application/x-shockwave-flash, application/vnd.ms-excel, application/vnd.ms-powerpoint, "
    "application/msword, */*\r\n";

bool Holds(std::string_view text, std::string_view what) {
  return FindText(text, what, 1, true) != 0;
}

}  // namespace

// A text of blanks only, or an empty one, gives "".
std::string TrimBlanks(std::string_view s) {
  const char* blanks = " \t\r\n";
  size_t a = s.find_first_not_of(blanks);
  if (a == std::string_view::npos) return {};
  size_t b = s.find_last_not_of(blanks);
  return std::string(s.substr(a, b - a + 1));
}

// Without a colon the whole line is the name: "  Content-Type : x" gives "content-type".
std::string HeaderName(std::string_view line) {
  size_t colon = line.find(':');
  return AsciiLower(TrimBlanks(line.substr(0, colon)));
}

// Text before the first ';' is skipped: "1; Path=/; Max-Age=5" gives {"Path=/", "Max-Age=5"}, and
// a trailing ';' adds an empty attribute.
std::vector<std::string> CookieAttributes(const std::string& data) {
  std::vector<std::string> attributes;
  size_t from = data.find(';');
  while (from != std::string::npos) {
    size_t next = data.find(';', from + 1);
    attributes.push_back(
        TrimBlanks(data.substr(from + 1, next == std::string::npos ? next : next - from - 1)));
    from = next;
  }
  return attributes;
}

std::pair<std::string, bool> CookieStorePath(const std::string& data) {
  for (const std::string& attribute : CookieAttributes(data)) {
    // The name matches in any case, the first match wins, and a bare "Path=" is passed over.
    if (AsciiLower(attribute).rfind("path=", 0) == 0 && attribute.size() > 5) {
      return {attribute.substr(5), true};
    }
  }
  return {"/", false};
}

// "/a/b/c.html?x=/y" gives "/a/b"; "/c.html" or a path without '/' gives "/".
std::string RequestFolder(std::string_view path) {
  path = path.substr(0, path.find('?'));
  size_t slash = path.rfind('/');
  if (slash == std::string_view::npos || slash == 0) return "/";
  return std::string(path.substr(0, slash));
}

std::string UserAgentFor(std::string_view headers) {
  if (!Holds(headers, "User-Agent:")) return std::string(kDefaultUserAgent);
  std::string agent = TrimBlanks(TextBetweenMarkers(headers, "User-Agent:", "\r\n"));
  if (agent.empty()) {
    size_t colon = headers.find(':');
    agent = colon == std::string_view::npos ? std::string() : TrimBlanks(headers.substr(colon + 1));
  }
  return agent;
}

std::string CompleteHeaders(const RequestRecord& record) {
  std::string h = record.headers;
  // Any "Accept", "Accept-Language" included, keeps the default Accept line out.
  if (!Holds(h, "Accept")) h += kDefaultAccept;
  // The position is one-based, so the nine letters of "RefererNo" start at at - 1; the marker also
  // keeps the Referer line out.
  if (size_t at = FindText(h, "RefererNo")) {
    h.erase(at - 1, 9);
  } else if (!Holds(h, "Referer")) {
    h += "Referer: " + record.url + "\r\n";
  }
  if (!Holds(h, "Accept-Language")) h += "Accept-Language: zh-cn\r\n";
  if (record.method == 1 && !record.body.empty()) {
    if (!Holds(h, "Content-Type")) h += "Content-Type: application/x-www-form-urlencoded\r\n";
    if (!Holds(h, "Content-Length")) {
      h += "Content-Length: " + std::to_string(record.body.size()) + "\r\n";
    }
  }
  // With cookies the text ends in an empty line.
  if (!record.cookies.empty()) h += "Cookie: " + record.cookies + "\r\n\r\n";
  return h;
}

std::string ReplyCookies(std::string_view reply_headers,
                         std::vector<std::pair<std::string, std::string>>* cookies) {
  std::string text;
  for (std::string_view line : SplitLines(reply_headers)) {
    // 12 is the length of "Set-Cookie: ".
    if (!Holds(line, "Set-Cookie: ") || line.size() < 12) continue;
    std::string rest(line.substr(12));
    // name=value without the attributes; a cookie that has none is taken whole.
    size_t semicolon = rest.find(';');
    text += rest.substr(0, semicolon) + ";";
    if (cookies) {
      // "a=1; Path=/" becomes {"a", "1; Path=/"}; a cookie without '=' goes only into the text.
      size_t eq = rest.find('=');
      if (eq != std::string::npos) cookies->emplace_back(rest.substr(0, eq), rest.substr(eq + 1));
    }
  }
  return text;
}

}  // namespace lw

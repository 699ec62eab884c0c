/*
 * Keeps the cookies replies set in a vector guarded by one mutex and builds Cookie header values
 * from them; it also reads the HTTP dates of Expires attributes. Store checks each {name, data}
 * pair, applies its Max-Age, Expires and Domain attributes, then puts it in place of any cookie
 * with the same host, path and name. CookieHeader first drops expired cookies, then collects those
 * whose host and path match and puts longer paths first. Both hold the mutex for their whole work
 * on the vector, and ProcessCookieJar hands out one jar that is never destroyed.
 */
#include "web/cookie_jar.h"

#include <algorithm>
#include <cstdlib>

#include "base/text_search.h"
#include "web/request_headers.h"

namespace lw {
namespace {

// Whether a cookie for `cookie_path` goes with a request for `path` (RFC 6265, 5.1.4).
bool PathMatches(std::string_view cookie_path, std::string_view path) {
  // Example: cookie path "/a" and request path "/ab" share the prefix, but the next byte is 'b',
  // so no match; "/a/b" matches.
  if (path.substr(0, cookie_path.size()) != cookie_path) return false;
  return path.size() == cookie_path.size() || cookie_path.back() == '/' ||
         path[cookie_path.size()] == '/';
}

bool HostMatches(const std::string& cookie_host, bool subdomains, std::string_view host) {
  if (host == cookie_host) return true;
  return subdomains && host.size() > cookie_host.size() &&
         host.substr(host.size() - cookie_host.size()) == cookie_host &&
         host[host.size() - cookie_host.size() - 1] == '.';
}

bool Printable(std::string_view text) {
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    // Bytes below 0x20 and DEL count as control characters; bytes of 0x80 and above pass.
    if (c < 0x20 || c == 0x7F) return false;
  }
  return true;
}

// Days from 1970-01-01 to the given civil date (proleptic Gregorian calendar).
long long DaysFromCivil(long long y, unsigned m, unsigned d) {
  // Counts years from March, so a leap day falls at the end of its year. Example: 1970-01-01 gives
  // y 1969, era 4, yoe 369, doy 306, doe 135080, and 4 * 146097 + 135080 - 719468 = 0.
  y -= m <= 2;
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long long>(doe) - 719468;
}

}  // namespace

std::time_t ParseHttpDate(std::string_view text) {
  static constexpr std::string_view kMonths[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                                 "jul", "aug", "sep", "oct", "nov", "dec"};
  // Its words: a weekday, the day, the month's name, the year and hh:mm:ss, in any separators.
  std::vector<std::string> words;
  std::string word;
  for (char c : text) {
    if (c == ' ' || c == ',' || c == '-' || c == '\t') {
      if (!word.empty()) words.push_back(AsciiLower(word));
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) words.push_back(AsciiLower(word));
  int day = -1, month = -1, hour = -1, minute = -1, second = -1;
  long long year = -1;
  for (const std::string& w : words) {
    // atoi stops at each ':', so "08:49:37" gives 8, 49 and 37.
    if (w.size() == 8 && w[2] == ':' && w[5] == ':') {
      hour = std::atoi(w.c_str());
      minute = std::atoi(w.c_str() + 3);
      second = std::atoi(w.c_str() + 6);
    } else if (w.size() >= 3 && month < 0 &&
               std::find(std::begin(kMonths), std::end(kMonths), w.substr(0, 3)) !=
                   std::end(kMonths)) {
      // Only the first three letters are compared, so "November" works too; only the first month
      // word counts.
      month = static_cast<int>(std::find(std::begin(kMonths), std::end(kMonths), w.substr(0, 3)) -
                               std::begin(kMonths));
    } else if (!w.empty() && w.find_first_not_of("0123456789") == std::string::npos) {
      // The first number of one or two digits is the day, the next number the year; a two-digit
      // year below 70 means 20xx, else 19xx (94 gives 1994).
      if (day < 0 && w.size() <= 2) {
        day = std::atoi(w.c_str());
      } else if (year < 0) {
        year = std::atoll(w.c_str());
        if (w.size() == 2) year += year < 70 ? 2000 : 1900;
      }
    }
  }
  if (day < 1 || day > 31 || month < 0 || year < 1970 || hour < 0 || hour > 23 || minute < 0 ||
      minute > 59 || second < 0 || second > 60) {
    return 0;
  }
  const long long days =
      DaysFromCivil(year, static_cast<unsigned>(month + 1), static_cast<unsigned>(day));
  // Words such as "gmt" match no rule and are skipped, so the time is read as UTC.
  return static_cast<std::time_t>(days * 86400 + hour * 3600 + minute * 60 + second);
}

void CookieJar::Store(std::string_view host,
                      const std::vector<std::pair<std::string, std::string>>& cookies,
                      std::time_t now) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (const auto& [name, data] : cookies) {
    Cookie cookie;
    cookie.host = AsciiLower(host);
    cookie.name = TrimBlanks(name);
    // Only what comes before the first ';' is the value; the rest holds the attributes.
    cookie.value = TrimBlanks(data.substr(0, data.find(';')));
    cookie.path = CookieStorePath(data).first;
    // A cookie that would break the Cookie line (a control character, a separator in its
    // name) or that has no name is not kept.
    if (cookie.name.empty() || !Printable(cookie.name + cookie.value + cookie.path) ||
        cookie.name.find_first_of("=;,") != std::string::npos ||
        cookie.value.find(';') != std::string::npos) {
      continue;
    }
    bool expired = false;
    bool max_age = false;
    for (const std::string& attribute : CookieAttributes(data)) {
      const std::string lower = AsciiLower(attribute);
      // Once Max-Age is seen, later Expires attributes are skipped; a Max-Age after an Expires
      // overrides it.
      if (lower.rfind("max-age=", 0) == 0) {
        const long long seconds = std::atoll(attribute.c_str() + 8);
        max_age = true;
        expired = seconds <= 0;
        cookie.expires = expired ? 0 : now + static_cast<std::time_t>(seconds);
      } else if (lower.rfind("expires=", 0) == 0 && !max_age) {
        const std::time_t when = ParseHttpDate(attribute.substr(8));
        // An unreadable date leaves the cookie's expiry as it was.
        if (when > 0) {
          expired = when <= now;
          cookie.expires = when;
        }
      } else if (lower.rfind("domain=", 0) == 0) {
        std::string domain = lower.substr(7);
        if (!domain.empty() && domain[0] == '.') domain.erase(0, 1);
        // Only a domain the host lies in; any other is ignored.
        if (!domain.empty() && HostMatches(domain, true, cookie.host)) {
          cookie.host = domain;
          cookie.subdomains = true;
        }
      }
    }
    // A cookie with the same host, path and name is always removed, so an expired cookie deletes
    // it and adds nothing.
    std::erase_if(cookies_, [&](const Cookie& c) {
      return c.host == cookie.host && c.path == cookie.path && c.name == cookie.name;
    });
    if (!expired) cookies_.push_back(std::move(cookie));
  }
}

std::string CookieJar::CookieHeader(std::string_view host, std::string_view path, std::time_t now) {
  const std::string lower_host = AsciiLower(host);
  // The query is not part of the path; an empty path stands for "/".
  path = path.substr(0, path.find('?'));
  if (path.empty()) path = "/";
  std::lock_guard<std::mutex> lock(mutex_);
  // Cookies with expires 0 last as long as the jar and are never purged here.
  std::erase_if(cookies_, [&](const Cookie& c) { return c.expires != 0 && c.expires <= now; });
  std::vector<const Cookie*> matching;
  for (const Cookie& c : cookies_) {
    if (HostMatches(c.host, c.subdomains, lower_host) && PathMatches(c.path, path)) {
      matching.push_back(&c);
    }
  }
  // stable_sort keeps stored order among paths of equal length; a replaced cookie moves to the
  // end.
  std::stable_sort(matching.begin(), matching.end(), [](const Cookie* a, const Cookie* b) {
    return a->path.size() > b->path.size();
  });
  std::string header;
  for (const Cookie* c : matching)
    header += (header.empty() ? "" : "; ") + c->name + "=" + c->value;
  return header;
}

void CookieJar::Clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  cookies_.clear();
}

CookieJar& ProcessCookieJar() {
  static CookieJar* const jar = new CookieJar();  // lives as long as the process
  return *jar;
}

}  // namespace lw

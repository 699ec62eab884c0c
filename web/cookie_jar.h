// A process-wide store of the cookies replies set, for a request engine whose system keeps
// none the way the program needs (WinINet's own store keeps a cookie under the folder of the
// request that set it, and keeps expiring ones on disk).
#pragma once

#include <ctime>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lw {

class CookieJar {
 public:
  // Keeps the cookies a reply from `host` set, each {name, data} as ReplyCookies reads them
  // ("1; Path=/x; Max-Age=5"). A cookie is kept for the whole host unless it names a path, and
  // for the host's subdomains too when it names a Domain the host lies in. A cookie that has
  // expired (Max-Age of 0 or less, an Expires date past `now`) takes the stored one away. A
  // cookie without a name, or with a control character, is not kept.
  void Store(std::string_view host, const std::vector<std::pair<std::string, std::string>>& cookies,
             std::time_t now = std::time(nullptr));

  // The Cookie header's value for a request to `host` and `path` ("a=1; b=2"): every cookie
  // whose host and path match and that has not expired, longer paths first; "" for none.
  std::string CookieHeader(std::string_view host, std::string_view path,
                           std::time_t now = std::time(nullptr));

  void Clear();

 private:
  struct Cookie {
    std::string host;  // lower case
    bool subdomains = false;
    std::string path;
    std::string name;
    std::string value;
    std::time_t expires = 0;  // 0: when the process ends
  };
  std::mutex mutex_;
  std::vector<Cookie> cookies_;
};

// The one store of the process.
CookieJar& ProcessCookieJar();

// The time an HTTP date names ("Sun, 06 Nov 1994 08:49:37 GMT", or with dashes between day,
// month and year); 0 when it is not one.
std::time_t ParseHttpDate(std::string_view text);

}  // namespace lw

// The reply headers a server sends, read for their cookies and kept in the cookie jar of the
// WinINet engine; HTTP dates. Input: raw reply headers (CR LF lines).
#include <string>

#include "tests/fuzz/fuzz_support.h"
#include "web/cookie_jar.h"
#include "web/request_headers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string headers(reinterpret_cast<const char*>(data), size);
  std::vector<std::pair<std::string, std::string>> cookies;
  const std::string text = lw::ReplyCookies(headers, &cookies);
  FUZZ_CHECK(cookies.size() <= headers.size());

  lw::CookieJar jar;
  jar.Store("h.example", cookies, 1000);
  // What goes out again is name=value pairs, without the attributes or a line end.
  const std::string sent = jar.CookieHeader("h.example", "/a/b?q", 1000);
  FUZZ_CHECK(sent.find('\r') == std::string::npos && sent.find('\n') == std::string::npos);
  FUZZ_CHECK(sent.size() <= headers.size() * 2);
  // Everything is gone once every cookie has expired or the jar is emptied.
  jar.Clear();
  FUZZ_CHECK(jar.CookieHeader("h.example", "/", 1000).empty());

  lw::ParseHttpDate(headers);
  return 0;
}

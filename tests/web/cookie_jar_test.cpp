// The process-wide cookie jar of the WinINet engine: what it keeps and what it sends again.
#include "web/cookie_jar.h"

#include <gtest/gtest.h>

namespace lw {
namespace {

using Cookies = std::vector<std::pair<std::string, std::string>>;

TEST(CookieJar, KeptForTheWholeHostUnlessAPathIsNamed) {
  CookieJar jar;
  jar.Store("h", Cookies{{"c", "3"}, {"d", "4; Path=/dir"}}, 1000);
  EXPECT_EQ(jar.CookieHeader("h", "/echo", 1000), "c=3");
  EXPECT_EQ(jar.CookieHeader("h", "/dir/sub/echo?q=1", 1000), "d=4; c=3");  // longer path first
  EXPECT_EQ(jar.CookieHeader("h", "/dir", 1000), "d=4; c=3");
  EXPECT_EQ(jar.CookieHeader("h", "/directory", 1000), "c=3");  // not a folder of /dir
  EXPECT_EQ(jar.CookieHeader("other", "/", 1000), "");
  EXPECT_EQ(jar.CookieHeader("H", "/", 1000), "c=3");  // host names have no case
}

TEST(CookieJar, ACookieOfTheSameNameHostAndPathIsReplaced) {
  CookieJar jar;
  jar.Store("h", Cookies{{"a", "1"}, {"a", "2; Path=/x"}}, 1000);
  jar.Store("h", Cookies{{"a", "3"}}, 1000);
  EXPECT_EQ(jar.CookieHeader("h", "/x/y", 1000), "a=2; a=3");
}

TEST(CookieJar, ExpiryRemovesCookies) {
  CookieJar jar;
  jar.Store("h",
            Cookies{{"short", "1; Max-Age=10"},
                    {"dated", "2; Expires=Thu, 01 Jan 1970 00:30:00 GMT"},
                    {"session", "3"}},
            1000);
  EXPECT_EQ(jar.CookieHeader("h", "/", 1005), "short=1; dated=2; session=3");
  EXPECT_EQ(jar.CookieHeader("h", "/", 1010), "dated=2; session=3");
  EXPECT_EQ(jar.CookieHeader("h", "/", 1800), "session=3");
  // A cookie set already expired takes the kept one away; Max-Age wins over Expires.
  jar.Store("h", Cookies{{"session", "x; Max-Age=0"}}, 2000);
  jar.Store("h", Cookies{{"kept", "y; Max-Age=100; Expires=Thu, 01 Jan 1970 00:00:01 GMT"}}, 2000);
  EXPECT_EQ(jar.CookieHeader("h", "/", 2000), "kept=y");
  jar.Clear();
  EXPECT_EQ(jar.CookieHeader("h", "/", 2000), "");
}

TEST(CookieJar, ADomainTheHostLiesInCoversItsSubdomains) {
  CookieJar jar;
  jar.Store("www.example.com",
            Cookies{{"a", "1; Domain=.example.com"}, {"b", "2; Domain=evil.org"}}, 1000);
  EXPECT_EQ(jar.CookieHeader("m.example.com", "/", 1000), "a=1");
  EXPECT_EQ(jar.CookieHeader("example.com", "/", 1000), "a=1");
  EXPECT_EQ(jar.CookieHeader("badexample.com", "/", 1000), "");
  // A domain the host does not lie in is ignored: the cookie is the host's own.
  EXPECT_EQ(jar.CookieHeader("evil.org", "/", 1000), "");
  EXPECT_EQ(jar.CookieHeader("www.example.com", "/", 1000), "a=1; b=2");
}

TEST(CookieJar, CookiesThatWouldBreakTheCookieLineAreNotKept) {
  CookieJar jar;
  jar.Store("h", Cookies{{"a", "1\r\nX-Injected: 1"}, {"", "nameless"}, {"b\x01", "2"}, {"c", "3"}},
            1000);
  EXPECT_EQ(jar.CookieHeader("h", "/", 1000), "c=3");
}

TEST(CookieJar, HttpDates) {
  EXPECT_EQ(ParseHttpDate("Sun, 06 Nov 1994 08:49:37 GMT"), 784111777);
  EXPECT_EQ(ParseHttpDate("Sunday, 06-Nov-94 08:49:37 GMT"), 784111777);
  EXPECT_EQ(ParseHttpDate("Thu, 01 Jan 1970 00:00:00 GMT"), 0);
  EXPECT_EQ(ParseHttpDate("Tue, 29 Feb 2028 23:59:59 GMT"), 1835481599);
  EXPECT_EQ(ParseHttpDate("not a date"), 0);
  EXPECT_EQ(ParseHttpDate("06 Nov 1994"), 0);  // no time
}

}  // namespace
}  // namespace lw

// The request engine on the wire: what a loopback server receives and what comes back.
#include <gtest/gtest.h>

#include "suggest/suggest_server.h"
#include "web/http_request_engine.h"

namespace lw {
namespace {

class RequestEngineTest : public ::testing::Test {
 protected:
  // The cookie store is cleared after the server starts, so no test begins with cookies left by an
  // earlier one.
  void SetUp() override {
    ASSERT_TRUE(server_.Start());
    ClearCookieStore();
  }
  std::string Url(const std::string& path) { return server_.Endpoint() + path; }
  // Performs a request and answers what the server saw of it.
  RecordedRequest Send(RequestRecord& record) {
    // The recorded requests are cleared first, so back() is this request's last hop. An empty
    // RecordedRequest is returned when the server saw nothing.
    server_.ClearRequests();
    PerformRequest(record);
    auto seen = server_.Requests();
    return seen.empty() ? RecordedRequest{} : seen.back();
  }
  // The method keeps its default here; the POST tests set method to 1.
  RequestRecord Get(const std::string& path, const std::string& headers = "") {
    RequestRecord r;
    r.url = Url(path);
    r.headers = headers;
    return r;
  }

  SuggestServer server_;
};

TEST(RequestHeaders, UserAgentRules) {
  // Empty header text gives the default agent string.
  EXPECT_EQ(UserAgentFor(""), "Mozilla/4.0 (compatible; MSIE 9.0; Windows NT 6.1)");
  // The value ends at its line end and loses its trailing space.
  EXPECT_EQ(UserAgentFor("User-Agent: Foo/1 \r\nX: y\r\n"), "Foo/1");
  EXPECT_EQ(UserAgentFor("user-agent:Foo\r\n"), "Foo");  // found without case, read with it
  // A single line without its line end: the text after the first colon.
  EXPECT_EQ(UserAgentFor("User-Agent: Bar/2 "), "Bar/2");
}

TEST(RequestHeaders, Completion) {
  RequestRecord r;
  r.url = "http://h/x";
  // With no caller headers, Accept, a Referer equal to the request's own URL, and Accept-Language
  // are all added, in that order.
  EXPECT_EQ(CompleteHeaders(r),
            "Accept: image/gif, image/bmp, image/x-xbitmap, image/jpeg, image/pjpeg, "
            "application/x-shockwave-flash, application/vnd.ms-excel, "
            "application/vnd.ms-powerpoint, application/msword, */*\r\n"
            "Referer: http://h/x\r\nAccept-Language: zh-cn\r\n");
  // "Accept" is found inside "Accept-Language": neither default is added.
  r.headers = "Accept-Language: en\r\n";
  EXPECT_EQ(CompleteHeaders(r), "Accept-Language: en\r\nReferer: http://h/x\r\n");
  r.headers = "Accept: */*\r\nRefererNo\r\n";
  // The text of the RefererNo line is dropped but its line end stays, leaving an empty line. No
  // Referer is added.
  EXPECT_EQ(CompleteHeaders(r), "Accept: */*\r\n\r\nAccept-Language: zh-cn\r\n");
  r.headers = "Accept: */*\r\nreferer: http://from/\r\nAccept-Language: en\r\n";
  r.cookies = "a=1;b=2";
  // When all three headers are present, only the cookie line and a closing empty line are appended
  // after the caller's text.
  EXPECT_EQ(CompleteHeaders(r), r.headers + "Cookie: a=1;b=2\r\n\r\n");
  r.method = 1;
  r.body = "k=v";
  r.cookies.clear();
  // A POST body adds Content-Type and a Content-Length of 3 (the length of "k=v"). No closing
  // empty line is added, and with the cookies cleared no Cookie line either.
  EXPECT_EQ(CompleteHeaders(r), r.headers +
                                    "Content-Type: application/x-www-form-urlencoded\r\n"
                                    "Content-Length: 3\r\n");
}

TEST(RequestHeaders, ReplyCookies) {
  std::vector<std::pair<std::string, std::string>> cookies;
  // Set-Cookie is matched without case. Each cookie gives "name=value;" in the answer, and the
  // pair keeps its attributes after the value.
  EXPECT_EQ(ReplyCookies("HTTP/1.1 200 OK\r\nSet-Cookie: a=1; Path=/\r\nX: 1\r\n"
                         "set-cookie: b=2\r\n\r\n",
                         &cookies),
            "a=1;b=2;");
  ASSERT_EQ(cookies.size(), 2u);
  EXPECT_EQ(cookies[0], std::make_pair(std::string("a"), std::string("1; Path=/")));
  EXPECT_EQ(cookies[1], std::make_pair(std::string("b"), std::string("2")));
  // Without any Set-Cookie line the answer is empty, and the cookie list may be left out.
  EXPECT_EQ(ReplyCookies("HTTP/1.1 200 OK\r\n\r\n"), "");
}

TEST_F(RequestEngineTest, DefaultHeadersOnTheWire) {
  RequestRecord r = Get("/echo?x=1");
  RecordedRequest seen = Send(r);
  EXPECT_EQ(seen.Header("User-Agent"), "Mozilla/4.0 (compatible; MSIE 9.0; Windows NT 6.1)");
  EXPECT_EQ(seen.Header("Referer"), Url("/echo?x=1"));
  EXPECT_EQ(seen.Header("Accept-Language"), "zh-cn");
  EXPECT_NE(seen.Header("Accept").find("image/gif"), std::string::npos);
  // The request target is the path together with its query.
  EXPECT_EQ(seen.target, "/echo?x=1");
  EXPECT_EQ(r.reply_body, "ok");
}

TEST_F(RequestEngineTest, CallerHeadersReplaceTheDefaults) {
  RequestRecord r =
      Get("/echo", "User-Agent:Mozilla/5.0 Test\r\nAccept-Language: en\r\nRefererNo\r\n");
  RecordedRequest seen = Send(r);
  EXPECT_EQ(seen.Header("User-Agent"), "Mozilla/5.0 Test");
  EXPECT_EQ(seen.Header("Accept-Language"), "en");
  // Accept-Language contains "Accept", and RefererNo contains "Referer", so neither default is
  // sent.
  EXPECT_FALSE(seen.HasHeader("Accept"));  // none of the engine's, none of curl's
  EXPECT_FALSE(seen.HasHeader("Referer"));
  // A Referer the caller names explicitly goes out unchanged.
  r = Get("/echo", "Referer: http://elsewhere/\r\n");
  EXPECT_EQ(Send(r).Header("Referer"), "http://elsewhere/");
}

TEST_F(RequestEngineTest, PostSendsTheBodyWithContentHeaders) {
  RequestRecord r = Get("/echo");
  r.method = 1;
  r.body = "a=1&b=%E4";
  RecordedRequest seen = Send(r);
  EXPECT_EQ(seen.method, "POST");
  EXPECT_EQ(seen.body, r.body);
  EXPECT_EQ(seen.Header("Content-Type"), "application/x-www-form-urlencoded");
  // 9 is the length of "a=1&b=%E4".
  EXPECT_EQ(seen.Header("Content-Length"), "9");
  EXPECT_EQ(r.reply_body, "posted a=1&b=%E4");
}

TEST_F(RequestEngineTest, PostSendsOnlyTheContentHeadersOfTheRequest) {
  // No body: no Content-Type (the wire still needs its length). A header text that speaks of
  // "content-type" anywhere gets none added either.
  RequestRecord empty = Get("/echo");
  empty.method = 1;
  RecordedRequest seen = Send(empty);
  EXPECT_EQ(seen.method, "POST");
  EXPECT_FALSE(seen.HasHeader("Content-Type"));
  RequestRecord named = Get("/echo", "X-Note: no content-type here\r\n");
  named.method = 1;
  named.body = "k=v";
  seen = Send(named);
  EXPECT_EQ(seen.body, "k=v");
  EXPECT_FALSE(seen.HasHeader("Content-Type"));
  // Content-Length is still sent even though no Content-Type is added.
  EXPECT_EQ(seen.Header("Content-Length"), "3");
  RequestRecord own = Get("/echo", "Content-Type: text/plain\r\n");
  own.method = 1;
  own.body = "text";
  // The caller's own Content-Type is kept rather than replaced by the form type.
  EXPECT_EQ(Send(own).Header("Content-Type"), "text/plain");
}

TEST_F(RequestEngineTest, ReplyCookiesAreKeptForTheWholeHost) {
  // Set from a request in /dir/sub/: c=3 names no path and is kept for "/", d=4 keeps its own.
  for (const char* own : {"", "mine=1"}) {
    ClearCookieStore();
    RequestRecord set = Get("/dir/sub/set-cookies");
    set.cookies = own;
    PerformRequest(set);
    EXPECT_EQ(set.reply_cookies, "c=3;d=4;") << own;
    RequestRecord top = Get("/echo");
    // A request at the top of the host gets only the cookie kept for "/".
    EXPECT_EQ(Send(top).Header("Cookie"), "c=3") << own;
    RequestRecord inside = Get("/dir/sub/echo");
    std::string cookie = Send(inside).Header("Cookie");
    // Each once: the engine's own entry under /dir/sub is gone.
    EXPECT_TRUE(cookie == "c=3; d=4" || cookie == "d=4; c=3") << own << ": " << cookie;
  }
}

TEST_F(RequestEngineTest, CookiesAreCollectedAndSentAgain) {
  RequestRecord set = Get("/set-cookies");
  PerformRequest(set);
  EXPECT_EQ(set.reply_cookies, "a=1;b=2;");
  RequestRecord next = Get("/echo");
  std::string cookie = Send(next).Header("Cookie");
  EXPECT_NE(cookie.find("a=1"), std::string::npos) << cookie;
  EXPECT_NE(cookie.find("b=2"), std::string::npos) << cookie;
  // The caller's cookie text goes out in place of the store's.
  RequestRecord own = Get("/echo");
  own.cookies = "x=9";
  // Once the caller gives cookie text, the stored a and b cookies are not sent.
  EXPECT_EQ(Send(own).Header("Cookie"), "x=9");
}

TEST_F(RequestEngineTest, CookiesSetWhileSendingOwnCookiesAreStillStored) {
  RequestRecord set = Get("/set-cookies");
  set.cookies = "mine=1";
  // The caller's cookie goes out on this request, and the cookies its reply sets are still stored.
  EXPECT_EQ(Send(set).Header("Cookie"), "mine=1");
  EXPECT_EQ(set.reply_cookies, "a=1;b=2;");
  RequestRecord next = Get("/echo");
  std::string cookie = Send(next).Header("Cookie");
  EXPECT_NE(cookie.find("a=1"), std::string::npos) << cookie;
  EXPECT_NE(cookie.find("b=2"), std::string::npos) << cookie;
  // The caller's own cookie text is never put into the store.
  EXPECT_EQ(cookie.find("mine"), std::string::npos) << cookie;
}

TEST_F(RequestEngineTest, RedirectsAreFollowedUnlessForbidden) {
  RequestRecord r = Get("/redirect?to=/echo");
  PerformRequest(r);
  EXPECT_EQ(r.reply_body, "ok");
  // When the redirect is followed, the reply headers and body belong to the final 200 reply.
  EXPECT_EQ(r.reply_headers.rfind("HTTP/1.1 200", 0), 0u) << r.reply_headers;
  RequestRecord stay = Get("/redirect?to=/echo");
  // With redirects forbidden, the 302 and its Location are returned as they came, and only the
  // first request reaches the server.
  stay.no_redirect = true;
  server_.ClearRequests();
  PerformRequest(stay);
  EXPECT_EQ(stay.reply_headers.rfind("HTTP/1.1 302", 0), 0u) << stay.reply_headers;
  EXPECT_NE(stay.reply_headers.find("Location: /echo\r\n"), std::string::npos);
  EXPECT_EQ(server_.Requests().size(), 1u);
}

TEST_F(RequestEngineTest, ReplyHeadersAreRawLines) {
  RequestRecord r = Get("/status?code=500");
  PerformRequest(r);
  EXPECT_EQ(r.reply_body, "error body 500");
  EXPECT_EQ(r.reply_headers.rfind("HTTP/1.1 500 ", 0), 0u);
  // 14 is the length of "error body 500".
  EXPECT_NE(r.reply_headers.find("\r\nContent-Length: 14\r\n"), std::string::npos);
  // The raw header text ends with the empty line that closes the headers.
  EXPECT_EQ(r.reply_headers.substr(r.reply_headers.size() - 4), "\r\n\r\n");
}

TEST_F(RequestEngineTest, NoServerGivesAnEmptyBody) {
  int port = server_.Port();
  // The port is saved before the stop, so the request goes to a port that no longer serves.
  server_.Stop();
  RequestRecord r;
  r.url = "http://127.0.0.1:" + std::to_string(port) + "/echo";
  PerformRequest(r);
  EXPECT_EQ(r.reply_body, "");
}

TEST_F(RequestEngineTest, ADroppedConnectionKeepsWhatCame) {
  // The server announces 100 000 bytes, sends 1 000 and drops the connection.
  RequestRecord r = Get("/close");
  PerformRequest(r);
  EXPECT_EQ(r.reply_body, std::string(1000, 'p'));
}

TEST_F(RequestEngineTest, ABodyPastTheLimitFailsTheRequest) {
  // 1u << 20 is 1 MiB. mb=1 sits exactly at that limit and is kept, and the last case is 2 MiB
  // against a limit one byte short of it.
  const struct {
    const char* path;
    size_t limit;
    bool kept;
  } cases[] = {
      {"/large?mb=4", 1u << 20, false},    // its length announced
      {"/chunked?mb=4", 1u << 20, false},  // its length found out as it comes
      {"/large?mb=1", 1u << 20, true},     // exactly at the limit
      {"/chunked?mb=1", 1u << 20, true},  {"/large?mb=2", (2u << 20) - 1, false},
  };
  for (const auto& c : cases) {
    RequestRecord r = Get(c.path);
    r.max_reply_bytes = c.limit;
    PerformRequest(r);
    if (c.kept) {
      EXPECT_EQ(r.reply_body.size(), size_t{1} << 20) << c.path;
      EXPECT_EQ(r.reply_headers.rfind("HTTP/1.1 200", 0), 0u) << c.path;
    } else {
      // As if no reply had come.
      EXPECT_EQ(r.reply_body, "") << c.path;
      EXPECT_EQ(r.reply_headers, "") << c.path;
      // The capacity must match an empty string's, so the partial body's storage is released, not
      // only cleared.
      EXPECT_EQ(r.reply_body.capacity(), std::string().capacity()) << c.path;
    }
  }
}

TEST_F(RequestEngineTest, AProxyGetsTheRequest) {
  SuggestServer proxy;
  ASSERT_TRUE(proxy.Start());
  RequestRecord r;
  r.url = "http://origin.invalid/echo?q=1";
  // The origin host is never resolved. The request goes to the loopback proxy named as host:port.
  r.proxy = "127.0.0.1:" + std::to_string(proxy.Port());
  PerformRequest(r);
  // The request in absolute form; WinINet names the default port in it.
  EXPECT_TRUE(r.reply_body == "proxied http://origin.invalid/echo?q=1" ||
              r.reply_body == "proxied http://origin.invalid:80/echo?q=1")
      << r.reply_body;
  ASSERT_EQ(proxy.Requests().size(), 1u);
  // Only the proxy saw a request; the fixture's server received none.
  EXPECT_TRUE(server_.Requests().empty());
}

}  // namespace
}  // namespace lw

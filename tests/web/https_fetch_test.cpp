// The page fetch over HTTPS: the peer is verified, and a certificate given as an extra trusted
// one is trusted. On Linux the test makes its own certificate and server. The Windows build
// has no TLS server of its own: test.sh's Windows stage runs the native suggest_server and
// names it in LW_TEST_HTTPS_ENDPOINT, with its certificate in LW_TEST_HTTPS_CA.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "base/codepage.h"
#include "base/path_text.h"
#include "suggest/suggest_server.h"
#include "tests/support/test_support.h"
#include "web/http_request_engine.h"
#include "web/web_fetch.h"

namespace lw {
namespace {

using namespace std::chrono_literals;

FetchRequest Request(const std::string& url, ReplyConversion conversion = ReplyConversion::kNone) {
  FetchRequest r;
  r.url = url;
  r.conversion = conversion;
  return r;
}

class HttpsFetchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* endpoint = std::getenv("LW_TEST_HTTPS_ENDPOINT");
    const char* ca = std::getenv("LW_TEST_HTTPS_CA");
    if (endpoint && *endpoint && ca && *ca) {
      endpoint_ = endpoint;
      ca_file_ = PathFromUtf8(ca);
      return;
    }
    try {
      const test::Certificate cert = test::MakeTestCertificate(dir_.path());
      ca_file_ = cert.cert;
      server_ = std::make_unique<SuggestServer>(
          SuggestServerConfig{1, 60, cert.cert.string(), cert.key.string()});
    } catch (const std::exception& e) {
      LW_SKIP_OR_FAIL(std::string("no HTTPS server to test with: ") + e.what());
    }
    if (!server_->Start()) LW_SKIP_OR_FAIL("this build cannot serve HTTPS, and none was named");
    endpoint_ = server_->Endpoint();
  }
  void TearDown() override {
    SetExtraCaFile({});
    if (server_) server_->Stop();
    EXPECT_TRUE(WaitForRequestThreads(10s));
  }
  test::TempDir dir_;
  std::string endpoint_;
  std::filesystem::path ca_file_;
  std::unique_ptr<SuggestServer> server_;  // the test's own, when it has one
};

TEST_F(HttpsFetchTest, TheTestCertificateIsTrustedOnlyWhenGiven) {
  std::string url = endpoint_ + "/utf8";
  ASSERT_EQ(url.rfind("https://127.0.0.1:", 0), 0u);
  // The peer is verified: an unknown certificate gives nothing.
  EXPECT_EQ(WebFetch(Request(url)), "");
  if (server_) {
    EXPECT_TRUE(server_->Requests().empty());
  }
  SetExtraCaFile(ca_file_);
  // The explicit port of the URL is the one connected to.
  EXPECT_EQ(WebFetch(Request(url, ReplyConversion::kUtf8ToGbk)), Utf8ToGbk("长尾词 abc"));
  if (server_) {
    EXPECT_EQ(server_->Requests().size(), 1u);
  }
  // Without the extra certificate, the server is unknown again.
  SetExtraCaFile({});
  EXPECT_EQ(WebFetch(Request(url)), "");
}

}  // namespace
}  // namespace lw

/*
 * Tests how settings text becomes an AppSettings: the defaults, how an endpoint is normalised,
 * what each key accepts, and reading from a file. ParseSettingsText reads the text line by line.
 * Any bad line makes it return false, with an error that starts with the given name and the line
 * number, and the target is left as it was. The checks that compare two keys (the first back-off
 * against the longest, min_chars against max_chars) do not depend on the order of the lines.
 * LoadSettingsFile gives the same results for a file on disk, which the SettingsFile fixture
 * writes into the temporary folder.
 */
#include "app/setup/settings.h"

#include <gtest/gtest.h>

#include <fstream>

#include "base/codepage.h"
#include "base/path_text.h"

namespace lw {
namespace {

TEST(Settings, Defaults) {
  AppSettings s;
  EXPECT_EQ(s.endpoint, "https://mobile.yangkeduo.com");
  // u8path reads the literal as UTF-8, so the expected name is the same whatever the platform's
  // narrow encoding is.
  EXPECT_EQ(s.output_file, std::filesystem::u8path("长尾词.txt"));
  EXPECT_TRUE(s.ca_file.empty());
  EXPECT_TRUE(s.title.empty());
}

TEST(Settings, NormaliseEndpoint) {
  struct Case {
    const char* in;
    bool ok;
    const char* out;
  };
  const Case cases[] = {
      {"https://mobile.yangkeduo.com", true, "https://mobile.yangkeduo.com"},
      {"http://127.0.0.1:8080/", true, "http://127.0.0.1:8080"},
      {" https://h:8443 ", true, "https://h:8443"},
      {"ftp://h", false, ""},
      {"h.example", false, ""},
      {"https://", false, ""},
      {"https://h/proxy/api", true, "https://h/proxy/api"},
      {"http://127.0.0.1:9000/proxy/api/", true, "http://127.0.0.1:9000/proxy/api"},
      {"https://h//", true, "https://h"},
      {"https://h/p?x=1", false, ""},
      {"https://h/p#f", false, ""},
      {"https://h/a b", false, ""},
      {"https://u@h/p", false, ""},
      {"https://h:/p", false, ""},
      {"https://h:0", false, ""},
      {"https://h:99999", false, ""},
      {"https://h:80x", false, ""},
  };
  // The rewritten text is checked only when the call succeeds; on failure the test checks only
  // that an error message was given.
  for (const Case& c : cases) {
    std::string e = c.in, error;
    EXPECT_EQ(NormaliseEndpoint(e, &error), c.ok) << c.in;
    if (c.ok)
      EXPECT_EQ(e, c.out);
    else
      EXPECT_FALSE(error.empty());
  }
}

// The file name adds the run's random seed and the test's name, so neither parallel runs nor tests
// share a file; TearDown deletes it.
class SettingsFile : public ::testing::Test {
 protected:
  std::filesystem::path path_ =
      std::filesystem::temp_directory_path() /
      ("lw_settings_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
       ::testing::UnitTest::GetInstance()->current_test_info()->name());
  // Binary mode writes the bytes exactly as given, with no newline translation on Windows.
  void Write(const std::string& text) { std::ofstream(path_, std::ios::binary) << text; }
  void TearDown() override { std::filesystem::remove(path_); }
};

// Comment lines, blank lines and spaces around '=' are all allowed. Only the endpoint is
// normalised, losing its trailing slash; the links keep theirs. The title comes back in GBK.
TEST_F(SettingsFile, ReadsEveryKey) {
  Write(
      "# deployment\nendpoint = http://127.0.0.1:9000/\noutput_file = 词.txt\n"
      "ca_file=/tmp/ca.pem\ntitle = 我的标题\nlink_qq = https://a/\n"
      "link_wangwang=https://b/\nlink_guide = docs/x.html\n\n");
  AppSettings s;
  std::string error;
  ASSERT_TRUE(LoadSettingsFile(path_, s, &error)) << error;
  EXPECT_EQ(s.endpoint, "http://127.0.0.1:9000");
  EXPECT_EQ(s.output_file, std::filesystem::u8path("词.txt"));
  EXPECT_EQ(s.ca_file, "/tmp/ca.pem");
  EXPECT_EQ(s.title, Utf8ToGbk("我的标题"));
  EXPECT_EQ(s.link_qq, "https://a/");
  EXPECT_EQ(s.link_wangwang, "https://b/");
  EXPECT_EQ(s.link_guide, "docs/x.html");
}

// The value is in megabytes, shifted left by 20: 2 gives 2u << 20 = 2097152 bytes. From 1 to 512
// is accepted.
TEST(Settings, ReplyLimit) {
  AppSettings s;
  std::string error;
  EXPECT_EQ(s.max_reply_bytes, 16u << 20);
  ASSERT_TRUE(ParseSettingsText("max_reply_mb = 2\n", s, &error)) << error;
  EXPECT_EQ(s.max_reply_bytes, 2u << 20);
  ASSERT_TRUE(ParseSettingsText("max_reply_mb=512", s, &error)) << error;
  EXPECT_EQ(s.max_reply_bytes, 512u << 20);
  // Zero, 513, signs, fractions, empty values, a number beyond 64 bits and trailing units are all
  // refused, and the limit stays at its default.
  for (const char* bad : {"0", "513", "-1", "1.5", "", "99999999999999999999", "2 MB"}) {
    AppSettings t;
    EXPECT_FALSE(ParseSettingsText(std::string("max_reply_mb = ") + bad, t, &error)) << bad;
    EXPECT_EQ(t.max_reply_bytes, kDefaultMaxReplyBytes) << bad;
  }
}

// The bounds as the cases show them: pause 0 to 3600000 ms; the first back-off and the longest
// both above 0, with 3600000 accepted; refusals 1 to 1000.
TEST(Settings, ThePauseAndTheBackOff) {
  using std::chrono::milliseconds;
  AppSettings s;
  std::string error;
  // The design's pause after each request; a back-off from 2 s to a minute; six refusals.
  EXPECT_EQ(s.backoff.pause, milliseconds(200));
  EXPECT_EQ(s.backoff.first, milliseconds(2000));
  EXPECT_EQ(s.backoff.cap, milliseconds(60000));
  EXPECT_EQ(s.backoff.refusals_before_pause, 6);
  ASSERT_TRUE(
      ParseSettingsText("request_pause_ms = 0\nbackoff_first_ms = 500\n"
                        "backoff_max_ms = 3600000\nrefusals_before_pause = 1\n",
                        s, &error))
      << error;
  EXPECT_EQ(s.backoff.pause, milliseconds(0));
  EXPECT_EQ(s.backoff.first, milliseconds(500));
  EXPECT_EQ(s.backoff.cap, milliseconds(3600000));
  EXPECT_EQ(s.backoff.refusals_before_pause, 1);
  // The last two fail on their own only because of the other key's default: a first of 70000
  // against the default longest of 60000, and a longest of 1000 against the default first of 2000.
  const char* bad[] = {
      "request_pause_ms = -1",
      "request_pause_ms = 3600001",
      "request_pause_ms = 2s",
      "backoff_first_ms = 0",
      "backoff_max_ms = 0",
      "backoff_max_ms = 99999999999999",
      "refusals_before_pause = 0",
      "refusals_before_pause = 1001",
      // The first wait longer than the longest, whichever line comes first.
      "backoff_first_ms = 70000",
      "backoff_max_ms = 1000",
  };
  // The error starts with the name passed in, and the back-off keeps both defaults after a
  // refusal.
  for (const char* line : bad) {
    AppSettings t;
    EXPECT_FALSE(ParseSettingsText(line, t, &error, "deploy.ini")) << line;
    EXPECT_EQ(error.rfind("deploy.ini:", 0), 0u) << error;
    EXPECT_EQ(t.backoff.first, milliseconds(2000)) << line;
    EXPECT_EQ(t.backoff.cap, milliseconds(60000)) << line;
  }
  // In either order.
  AppSettings t;
  // The longest wait is set to 1000 while the first is still 2000, and this passes. So the
  // comparison runs after all lines, and equal values are allowed.
  EXPECT_TRUE(ParseSettingsText("backoff_max_ms = 1000\nbackoff_first_ms = 1000\n", t, &error));
}

// Only the exact lower-case names are accepted, so "UTF-8" and an empty value fail. The error text
// is exact, and a format set before the call survives a refusal.
TEST(Settings, TheOutputFormat) {
  AppSettings s;
  std::string error;
  EXPECT_EQ(s.output_format, OutputFormat::kGbk);
  for (const auto& [name, format] :
       {std::pair{"utf8", OutputFormat::kUtf8}, std::pair{"csv", OutputFormat::kCsv},
        std::pair{"gbk", OutputFormat::kGbk}}) {
    ASSERT_TRUE(ParseSettingsText(std::string("output_format = ") + name, s, &error)) << error;
    EXPECT_EQ(s.output_format, format) << name;
  }
  for (const char* line : {"output_format = json", "output_format = UTF-8", "output_format ="}) {
    AppSettings t;
    t.output_format = OutputFormat::kCsv;
    EXPECT_FALSE(ParseSettingsText(line, t, &error, "deploy.ini")) << line;
    EXPECT_EQ(error, "deploy.ini:1: output_format must be gbk, utf8 or csv") << line;
    EXPECT_EQ(t.output_format, OutputFormat::kCsv) << line;
  }
}

// Record() is empty for the defaults and stays empty after every refused text below, so a refusal
// sets none of the rules, not even those on earlier valid lines.
TEST(Settings, TheHarvestRules) {
  AppSettings s;
  std::string error;
  // Every rule off by default.
  EXPECT_TRUE(s.rules.Record().empty());
  EXPECT_TRUE(s.exclude_file.empty());
  ASSERT_TRUE(
      ParseSettingsText("exclude_file = 排除词.txt\nmin_chars = 4\nmax_chars = 20\n"
                        "max_depth = 3\nmax_words_per_seed = 1000\ndedupe = file\n",
                        s, &error))
      << error;
  EXPECT_EQ(s.exclude_file, PathFromUtf8("排除词.txt"));
  EXPECT_EQ(s.rules.min_chars, 4);
  EXPECT_EQ(s.rules.max_chars, 20);
  EXPECT_EQ(s.rules.max_depth, 3);
  EXPECT_EQ(s.rules.max_words_per_seed, 1000);
  EXPECT_EQ(s.rules.dedupe, Dedupe::kFile);
  // Each number runs from 0 to 1000000, where 0 means no limit. The clash between min_chars and
  // max_chars is reported once both are read.
  const std::pair<const char*, const char*> bad[] = {
      {"min_chars = -1", "min_chars must be a whole number from 0 (no limit) to 1000000"},
      {"max_depth = 1000001", "max_depth must be a whole number from 0 (no limit) to 1000000"},
      {"max_words_per_seed = many",
       "max_words_per_seed must be a whole number from 0 (no limit) to 1000000"},
      {"dedupe = all", "dedupe must be seed, harvest or file"},
      {"min_chars = 9\nmax_chars = 8", "min_chars is larger than max_chars"},
  };
  for (const auto& [text, message] : bad) {
    AppSettings t;
    EXPECT_FALSE(ParseSettingsText(text, t, &error, "deploy.ini")) << text;
    EXPECT_TRUE(error.ends_with(message)) << error;
    EXPECT_TRUE(t.rules.Record().empty()) << text;
  }
  // A lower bound alone is no clash.
  AppSettings t;
  // max_chars = 0 means no upper limit, so a min_chars of 9 has nothing to clash with.
  EXPECT_TRUE(ParseSettingsText("min_chars = 9\nmax_chars = 0", t, &error)) << error;
}

// A UTF-8 byte order mark and CRLF endings are accepted, and the endpoint is still normalised.
TEST(Settings, TextWithAByteOrderMarkAndCrLfLines) {
  AppSettings s;
  std::string error;
  ASSERT_TRUE(ParseSettingsText("\xEF\xBB\xBF# comment\r\nendpoint = http://h:1/p/\r\n", s, &error,
                                "deploy.ini"))
      << error;
  EXPECT_EQ(s.endpoint, "http://h:1/p");
  EXPECT_FALSE(ParseSettingsText("\n\nbogus\n", s, &error, "deploy.ini"));
  EXPECT_EQ(error.rfind("deploy.ini:3: ", 0), 0u) << error;
}

TEST_F(SettingsFile, ABadLineLeavesTheSettingsUnchanged) {
  Write("endpoint = http://ok:1\ncolour = blue\n");
  AppSettings s;
  std::string error;
  EXPECT_FALSE(LoadSettingsFile(path_, s, &error));
  EXPECT_NE(error.find(":2:"), std::string::npos) << error;
  EXPECT_EQ(s.endpoint, "https://mobile.yangkeduo.com");
  // An endpoint that fails normalisation, a line with no '=' and a file that was never written all
  // fail as well.
  Write("endpoint = nowhere\n");
  EXPECT_FALSE(LoadSettingsFile(path_, s, &error));
  Write("just words\n");
  EXPECT_FALSE(LoadSettingsFile(path_, s, &error));
  EXPECT_FALSE(LoadSettingsFile(path_.string() + ".missing", s, &error));
}

}  // namespace
}  // namespace lw

// The headless harvest end to end: the real program against the loopback suggestion server.
#include <gtest/gtest.h>
#include <signal.h>

#include <sstream>
#include <thread>

#include "app/front/headless_view.h"
#include "app/front/links.h"
#include "app/harvest/suggestion_query.h"
#include "app/setup/command_line.h"
#include "base/codepage.h"
#include "base/wait.h"
#include "suggest/suggest_server.h"
#include "tests/app/front/headless_fixture.h"

namespace lw {
namespace {

using namespace std::chrono_literals;
using Strings = std::vector<std::string>;

using test::HeadlessTest;
using test::Holds;
using test::Lines;
using test::Strings;

// Path of the harvester program under test; it serves as the first argument of each usage-error
// command line below.
std::string Harvester() {
  return test::HarvesterProgram();
}

// Each rejected line breaks one rule: --headless without --seeds, --seeds without --headless, a
// non-http endpoint, an unknown flag, --demo together with an endpoint, --seeds or --format with
// no value, and a format name outside gbk, utf8 and csv.
TEST(CommandLine, Errors) {
  CommandLine c;
  std::string error;
  EXPECT_FALSE(ParseCommandLine({"--headless"}, c, &error));
  EXPECT_FALSE(ParseCommandLine({"--seeds", "f"}, c, &error));
  EXPECT_FALSE(
      ParseCommandLine({"--headless", "--seeds", "f", "--endpoint", "ftp://x"}, c, &error));
  EXPECT_FALSE(ParseCommandLine({"--headless", "--seeds", "f", "--bogus"}, c, &error));
  EXPECT_FALSE(ParseCommandLine({"--headless", "--demo", "--seeds", "f", "--endpoint", "http://h"},
                                c, &error));
  EXPECT_FALSE(ParseCommandLine({"--headless", "--seeds"}, c, &error));
  EXPECT_FALSE(ParseCommandLine({"--headless", "--seeds", "f", "--format", "json"}, c, &error));
  EXPECT_EQ(error, "--format must be gbk, utf8 or csv: json");
  EXPECT_FALSE(ParseCommandLine({"--headless", "--seeds", "f", "--format"}, c, &error));
  ASSERT_TRUE(ParseCommandLine({"--headless", "--seeds", "f", "--endpoint", "http://h:1/",
                                "--output", "o", "--ca-file", "c"},
                               c, &error))
      << error;
  EXPECT_EQ(*c.endpoint, "http://h:1");
  EXPECT_EQ(*c.output_file, "o");
  EXPECT_FALSE(c.output_format.has_value());
  // --format wins over the settings file's output_format.
  ASSERT_TRUE(ParseCommandLine({"--format", "csv"}, c, &error)) << error;
  EXPECT_EQ(c.output_format, OutputFormat::kCsv);
  AppSettings s;
  ASSERT_TRUE(SettingsForCommand(c, s, &error)) << error;
  EXPECT_EQ(s.output_format, OutputFormat::kCsv);
}

TEST_F(HeadlessTest, HarvestsOverHttpAndListsEveryWord) {
  // A small graph: each seed reaches five further words.
  SuggestServer server(SuggestServerConfig{7, 6, "", ""});
  ASSERT_TRUE(server.Start());
  // The first seed ends in CR LF and the second in a bare LF, so both line endings are exercised.
  test::WriteFile(seeds_, "连衣裙\r\nRed Dress\n");
  test::ChildProcess child(Command(server.Endpoint()));
  ASSERT_TRUE(child.started());
  EXPECT_EQ(child.Wait(), 0) << child.Stderr();

  // Rows: "ID<TAB>word", numbered across both seeds.
  Strings rows = Lines(child.Stdout());
  ASSERT_EQ(rows.size(), 10u) << child.Stdout();
  Strings words;
  for (size_t i = 0; i < rows.size(); ++i) {
    std::string id = std::to_string(i + 1) + "\t";
    // rfind(x, 0) == 0 is the prefix test used throughout: each row must start with its 1-based
    // number and a tab.
    ASSERT_EQ(rows[i].rfind(id, 0), 0u) << rows[i];
    words.push_back(rows[i].substr(id.size()));
    // Words from the first seed begin with "连衣裙 " and words from the second with "reddress ", its
    // lowercased, space-free normal form.
    EXPECT_EQ(words.back().rfind(i < 5 ? "连衣裙 " : "reddress ", 0), 0u) << words.back();
  }
  // The queries: each seed in its normal form, then every word in the order it was listed.
  Strings queries;
  for (const auto& r : server.Requests()) {
    EXPECT_EQ(r.path, "/search_suggest");
    EXPECT_EQ(r.Header("User-Agent"),
              "Mozilla/5.0 (Windows NT 6.1; WOW64) AppleWebKit/537.36 (KHTML, like Gecko) "
              "Chrome/59.0.3071.115 Safari/537.36");
    EXPECT_EQ(r.Param("pdduid"), "4068213579");
    queries.push_back(r.Param("query"));
  }
  // The expected queries are 1 seed + 5 words + 1 seed + 5 words = 12, matching the 12 requests in
  // the summary.
  Strings expected{"连衣裙"};
  expected.insert(expected.end(), words.begin(), words.begin() + 5);
  expected.push_back("reddress");
  expected.insert(expected.end(), words.begin() + 5, words.end());
  EXPECT_EQ(queries, expected);

  // The output file: the same words in GBK, one per CR LF line.
  std::string file;
  // Standard output is UTF-8, but the file holds each word converted to GBK and followed by CR LF.
  for (const auto& w : words)
    file += Utf8ToGbk(w) + "\r\n";
  EXPECT_EQ(test::ReadFile(output_), file);
  Strings status = Lines(child.Stderr());
  // The status lines are the start line, one line per seed in the order typed (with the seed as
  // typed), and finally the completion line.
  ASSERT_GE(status.size(), 5u);
  EXPECT_EQ(status[0], "运行状态：软件已开始运行，请稍后......");
  EXPECT_EQ(status[1], "运行状态：正在采集第【1】个关键词【连衣裙】，请稍后......");
  EXPECT_EQ(status[2], "运行状态：正在采集第【2】个关键词【Red Dress】，请稍后......");
  EXPECT_EQ(test::LastStatus(child.Stderr()), "运行状态：任务完成：10词，请求12次");
  // The summary: 12 requests, each answered, 10 words.
  EXPECT_EQ(test::Summary(child.Stderr())
                .rfind("harvester: 12 requests sent, 0 without a reply, 0 refused, 10 words "
                       "accepted in ",
                       0),
            0u)
      << child.Stderr();
}

// In CSV the file repeats each standard-output row with its seed and depth. The seed is written as
// typed, so "Red Dress" keeps its space and case.
TEST_F(HeadlessTest, TheCsvFormatHoldsEachWordWithItsSeedAndDepth) {
  SuggestServer server(SuggestServerConfig{7, 6, "", ""});
  ASSERT_TRUE(server.Start());
  test::WriteFile(seeds_, "连衣裙\nRed Dress\n");
  auto command = Command(server.Endpoint());
  command.push_back("--format");
  command.push_back("csv");
  test::ChildProcess child(command);
  ASSERT_TRUE(child.started());
  ASSERT_EQ(child.Wait(), 0) << child.Stderr();
  const Strings rows = Lines(child.Stdout());
  ASSERT_EQ(rows.size(), 10u) << child.Stdout();
  // The header, then a record for each listed row: its number, the word as listed (UTF-8 on
  // standard output), the seed as typed and the depth, CR LF after each.
  const std::string file = test::ReadFile(output_);
  // The header begins with the three-byte UTF-8 byte order mark.
  ASSERT_EQ(file.rfind("\xEF\xBB\xBFID,word,seed,depth\r\n", 0), 0u) << file;
  Strings records;
  // Records start at 23: 3 mark bytes + 18 for "ID,word,seed,depth" + 2 for CR LF. Each record
  // must end in CR LF, and the last one does too.
  for (size_t at = 23; at < file.size();) {
    const size_t end = file.find("\r\n", at);
    ASSERT_NE(end, std::string::npos) << "a record without CR LF";
    records.push_back(file.substr(at, end - at));
    at = end + 2;
  }
  ASSERT_EQ(records.size(), rows.size());
  int depth_before = 0;
  for (size_t i = 0; i < rows.size(); ++i) {
    // Expected record prefix: the row's number (before the tab), the word (after the tab), and the
    // typed seed, each followed by a comma.
    const std::string prefix = rows[i].substr(0, rows[i].find('\t')) + "," +
                               rows[i].substr(rows[i].find('\t') + 1) + "," +
                               (i < 5 ? "连衣裙" : "Red Dress") + ",";
    ASSERT_EQ(records[i].rfind(prefix, 0), 0u) << records[i] << " / " << rows[i];
    // What follows the seed's comma is the depth.
    const int depth = std::stoi(records[i].substr(prefix.size()));
    // Breadth first: the first word of a seed is one of its own suggestions, and depths only
    // grow within a seed.
    if (i == 0 || i == 5) {
      EXPECT_EQ(depth, 1) << records[i];
    } else {
      EXPECT_GE(depth, depth_before) << records[i];
    }
    depth_before = depth;
  }
}

TEST_F(HeadlessTest, HarvestsOverHttpsWithTheTestCertificate) {
  test::Certificate cert = test::MakeTestCertificate(dir_.path());
  // The server serves HTTPS with a freshly made certificate, and the harvester trusts it only
  // through --ca-file.
  SuggestServer server(SuggestServerConfig{3, 3, cert.cert.string(), cert.key.string()});
  ASSERT_TRUE(server.Start());
  test::WriteFile(seeds_, "手机壳\n");
  auto command = Command(server.Endpoint());
  command.push_back("--ca-file");
  command.push_back(cert.cert.string());
  test::ChildProcess child(command);
  EXPECT_EQ(child.Wait(), 0) << child.Stderr();
  EXPECT_EQ(Lines(child.Stdout()).size(), 2u) << child.Stdout();
  // Three requests, one for the seed and one for each of the two words, show the TLS connection
  // carried the whole harvest.
  EXPECT_EQ(server.Requests().size(), 3u);
}

TEST_F(HeadlessTest, TheSummaryCountsRequestsWithoutAReply) {
  // Three seeds; no reply holds a suggestion, so each seed asks once. Each case ends as a
  // finished harvest (exit 0) with a summary that says what really happened.
  struct Case {
    const char* what;
    SuggestFault fault;
    int number;
    const char* counts;
    const char* status;
  };
  // In the first case the three replies run past the 1 MB max_reply_mb limit, so each counts as
  // without a reply and the status adds 无回应3. In the second case a zero delay leaves every reply
  // answered.
  const Case cases[] = {
      {"past the size limit", SuggestFault::kHuge, 3,
       "3 requests sent, 3 without a reply, 0 refused",
       "运行状态：任务完成：0词，请求3次，无回应3"},
      {"answered", SuggestFault::kSlow, 0, "3 requests sent, 0 without a reply, 0 refused",
       "运行状态：任务完成：0词，请求3次"},
  };
  test::WriteFile(seeds_, "a\nb\nc\n");
  const std::filesystem::path settings = dir_ / "settings.ini";
  test::WriteFile(settings, "max_reply_mb = 1\n");
  for (const Case& c : cases) {
    // A fresh server per case starts Requests() at zero, so each case sees exactly three requests.
    SuggestServer server(SuggestServerConfig{5, 1, "", ""});  // a graph of the seed alone
    ASSERT_TRUE(server.Start());
    server.SetSuggestFault(c.fault, c.number);
    Strings command = Command(server.Endpoint());
    command.insert(command.end(), {"--settings", settings.string()});
    test::ChildProcess child(command);
    EXPECT_EQ(child.Wait(), 0) << c.what << "\n" << child.Stderr();
    EXPECT_EQ(server.Requests().size(), 3u) << c.what;
    EXPECT_EQ(test::LastStatus(child.Stderr()), c.status) << c.what;
    EXPECT_EQ(test::Summary(child.Stderr()).rfind(std::string("harvester: ") + c.counts, 0), 0u)
        << c.what << ": " << child.Stderr();
  }
  // No service at all.
  int port;
  {
    // The server starts and then ends with the scope. Its port was just free and now has no server
    // behind it.
    SuggestServer gone;
    ASSERT_TRUE(gone.Start());
    port = gone.Port();
  }
  test::ChildProcess child(Command("http://127.0.0.1:" + std::to_string(port)));
  EXPECT_EQ(child.Wait(), 0);
  EXPECT_NE(test::Summary(child.Stderr())
                .find("3 requests sent, 3 without a reply, 0 refused, 0 words accepted"),
            std::string::npos)
      << child.Stderr();
  // When not a single request got a reply, the summary adds a note saying so.
  EXPECT_NE(test::Summary(child.Stderr()).find("(no request got a reply"), std::string::npos);
}

TEST_F(HeadlessTest, EveryFormOfRefusalCountsAsOneAndPausesTheHarvest) {
  // The service refuses every request; two refusals in a row pause the harvest (exit 3) after
  // one short back-off wait. Each form the service refuses in counts as a refusal.
  struct Case {
    const char* what;
    SuggestFault fault;
    int number;
  };
  const Case cases[] = {
      {"forbidden", SuggestFault::kRefuse, 403},
      {"too many requests", SuggestFault::kRefuse, 429},
      {"captcha demand", SuggestFault::kCaptcha, 0},
      {"busy", SuggestFault::kError, 0},
  };
  test::WriteFile(seeds_, "a\nb\nc\n");
  const std::filesystem::path settings = dir_ / "settings.ini";
  // A 10 ms first back-off keeps the single wait short. With two refusals before a pause, the
  // harvest stops on the second refusal.
  test::WriteFile(settings, "backoff_first_ms = 10\nrefusals_before_pause = 2\n");
  for (const Case& c : cases) {
    SuggestServer server(SuggestServerConfig{5, 1, "", ""});
    ASSERT_TRUE(server.Start());
    server.SetSuggestFault(c.fault, c.number);
    Strings command = Command(server.Endpoint());
    command.insert(command.end(), {"--settings", settings.string(), "--fresh"});
    test::ChildProcess child(command);
    EXPECT_EQ(child.Wait(), 3) << c.what << "\n" << child.Stderr();
    // Only two requests are sent: "a" is refused, the harvest waits once, and "a" is refused
    // again. Seeds b and c are never asked.
    EXPECT_EQ(server.Requests().size(), 2u) << c.what;
    for (const auto& r : server.Requests())
      EXPECT_EQ(r.Param("query"), "a") << c.what;  // the same word, asked again
    EXPECT_EQ(test::LastStatus(child.Stderr()),
              "运行状态：连续 2 次被拒，已暂停，稍后点开始采集继续")
        << c.what;
    const std::string summary = test::Summary(child.Stderr());
    EXPECT_EQ(summary.rfind("harvester: 2 requests sent, 0 without a reply, 2 refused, 0 words "
                            "accepted in ",
                            0),
              0u)
        << c.what << ": " << summary;
    EXPECT_NE(summary.find(", 1 back-off wait ("), std::string::npos) << summary;
    EXPECT_NE(summary.find("(paused after refusals in a row"), std::string::npos) << summary;
  }
}

TEST_F(HeadlessTest, TheEndpointMayHaveAPathPrefix) {
  SuggestServer server(SuggestServerConfig{7, 3, "", ""});
  ASSERT_TRUE(server.Start());
  test::WriteFile(seeds_, "连衣裙\n");
  // The prefix is kept in front of /search_suggest, and its trailing slash does not double the
  // separator.
  test::ChildProcess child(Command(server.Endpoint() + "/proxy/api/"));
  EXPECT_EQ(child.Wait(), 0) << child.Stderr();
  EXPECT_EQ(Lines(child.Stdout()).size(), 2u) << child.Stdout();
  ASSERT_EQ(server.Requests().size(), 3u);
  for (const auto& r : server.Requests())
    EXPECT_EQ(r.path, "/proxy/api/search_suggest");
}

TEST_F(HeadlessTest, BadArgumentsAndSeedFilesAreUsageErrors) {
  test::WriteFile(seeds_, "");
  struct Case {
    std::vector<std::string> argv;
  };
  // The cases are: no --seeds; a seeds file that does not exist; a directory; an empty file; an
  // endpoint with no scheme; and an unknown flag. Each one must exit 2 with a "harvester:"
  // message.
  const std::vector<std::vector<std::string>> cases = {
      {Harvester(), "--headless"},
      {Harvester(), "--headless", "--seeds", (dir_ / "missing.txt").string()},
      {Harvester(), "--headless", "--seeds", dir_.path().string()},
      {Harvester(), "--headless", "--seeds", seeds_.string()},  // holds no seed
      {Harvester(), "--headless", "--seeds", seeds_.string(), "--endpoint", "nowhere"},
      {Harvester(), "--frobnicate"},
  };
  for (const auto& argv : cases) {
    test::ChildProcess child(argv);
    // argv.back() names the case when it fails.
    EXPECT_EQ(child.Wait(), 2) << argv.back();
    EXPECT_NE(child.Stderr().find("harvester:"), std::string::npos) << argv.back();
  }
}

TEST_F(HeadlessTest, SeedFilesSavedOnAChineseWindowsAreReadAsTheyWereMeant) {
  // GBK from Notepad and UTF-16 from Excel harvest the seed they name; a file that is neither
  // is refused with the line.
  SuggestServer server;
  ASSERT_TRUE(server.Start());
  std::u16string utf16 = u"\uFEFF连衣裙\r\n";
  std::string excel;
  // UTF-16 little endian built by hand, low byte then high byte for each code unit, with U+FEFF at
  // the front.
  for (const char16_t c : utf16) {
    excel += static_cast<char>(c & 0xFF);
    excel += static_cast<char>(c >> 8);
  }
  for (const auto& [bytes, notice] :
       {std::pair<std::string, bool>{Utf8ToGbk("连衣裙\r\n"), true}, {excel, false}}) {
    test::WriteFile(seeds_, bytes);
    // Removing the output keeps one run's words from carrying into the next.
    std::filesystem::remove(output_);
    test::ChildProcess child(Command(server.Endpoint()));
    ASSERT_EQ(child.Wait(), 0) << child.Stderr();
    EXPECT_EQ(Holds(child.Stderr(), "is not UTF-8: it is read as GBK"), notice) << child.Stderr();
    EXPECT_EQ(server.Requests().front().Param("query"), "连衣裙");
    EXPECT_FALSE(Lines(child.Stdout()).empty());
    // Clearing the requests makes front() the first request of the next run.
    server.ClearRequests();
  }
  // Lines a and b are fine, but the third line's bytes decode as neither UTF-8 nor GBK. The whole
  // file is refused with exit 2, and no request is sent.
  test::WriteFile(seeds_, "a\nb\n\xFF\xFE\xFD\n");
  test::ChildProcess broken(Command(server.Endpoint()));
  EXPECT_EQ(broken.Wait(), 2);
  EXPECT_TRUE(Holds(broken.Stderr(), "line 3 is neither UTF-8 nor GBK")) << broken.Stderr();
  EXPECT_TRUE(server.Requests().empty());
}

}  // namespace
}  // namespace lw

// harvester-cli.exe, the console program, run as a child against the loopback suggestion
// service: the harvest, its files by wide paths, the settings under %APPDATA%, usage errors and
// Ctrl+C.
#include <gtest/gtest.h>
#include <windows.h>

#include <csignal>
#include <sstream>

#include "app/setup/install_layout.h"
#include "base/codepage.h"
#include "base/path_text.h"
#include "suggest/suggest_server.h"
#include "tests/support/test_support.h"

namespace lw {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

// The console program is expected next to the test program, in ProgramFolder.
std::string Cli() {
  return PathText(ProgramFolder() / "harvester-cli.exe");
}

// Splits on '\n' only, so a '\r' before it stays in the line, and a trailing newline adds no empty
// last line.
Strings Lines(const std::string& text) {
  Strings lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  return lines;
}

// The program's last stderr line is its summary; an empty stderr gives an empty string.
std::string Summary(const std::string& stderr_text) {
  Strings lines = Lines(stderr_text);
  return lines.empty() ? std::string() : lines.back();
}

class CliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Nothing of the user's own settings file.
    SetEnvironmentVariableW(L"APPDATA", (dir_.path() / "no-app-data").c_str());
  }
  void StopWith(int signal);
  // Builds a full headless command whose seed and output files have Chinese names, so the program
  // must handle wide paths.
  Strings Command(const std::string& endpoint) {
    return {Cli(),        "--headless", "--seeds",  PathText(seeds_),
            "--endpoint", endpoint,     "--output", PathText(output_)};
  }
  // dir_ is declared first so that seeds_ and output_ can be initialized from its path.
  test::TempDir dir_;
  fs::path seeds_ = dir_.path() / PathFromUtf8("种子.txt");
  fs::path output_ = dir_.path() / PathFromUtf8("长尾词.txt");
};

TEST_F(CliTest, HarvestsOverHttpAndWritesTheGbkFile) {
  // With seed 7 and size 6, each seed reaches five words beyond itself, so two seeds give ten
  // rows.
  SuggestServer server(SuggestServerConfig{7, 6, "", ""});
  ASSERT_TRUE(server.Start());
  // The mixed line endings check that both CRLF and LF separate seeds.
  test::WriteFile(seeds_, "连衣裙\r\nRed Dress\n");
  test::ChildProcess child(Command(server.Endpoint()));
  ASSERT_TRUE(child.started());
  ASSERT_EQ(child.WaitFor(60s), 0) << child.Stderr();

  Strings rows = Lines(child.Stdout());
  ASSERT_EQ(rows.size(), 10u) << child.Stdout();
  std::string file;
  for (size_t i = 0; i < rows.size(); ++i) {
    const std::string id = std::to_string(i + 1) + "\t";
    ASSERT_EQ(rows[i].rfind(id, 0), 0u) << rows[i];
    const std::string word = rows[i].substr(id.size());
    // The first five rows come from the first seed; the second seed appears lowered and without
    // its space.
    EXPECT_EQ(word.rfind(i < 5 ? "连衣裙 " : "reddress ", 0), 0u) << word;
    // The output file is expected in GBK, with CRLF line ends, in row order.
    file += Utf8ToGbk(word) + "\r\n";
  }
  EXPECT_EQ(test::ReadFile(output_), file);
  // Every word was asked for, after its seed.
  ASSERT_EQ(server.Requests().size(), 12u);
  EXPECT_EQ(server.Requests()[0].Param("query"), "连衣裙");
  EXPECT_EQ(Lines(child.Stderr())[0], "运行状态：软件已开始运行，请稍后......");
  EXPECT_EQ(Summary(child.Stderr())
                .rfind("harvester: 12 requests sent, 0 without a reply, 0 refused, 10 words "
                       "accepted in ",
                       0),
            0u)
      << child.Stderr();
}

TEST_F(CliTest, TheUsersSettingsFileLivesUnderAppData) {
  SuggestServer server(SuggestServerConfig{7, 6, "", ""});
  ASSERT_TRUE(server.Start());
  test::WriteFile(seeds_, "连衣裙\n");
  const fs::path app_data = dir_.path() / PathFromUtf8("应用数据");
  fs::create_directories(app_data / "keyword-harvester");
  const fs::path words = dir_.path() / PathFromUtf8("设置的词.txt");
  // The endpoint and the output file come from the settings file, not the command line.
  test::WriteFile(app_data / "keyword-harvester" / "settings.conf",
                  "endpoint = " + server.Endpoint() + "\noutput_file = " + PathText(words) + "\n");
  ASSERT_TRUE(SetEnvironmentVariableW(L"APPDATA", app_data.c_str()));
  test::ChildProcess child({Cli(), "--headless", "--seeds", PathText(seeds_)});
  ASSERT_EQ(child.WaitFor(60s), 0) << child.Stderr();
  EXPECT_EQ(Lines(child.Stdout()).size(), 5u) << child.Stdout();
  // The five words went to the file the settings name.
  EXPECT_EQ(Lines(test::ReadFile(words)).size(), 5u);

  // --help names it.
  test::ChildProcess help({Cli(), "--help"});
  ASSERT_EQ(help.WaitFor(30s), 0);
  const std::string file = PathText(app_data / "keyword-harvester" / "settings.conf");
  EXPECT_NE(help.Stdout().find(file), std::string::npos) << help.Stdout();

  // A wrong line stops the program, naming the file and the line.
  test::WriteFile(app_data / "keyword-harvester" / "settings.conf", "colour = blue\n");
  test::ChildProcess wrong({Cli(), "--headless", "--seeds", PathText(seeds_)});
  // Exit status 2 and a "file:1:" prefix mark the bad settings line.
  EXPECT_EQ(wrong.WaitFor(30s), 2);
  EXPECT_NE(wrong.Stderr().find(file + ":1:"), std::string::npos) << wrong.Stderr();
}

TEST_F(CliTest, BadCommandsAreUsageErrors) {
  test::WriteFile(seeds_, "a\n");
  // Each case must exit with 2, put a "harvester:" message on stderr and leave stdout empty.
  const Strings cases[] = {
      {Cli()},  // the window is not this program's
      {Cli(), "--headless"},
      {Cli(), "--headless", "--seeds", PathText(dir_ / "missing.txt")},
      {Cli(), "--headless", "--seeds", PathText(seeds_), "--endpoint", "nowhere"},
      {Cli(), "--frobnicate"},
  };
  for (const Strings& argv : cases) {
    test::ChildProcess child(argv);
    // argv.back() names the failing case.
    EXPECT_EQ(child.WaitFor(30s), 2) << argv.back();
    EXPECT_NE(child.Stderr().find("harvester:"), std::string::npos) << argv.back();
    EXPECT_EQ(child.Stdout(), "") << argv.back();
  }
}

// Starts a harvest whose request never answers, sends `signal` once it waits for the reply and
// checks the program stops at once with 130.
void CliTest::StopWith(int signal) {
  SuggestServer server;
  ASSERT_TRUE(server.Start());
  // The fault is set before the child starts, so its very first request hangs.
  server.SetSuggestFault(SuggestFault::kNeverAnswer);
  test::WriteFile(seeds_, "连衣裙\n");
  test::ChildProcess child(Command(server.Endpoint()));
  // Signalling only after a request is recorded ensures the child is already waiting for a reply.
  ASSERT_TRUE(test::WaitUntilTrue([&] { return !server.Requests().empty(); }, 30s));
  const auto start = std::chrono::steady_clock::now();
  if (!child.Signal(signal) && signal == SIGBREAK) {
    // Wine raises Ctrl+C in a console, but not Ctrl+Break (GenerateConsoleCtrlEvent answers
    // ERROR_INVALID_HANDLE).
    LW_SKIP_FOR_WINE_GAP("GenerateConsoleCtrlEvent cannot raise Ctrl+Break");
  }
  // Exit status 130 within five seconds shows the wait was interrupted, not timed out.
  EXPECT_EQ(child.WaitFor(10s), 130) << child.Stderr();
  EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
  EXPECT_EQ(child.Stdout(), "");
  EXPECT_NE(child.Stderr().find("运行状态：任务停止"), std::string::npos) << child.Stderr();
  EXPECT_EQ(fs::file_size(output_), 0u);  // locked for the harvest, never written
}

TEST_F(CliTest, CtrlCStopsARequestThatNeverAnswers) {
  StopWith(SIGINT);
}

TEST_F(CliTest, CtrlBreakStopsARequestThatNeverAnswers) {
  StopWith(SIGBREAK);
}

}  // namespace
}  // namespace lw

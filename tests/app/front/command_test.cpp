// The program's command line beyond the headless harvest: the window command, the refusal
// without an X display, the user's settings file and --help. The real program runs as a child,
// its environment set through env(1).
#include <gtest/gtest.h>

#include <random>

#include "app/front/window_front.h"
#include "app/setup/command_line.h"
#include "app/setup/install_layout.h"
#include "base/codepage.h"
#include "suggest/suggest_server.h"
#include "tests/app/front/headless_fixture.h"

namespace lw {
namespace {

namespace fs = std::filesystem;
using test::Lines;
using test::Strings;

// Takes `a` by value and appends `b`, so the caller's list is left as it was; for example,
// Concat({"env"}, {"x"}) gives {"env", "x"}.
Strings Concat(Strings a, const Strings& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// What a run printed on standard error is one line, ended.
void ExpectOneLine(const std::string& text) {
  // An empty text fails here and returns at once, before text.back() would read past the end.
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.back(), '\n') << text;
  // The first newline must also be the last character: "a\nb\n" finds it at 1, not 3, and fails.
  EXPECT_EQ(text.find('\n'), text.size() - 1) << text;
}

TEST(CommandLine, TheWindowCommands) {
  CommandLine c;
  std::string error;
  // With no arguments, the command line is the window command: neither headless nor demo.
  ASSERT_TRUE(ParseCommandLine({}, c, &error)) << error;
  EXPECT_FALSE(c.headless);
  EXPECT_FALSE(c.demo);
  ASSERT_TRUE(ParseCommandLine(
      {"--endpoint", "http://h:1/p/", "--output", "o", "--ca-file", "c", "--settings", "s"}, c,
      &error))
      << error;
  EXPECT_FALSE(c.headless);
  EXPECT_EQ(*c.endpoint, "http://h:1/p");
  EXPECT_EQ(*c.settings_file, "s");
  ASSERT_TRUE(ParseCommandLine({"--demo", "--output", "o"}, c, &error)) << error;
  EXPECT_TRUE(c.demo);
  // The window takes its seeds as typed; its demo brings its own endpoint.
  EXPECT_FALSE(ParseCommandLine({"--seeds", "f"}, c, &error));
  // Seeds belong to the headless harvest, so the refusal points the user to --headless.
  EXPECT_NE(error.find("--headless"), std::string::npos) << error;
  EXPECT_FALSE(ParseCommandLine({"--demo", "--endpoint", "http://h"}, c, &error));
}

// A display number no server listens on.
std::string UnusedDisplay() {
  // Looks for the first number from 977 to 999 that has neither an X socket under /tmp/.X11-unix
  // nor a lock file in /tmp.
  for (int n = 977; n < 1000; ++n) {
    if (!fs::exists("/tmp/.X11-unix/X" + std::to_string(n)) &&
        !fs::exists("/tmp/.X" + std::to_string(n) + "-lock")) {
      return ":" + std::to_string(n);
    }
  }
  // If every number in the range seems taken, ":999" is answered without any further check.
  return ":999";
}

TEST(WindowCommand, WithoutAnXDisplayItSaysSoInOneLineAndExits2) {
  test::TempDir dir;
  const Strings environments[] = {
      {"env", "-u", "DISPLAY"},
      {"env", "DISPLAY="},
      {"env", "DISPLAY=" + UnusedDisplay()},
  };
  // Three commands: the bare window, the demo, and a window with its own endpoint and output.
  // Crossed with the three environments, that makes nine runs.
  const Strings commands[] = {
      {},
      {"--demo"},
      {"--endpoint", "http://127.0.0.1:9", "--output", (dir / "words.txt").string()},
  };
  for (const Strings& environment : environments) {
    for (const Strings& command : commands) {
      test::ChildProcess child(Concat(Concat(environment, {test::HarvesterProgram()}), command));
      ASSERT_TRUE(child.started());
      // A label for failure messages: the last word of the environment, then the first option. For
      // example, "DISPLAY=" and "--demo" give "DISPLAY= --demo".
      const std::string what = environment.back() + (command.empty() ? "" : " " + command[0]);
      EXPECT_EQ(child.Wait(), 2) << what;
      EXPECT_EQ(child.Stdout(), "") << what;
      const std::string err = child.Stderr();
      ExpectOneLine(err);
      EXPECT_NE(err.find("needs an X display"), std::string::npos) << err;
      EXPECT_NE(err.find("--headless"), std::string::npos) << err;
    }
  }
  // The refusal comes before anything is written, so none of the nine runs creates the output
  // file.
  EXPECT_FALSE(fs::exists(dir / "words.txt"));
}

TEST(WindowCommand, AServerThatRefusesTheConnectionIsNoDisplayEither) {
  // A server that wants a cookie the program does not have. Xlib's own complaint becomes part
  // of the program's one line.
  test::TempDir dir;
  std::random_device random;
  char cookie[33];
  // Four 32-bit random values, eight hex digits each, give 32 characters; the 33rd byte holds the
  // terminating NUL.
  std::snprintf(cookie, sizeof cookie, "%08x%08x%08x%08x", random(), random(), random(), random());
  const fs::path auth = dir / "xauth";
  // Writes the cookie for display :0 into a fresh authority file. The server is started on that
  // file, so it accepts only clients that present the cookie.
  ASSERT_EQ(test::RunProgram({"xauth", "-q", "-f", auth.string(), "add", ":0", ".", cookie}), 0);
  test::XServer server({"-auth", auth.string()});
  if (!server.running()) LW_SKIP_OR_FAIL(server.why());
  test::ChildProcess child(
      {"env", "DISPLAY=" + server.display(), "XAUTHORITY=/dev/null", test::HarvesterProgram()});
  EXPECT_EQ(child.Wait(), 2);
  const std::string err = child.Stderr();
  ExpectOneLine(err);
  EXPECT_NE(err.find("needs an X display"), std::string::npos) << err;
  // The message quotes the DISPLAY value followed by ": ", where Xlib's own reason follows.
  EXPECT_NE(err.find("DISPLAY=" + server.display() + ": "), std::string::npos) << err;
}

TEST(HelpCommand, NamesTheUsersSettingsFileAndTheGuide) {
  // The folder /x/cfg need not exist: --help only prints the path it would read.
  test::ChildProcess child({"env", "XDG_CONFIG_HOME=/x/cfg", test::HarvesterProgram(), "--help"});
  EXPECT_EQ(child.Wait(), 0);
  const std::string out = child.Stdout();
  EXPECT_NE(out.find("usage: harvester"), std::string::npos) << out;
  EXPECT_NE(out.find("/x/cfg/keyword-harvester/settings.conf"), std::string::npos) << out;
  EXPECT_NE(out.find((ProgramFolder() / kUserGuidePage).string()), std::string::npos) << out;
  // The settings of the pause and the back-off, how to start over, and the output formats.
  for (const char* key :
       {"request_pause_ms", "backoff_first_ms", "backoff_max_ms", "refusals_before_pause",
        "--fresh", ".resume", "--format F", "output_format", "gbk (default", "utf8 (UTF-8",
        "csv (UTF-8 with BOM", "ID,word,seed,depth"}) {
    EXPECT_NE(out.find(key), std::string::npos) << key;
  }
}

// The settings file sets three rules and the command line sets one of them again. Only max_depth
// changes (5 to 2); the other two (7 and 3) come from the file.
TEST(CommandLine, TheRulesOptionsWinOverTheSettingsFile) {
  test::TempDir dir;
  test::WriteFile(dir / "s.conf", "max_depth = 5\nmax_words_per_seed = 7\nmin_chars = 3\n");
  // The line starting with "#" is a comment and is left out of the exclude list.
  test::WriteFile(dir / "x.txt", "二手\n# comment\n批发\n");
  CommandLine c;
  std::string error;
  ASSERT_TRUE(ParseCommandLine({"--settings", (dir / "s.conf").string(), "--exclude",
                                (dir / "x.txt").string(), "--max-depth", "2"},
                               c, &error))
      << error;
  AppSettings s;
  // The parsed command keeps only the file paths; SettingsForCommand reads the files each time it
  // is called. Rewriting x.txt and calling it again therefore rereads the list.
  ASSERT_TRUE(SettingsForCommand(c, s, &error)) << error;
  EXPECT_EQ(s.rules.max_depth, 2);
  EXPECT_EQ(s.rules.max_words_per_seed, 7);
  EXPECT_EQ(s.rules.min_chars, 3);
  EXPECT_EQ(s.rules.exclude, (std::vector<std::string>{"二手", "批发"}));
  EXPECT_EQ(s.notice, "");
  // Read as GBK, said.
  test::WriteFile(dir / "x.txt", Utf8ToGbk("二手\r\n"));
  ASSERT_TRUE(SettingsForCommand(c, s, &error)) << error;
  EXPECT_EQ(s.rules.exclude, std::vector<std::string>{"二手"});
  EXPECT_NE(s.notice.find("is not UTF-8: it is read as GBK"), std::string::npos) << s.notice;
  // Zero and negative numbers are below the range, "two" is not a number, 1000001 is above the
  // limit, and an empty value is not a number either. Each gets the same message.
  for (const char* bad : {"0", "-1", "two", "1000001", ""}) {
    EXPECT_FALSE(ParseCommandLine({"--max-words-per-seed", bad}, c, &error)) << bad;
    EXPECT_EQ(error, "--max-words-per-seed needs a whole number from 1 to 1000000");
  }
  // An option that needs a value fails when it comes last.
  EXPECT_FALSE(ParseCommandLine({"--exclude"}, c, &error));
}

TEST(CommandLine, FreshStartsOver) {
  CommandLine c;
  std::string error;
  ASSERT_TRUE(ParseCommandLine({"--headless", "--seeds", "f", "--fresh"}, c, &error)) << error;
  EXPECT_TRUE(c.fresh);
  // --fresh is allowed without --headless as well; this parse leaves headless false again, so
  // nothing carries over from the previous parse.
  ASSERT_TRUE(ParseCommandLine({"--fresh"}, c, &error)) << error;
  EXPECT_TRUE(c.fresh);
  EXPECT_FALSE(c.headless);
  // An empty parse turns fresh off, so every parse starts from the defaults.
  ASSERT_TRUE(ParseCommandLine({}, c, &error));
  EXPECT_FALSE(c.fresh);
}

// Headless harvests show which settings file the program read: it names the endpoint of a
// loopback service and the output file.
class UserSettings : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.Start());
    test::WriteFile(seeds_, "连衣裙\n");
  }
  // Answers the path the program looks for under `config_home` and creates its folders; the file
  // itself is not written.
  fs::path UserFile(const fs::path& config_home) {
    fs::path file = config_home / "keyword-harvester" / "settings.conf";
    fs::create_directories(file.parent_path());
    return file;
  }
  std::string SettingsFor(const fs::path& output) {
    return "endpoint = " + server_.Endpoint() + "\noutput_file = " + output.string() + "\n";
  }
  // The command carries no --endpoint and no --output, so the harvest only reaches the service if
  // the settings file supplies both.
  Strings Harvest(const Strings& environment, const Strings& options = {}) {
    return Concat(Concat(Concat({"env"}, environment),
                         {test::HarvesterProgram(), "--headless", "--seeds", seeds_.string()}),
                  options);
  }
  // Runs the command; answers its exit status, and checks that a finished harvest wrote its
  // rows to `output`.
  int Run(const Strings& argv, const fs::path& output) {
    test::ChildProcess child(argv);
    const int status = child.Wait();
    stderr_ = child.Stderr();
    // Rows are checked only for a finished run; a failed run may not have written any output.
    if (status == 0) {
      const size_t rows = Lines(child.Stdout()).size();
      // The service's tree of 6 answers 5 words to the one seed, and each word is both printed and
      // written.
      EXPECT_EQ(rows, 5u) << child.Stdout();
      EXPECT_EQ(Lines(test::ReadFile(output)).size(), rows) << output;
    }
    return status;
  }

  SuggestServer server_{SuggestServerConfig{7, 6, "", ""}};
  test::TempDir dir_;
  // Built from dir_, which works only because dir_ is declared and so initialised first.
  fs::path seeds_ = dir_ / "seeds.txt";
  std::string stderr_;
};

TEST_F(UserSettings, ReadFromTheXdgConfigFolder) {
  const fs::path words = dir_ / "xdg-words.txt";
  test::WriteFile(UserFile(dir_ / "cfg"), SettingsFor(words));
  EXPECT_EQ(Run(Harvest({"XDG_CONFIG_HOME=" + (dir_ / "cfg").string()}), words), 0) << stderr_;
}

TEST_F(UserSettings, ReadFromTheHomeFolderWithoutXdgConfigHome) {
  const fs::path words = dir_ / "home-words.txt";
  test::WriteFile(UserFile(dir_ / "home" / ".config"), SettingsFor(words));
  // With XDG_CONFIG_HOME unset, the file is looked for under HOME/.config.
  EXPECT_EQ(Run(Harvest({"-u", "XDG_CONFIG_HOME", "HOME=" + (dir_ / "home").string()}), words), 0)
      << stderr_;
}

TEST_F(UserSettings, AWrongLineStopsTheProgramNamingTheFile) {
  const fs::path file = UserFile(dir_ / "cfg");
  test::WriteFile(file, "colour = blue\n");
  // The output path is not used, since a run that fails checks no rows.
  EXPECT_EQ(Run(Harvest({"XDG_CONFIG_HOME=" + (dir_ / "cfg").string()}), {}), 2);
  // The message names the file and its line, ":1:" for the first line.
  EXPECT_NE(stderr_.find(file.string() + ":1:"), std::string::npos) << stderr_;
  // The window command reads it too, before it looks for a display.
  test::ChildProcess window({"env", "-u", "DISPLAY", "XDG_CONFIG_HOME=" + (dir_ / "cfg").string(),
                             test::HarvesterProgram()});
  EXPECT_EQ(window.Wait(), 2);
  EXPECT_NE(window.Stderr().find(file.string() + ":1:"), std::string::npos) << window.Stderr();
}

TEST_F(UserSettings, AGivenFileIsReadInsteadOfTheUsersFile) {
  const fs::path cfg = dir_ / "cfg";
  const fs::path given = dir_ / "given.conf", words = dir_ / "given-words.txt";
  test::WriteFile(given, SettingsFor(words));
  // Not layered: the user's file, wrong as it is, is not read at all.
  test::WriteFile(UserFile(cfg), "colour = blue\n");
  EXPECT_EQ(
      Run(Harvest({"XDG_CONFIG_HOME=" + cfg.string()}, {"--settings", given.string()}), words), 0)
      << stderr_;
  // With a good user's file, its output file is left alone.
  const fs::path user_words = dir_ / "user-words.txt";
  test::WriteFile(UserFile(cfg), SettingsFor(user_words));
  // Removed so that the rows checked come from this run alone.
  fs::remove(words);
  EXPECT_EQ(
      Run(Harvest({"XDG_CONFIG_HOME=" + cfg.string()}, {"--settings", given.string()}), words), 0)
      << stderr_;
  EXPECT_FALSE(fs::exists(user_words));
}

TEST_F(UserSettings, CommandLineOptionsWinOverTheFile) {
  const fs::path cfg = dir_ / "cfg";
  const fs::path file_words = dir_ / "file-words.txt", words = dir_ / "option-words.txt";
  test::WriteFile(UserFile(cfg), SettingsFor(file_words));
  EXPECT_EQ(Run(Harvest({"XDG_CONFIG_HOME=" + cfg.string()}, {"--output", words.string()}), words),
            0)
      << stderr_;
  // The output named in the file stays unwritten when --output gives another.
  EXPECT_FALSE(fs::exists(file_words));
}

}  // namespace
}  // namespace lw

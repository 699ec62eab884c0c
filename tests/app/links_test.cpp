#include "app/links.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <thread>

#include "app/stored_texts.h"
#include "base/codepage.h"

namespace lw {
namespace {

TEST(Links, WebAddressesStayAsTheyAre) {
  EXPECT_EQ(ResolveLinkAddress("https://im.qq.com/", "/opt/app"), "https://im.qq.com/");
  EXPECT_EQ(ResolveLinkAddress("mailto:a@b", "/opt/app"), "mailto:a@b");
  EXPECT_EQ(ResolveLinkAddress("", "/opt/app"), "");
}

TEST(Links, ShippedPagesResolveAgainstTheInstallFolder) {
  EXPECT_EQ(ResolveLinkAddress("docs/user-guide.html", "/opt/my app"),
            "file:///opt/my%20app/docs/user-guide.html");
  EXPECT_EQ(ResolveLinkAddress("使用.html", "/opt/app"), "file:///opt/app/%E4%BD%BF%E7%94%A8.html");
}

TEST(Links, OpenLinkHandsTheDecodedAddressToTheOpener) {
  std::vector<std::string> opened;
  auto opener = [&](const std::string& a) { opened.push_back(a); };
  OpenLink(kLinkQq, opener);
  OpenLink(kLinkWangwang, opener);
  OpenLink(kLinkGuide, opener);
  OpenLink("00FF", opener);  // does not decode: nothing to open
  ASSERT_EQ(opened.size(), 3u);
  EXPECT_EQ(opened[0], "https://im.qq.com/");
  EXPECT_EQ(opened[1], "https://wangwang.taobao.com/");
  // The guide is the page shipped with the program (in a build, beside it).
  EXPECT_EQ(opened[2], ResolveLinkAddress("docs/user-guide.html", ShippedFilesFolder()));
  EXPECT_TRUE(std::filesystem::exists(ShippedFilesFolder() / "docs" / "user-guide.html"));
}

TEST(Links, AStartedProgramGetsCleanSignalSettings) {
  // The harvester blocks SIGINT and SIGTERM in every thread; a program it opens must not
  // inherit that, nor an ignored signal. The program copies its own /proc status.
  sigset_t stop, old_mask;
  sigemptyset(&stop);
  sigaddset(&stop, SIGINT);
  sigaddset(&stop, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop, &old_mask);
  struct sigaction ignore {
  }, old_hup{};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGHUP, &ignore, &old_hup);

  const std::filesystem::path copy =
      std::filesystem::temp_directory_path() / ("lw_links_status_" + std::to_string(getpid()));
  std::filesystem::remove(copy);
  const bool started = StartProgram({"cp", "/proc/self/status", copy.string()});
  pthread_sigmask(SIG_SETMASK, &old_mask, nullptr);
  sigaction(SIGHUP, &old_hup, nullptr);
  ASSERT_TRUE(started);

  std::string status;
  for (int i = 0; i < 1000 && status.find("SigIgn") == std::string::npos; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(copy);
    status.assign(std::istreambuf_iterator<char>(in), {});
  }
  std::filesystem::remove(copy);
  // Bit n-1 stands for signal n. Signals 32 and 33 belong to the C library, which keeps them
  // ignored in every program it starts.
  auto mask = [&](const std::string& field) {
    size_t at = status.find(field + ":\t");
    return at == std::string::npos
               ? ~0ull
               : std::stoull(status.substr(at + field.size() + 2, 16), nullptr, 16);
  };
  const unsigned long long c_library = 3ull << 31;
  EXPECT_EQ(mask("SigBlk") & ~c_library, 0u) << status;
  EXPECT_EQ(mask("SigIgn") & ~c_library, 0u) << status;
  EXPECT_FALSE(StartProgram({"no-such-program-anywhere"}));
}

}  // namespace
}  // namespace lw

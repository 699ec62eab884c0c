#include "app/front/links.h"

#include <gtest/gtest.h>

#include "app/setup/stored_texts.h"
#include "base/codepage.h"

namespace lw {
namespace {

TEST(Links, WebAddressesStayAsTheyAre) {
  // An address with a scheme, web or mail, comes back exactly as given, and an empty one stays
  // empty.
  EXPECT_EQ(ResolveLinkAddress("https://im.qq.com/", "/opt/app"), "https://im.qq.com/");
  EXPECT_EQ(ResolveLinkAddress("mailto:a@b", "/opt/app"), "mailto:a@b");
  EXPECT_EQ(ResolveLinkAddress("", "/opt/app"), "");
}

TEST(Links, ShippedPagesResolveAgainstTheInstallFolder) {
  // The space in the folder becomes %20. The non-ASCII file name is percent-encoded byte by byte
  // from its UTF-8, in uppercase hex.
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
  // Only three addresses reach the opener, because this text fails to decode and OpenLink then
  // calls nothing.
  OpenLink("00FF", opener);  // does not decode: nothing to open
  ASSERT_EQ(opened.size(), 3u);
  EXPECT_EQ(opened[0], "https://im.qq.com/");
  EXPECT_EQ(opened[1], "https://wangwang.taobao.com/");
  // The guide is the page shipped with the program (in a build, beside it).
  EXPECT_EQ(opened[2], ResolveLinkAddress("docs/user-guide.html", ShippedFilesFolder()));
  EXPECT_TRUE(std::filesystem::exists(ShippedFilesFolder() / "docs" / "user-guide.html"));
}

}  // namespace
}  // namespace lw

// Shipped pages on Windows become file:/// URLs with the drive after the third slash.
#include <gtest/gtest.h>

#include "app/front/links.h"
#include "base/path_text.h"

namespace lw {
namespace {

TEST(LinksWindows, ShippedPagesResolveToFileUrlsWithTheirDrive) {
  EXPECT_EQ(ResolveLinkAddress("docs/user-guide.html", L"C:\\Program Files\\keyword-harvester"),
            "file:///C:/Program%20Files/keyword-harvester/docs/user-guide.html");
  EXPECT_EQ(ResolveLinkAddress("docs\\..\\使用.html", PathFromUtf8("D:\\软件")),
            "file:///D:/%E8%BD%AF%E4%BB%B6/%E4%BD%BF%E7%94%A8.html");
  EXPECT_EQ(ResolveLinkAddress("https://im.qq.com/", L"C:\\x"), "https://im.qq.com/");
}

}  // namespace
}  // namespace lw

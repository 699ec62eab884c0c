// The toolkit on Windows: the desktop's interface font from the system's non-client metrics.
#include <gtest/gtest.h>

#include "base/codepage.h"
#include "ui/core/toolkit.h"

namespace lw {
namespace {

TEST(Toolkit, TheInterfaceFontIsTheSystemsMessageFont) {
  const std::string name = DesktopInterfaceFont();
  ASSERT_FALSE(name.empty());
  // "Tahoma" (what Wine and older Windows name) stands for "宋体"; any other family the
  // system names is used when a font of it can be made.
  const std::string expected =
      name == "Tahoma" || !CreateFontByName(Utf8ToGbk(name), 12.0f, gfx::kRegular)
          ? Utf8ToGbk("宋体")
          : Utf8ToGbk(name);
  EXPECT_EQ(SystemUiFontName(), expected);
  EXPECT_EQ(SystemUiFontName(3), expected);
}

}  // namespace
}  // namespace lw

// Traditional characters made simplified by the program's own table, on every platform.
#include "base/traditional_simplified.h"

#include <gtest/gtest.h>

namespace lw {
namespace {

TEST(TraditionalSimplified, MapsTraditionalCharactersAndKeepsTheRest) {
  const struct {
    std::u16string traditional, simplified;
  } cases[] = {
      {u"體驗網絡 abc", u"体验网络 abc"},
      {u"連衣裙 長款 雙層", u"连衣裙 长款 双层"},
      {u"简体字不变", u"简体字不变"},
      {u"", u""},
      {u"\u300C引號\u300D", u"\u201C引号\u201D"},  // as ICU maps the corner brackets
      // A character outside the BMP is kept whole, as is a lone surrogate.
      {u"\U00020000體", u"\U00020000体"},
      {std::u16string(u"\xD800體\xDC00", 3), std::u16string(u"\xD800体\xDC00", 3)},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TraditionalToSimplified(c.traditional), c.simplified);
}

}  // namespace
}  // namespace lw

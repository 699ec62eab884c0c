// The committed traditional-to-simplified table is what ICU's transliterator gives, and the
// table maps whole texts as the transliterator does.
#include <gtest/gtest.h>

#include "base/traditional_simplified.h"
#include "tests/support/test_support.h"
#include "tools/traditional_simplified/icu_pairs.h"

namespace lw {
namespace {

TEST(TraditionalSimplifiedTable, IsWhatTheGeneratorMakesFromIcu) {
  std::vector<char32_t> unmapped;
  const auto pairs = IcuTraditionalSimplifiedPairs(&unmapped);
  ASSERT_GT(pairs.size(), 2000u);
  EXPECT_TRUE(unmapped.empty());
  EXPECT_EQ(test::ReadFile(LW_TABLE_FILE), TraditionalSimplifiedTableSource(pairs))
      << "regenerate with: ninja -C build/release regen-traditional-simplified";
}

TEST(TraditionalSimplifiedTable, MapsWholeTextsAsTheTransliteratorDoes) {
  // Every mapped character, each between neighbours of every kind: plain ASCII, a character
  // that stays, another mapped one and one outside the BMP.
  std::u16string text;
  for (const auto& [from, to] : IcuTraditionalSimplifiedPairs()) {
    std::u16string one;
    if (from < 0x10000) {
      one = std::u16string(1, static_cast<char16_t>(from));
    } else {
      const char32_t v = from - 0x10000;
      one = {static_cast<char16_t>(0xD800 + (v >> 10)),
             static_cast<char16_t>(0xDC00 + (v & 0x3FF))};
    }
    text += one + u"a" + one + one + u"中" + one + u"\U00020000";
  }
  EXPECT_EQ(TraditionalToSimplified(text), IcuTraditionalToSimplified(text));
}

}  // namespace
}  // namespace lw

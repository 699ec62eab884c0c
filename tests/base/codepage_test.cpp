#include "base/codepage.h"

#include <gtest/gtest.h>

#include <vector>

namespace lw {
namespace {

TEST(CodePage, GbkRoundTripsThroughUtf16) {
  const std::string utf8 = "长尾词 abc 123";
  std::string gbk = Utf8ToGbk(utf8);
  // 长 尾 词 are two bytes each in GBK.
  EXPECT_EQ(gbk, "\xB3\xA4\xCE\xB2\xB4\xCA abc 123");
  EXPECT_EQ(ToWide(gbk), u"长尾词 abc 123");
  EXPECT_EQ(FromWide(ToWide(gbk)), gbk);
  EXPECT_EQ(GbkToUtf8Text(gbk), utf8);
}

TEST(CodePage, EmptyTextGivesOnlyTheTerminator) {
  std::u16string wide = ToWide("");
  EXPECT_TRUE(wide.empty());
  EXPECT_EQ(wide.c_str()[0], u'\0');
  EXPECT_EQ(FromWide(u""), "");
}

TEST(CodePage, ConversionsStopAtTheFirstNul) {
  EXPECT_EQ(ToWide(std::string_view("ab\0cd", 5)), u"ab");
  EXPECT_EQ(FromWide(std::u16string_view(u"ab\0cd", 5)), "ab");
}

TEST(CodePage, UnmappableCharactersBecomeQuestionMarks) {
  // U+1F600 and U+0E01 (Thai) have no GBK form.
  EXPECT_EQ(FromWide(u"a\U0001F600b\u0E01"), "a?b?");
}

TEST(CodePage, UntilUnmappableEndsBeforeTheFirstSuchCharacter) {
  EXPECT_EQ(FromWideUntilUnmappable(u"中a\u0E01b"), Utf8ToGbk("中a"));
  EXPECT_EQ(FromWideUntilUnmappable(u"a?b"), "a?b");
}

TEST(CodePage, GbkCharactersAreTheOnesTheConversionDecodes) {
  const std::string euro = "\x80";  // "€", one byte
  struct Case {
    std::string_view name;
    std::string gbk;
    std::vector<size_t> lengths;  // of its characters, in order
  };
  const Case cases[] = {
      {"the euro sign is one byte", euro + "a", {1, 1}},
      {"a lead byte and its trail", "\x81\x40\xFE\xFE", {2, 2}},
      {"a trail that is an ASCII letter", "\x81\x41" + std::string("b"), {2, 1}},
      {"0xFF stands alone", "\xFF" + std::string("a"), {1, 1}},
      {"a lead byte before a byte that is no trail",
       "\x81\x7F\x81\x30\x81\xFF",
       {1, 1, 1, 1, 1, 1}},
      {"a lead byte at the end", "a\x81", {1, 1}},
      {"0x80 after a lead byte is its trail", "\x81" + euro, {2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<size_t> lengths;
    for (size_t at = 0; at < c.gbk.size(); at += lengths.back())
      lengths.push_back(GbkCharLength(c.gbk, at));
    EXPECT_EQ(lengths, c.lengths);
    EXPECT_EQ(GbkCharCount(c.gbk), c.lengths.size());
  }
  EXPECT_EQ(ToWide(euro + "a"), u"€a");
  // Every byte, and every byte after every byte from 0x80 on: as many characters as the
  // conversion gives units, whatever follows.
  for (int first = 1; first <= 0xFF; ++first) {
    for (int second = first >= 0x80 ? 1 : 0x100; second <= 0x100; ++second) {
      std::string gbk(1, static_cast<char>(first));
      if (second < 0x100) gbk += static_cast<char>(second);
      for (const std::string& text : {gbk, gbk + "a", gbk + "\xC4\xE3"}) {
        ASSERT_EQ(GbkCharCount(text), ToWide(text).size())
            << std::hex << first << " " << second << " " << text.size();
      }
    }
  }
}

TEST(CodePage, Big5DecodesToUtf16) {
  // "中文" in Big5: A4 A4 A4 E5; "體" is C5 E9.
  EXPECT_EQ(ToWide("\xA4\xA4\xA4\xE5\xC5\xE9", kCodePageBig5), u"中文體");
}

TEST(CodePage, TraditionalBecomesSimplified) {
  EXPECT_EQ(TraditionalToSimplified(u"體驗網絡 abc"), u"体验网络 abc");
  EXPECT_EQ(TraditionalToSimplified(u""), u"");
}

// Texts long enough that every conversion runs through many pieces of its buffer, with
// characters of every width (and bytes that are not characters) falling on every boundary.
std::string MixedUtf8(size_t repeats) {
  std::string text;
  for (size_t i = 0; i < repeats; ++i) {
    text += "a长";
    text += (i % 7 == 0) ? "\xFF" : "\xC3\xA9";       // a stray byte now and then; é otherwise
    text += (i % 5 == 0) ? "\xF0\x9F\x98\x80" : "b";  // a character outside the BMP
  }
  return text;
}

TEST(CodePage, ConvertingDirectlyEqualsConvertingThroughUtf16) {
  const std::string gbk = Utf8ToGbk(MixedUtf8(5000));
  const std::string big5 = "\xA4\xA4\xA4\xE5\xC5\xE9\x81";
  const struct {
    std::string text;
    int from, to;
  } cases[] = {
      {MixedUtf8(5000), kCodePageUtf8, kCodePageGbk},
      {MixedUtf8(3), kCodePageUtf8, kCodePageGbk},
      {gbk, kCodePageGbk, kCodePageUtf8},
      {gbk + "\x81", kCodePageGbk, kCodePageUtf8},  // a lead byte without its trail
      {big5, kCodePageBig5, kCodePageGbk},
      {std::string("cut\0here", 8), kCodePageUtf8, kCodePageGbk},
      {"", kCodePageUtf8, kCodePageGbk},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ConvertCodePage(c.text, c.from, c.to), FromWide(ToWide(c.text, c.from), c.to))
        << c.text.size() << " bytes from " << c.from;
  }
  EXPECT_EQ(GbkToUtf8Text(Utf8ToGbk("长尾词 abc")), "长尾词 abc");
}

TEST(CodePage, ResultsKeepNoMoreRoomThanTheyHold) {
  // 40 000 characters: a result sized for the widest case would keep several times its size.
  const std::u16string wide(40000, u'a');
  const std::string utf8(40000, 'a');
  const std::string gbk = FromWide(wide);
  const std::string converted = Utf8ToGbk(utf8);
  const std::u16string decoded = ToWide(Utf8ToGbk(MixedUtf8(10000)));
  ASSERT_EQ(gbk.size(), 40000u);
  ASSERT_EQ(converted.size(), 40000u);
  // A little slack for the allocator's rounding, far below a second copy.
  EXPECT_LE(gbk.capacity(), gbk.size() + 64);
  EXPECT_LE(converted.capacity(), converted.size() + 64);
  EXPECT_LE(decoded.capacity(), decoded.size() + 64);
  EXPECT_LE(FromWideUntilUnmappable(wide).capacity(), wide.size() + 64);
}

}  // namespace
}  // namespace lw

#include "base/text_search.h"

#include <gtest/gtest.h>

#include "base/codepage.h"

namespace lw {
namespace {

std::string G(const char* utf8) {
  return Utf8ToGbk(utf8);
}

struct FindCase {
  std::string text;
  std::string marker;
  size_t start;
  bool ignore_case;
  size_t expected;
};

TEST(TextSearch, FindTextWalksCharacters) {
  // "丄" is GBK 81 41: its second byte is the letter 'A'.
  const std::string trail_a = "\x81\x41";
  const std::string euro = "\x80";  // "€", one byte
  const FindCase cases[] = {
      {"abcabc", "bc", 1, false, 2},
      {"abcabc", "bc", 3, false, 5},
      {"abcabc", "BC", 1, false, 0},
      {"abcabc", "BC", 1, true, 2},
      {"abc", "", 1, false, 0},
      {"abc", "abcd", 1, false, 0},
      {"abc", "a", 0, false, 1},
      {trail_a + "A", "A", 1, false, 3},  // the 'A' inside the character is not a match start
      {trail_a + "a", "A", 1, true, 3},
      {G("中文中文"), G("文"), 1, false, 3},
      {G("中文中文"), G("文"), 5, false, 7},
      {euro + "a", "a", 1, false, 2},  // the 'a' after "€" is a character of its own
      {euro + "A", "a", 1, true, 2},
      {"\x81\x7F" + std::string("a"), "\x7F" + std::string("a"), 1, false, 2},  // 7F: no trail
  };
  for (const FindCase& c : cases) {
    EXPECT_EQ(FindText(c.text, c.marker, c.start, c.ignore_case), c.expected)
        << "text " << c.text << " marker " << c.marker << " start " << c.start;
  }
}

TEST(TextSearch, IgnoringCaseNeverFoldsBytesOfTwoByteCharacters) {
  // 81 41 and 81 61 are different characters even though 41/61 are 'A'/'a'.
  EXPECT_EQ(FindText("\x81\x61", "\x81\x41", 1, true), 0u);
}

TEST(TextSearch, FindLastText) {
  EXPECT_EQ(FindLastText("[a][b]", "["), 4u);
  EXPECT_EQ(FindLastText("abc", "["), 0u);
  EXPECT_EQ(FindLastText("xAx", "a", true), 2u);
}

TEST(TextSearch, TextBefore) {
  EXPECT_EQ(TextBefore("a=1; path=/", ";"), "a=1");
  EXPECT_EQ(TextBefore("b=2", ";"), "");
  EXPECT_EQ(TextBefore("xaYa", "y", 1, true), "xa");
}

TEST(TextSearch, TextBetweenMarkersTakesTheFirstPair) {
  EXPECT_EQ(TextBetweenMarkers("title[One]title[Two]", "title[", "]"), "One");
  EXPECT_EQ(TextBetweenMarkers("x title[] y", "title[", "]"), "");
  EXPECT_EQ(TextBetweenMarkers("title[open", "title[", "]"), "");
  EXPECT_EQ(TextBetweenMarkers("no marker]", "title[", "]"), "");
  EXPECT_EQ(TextBetweenMarkers("", "a", "b"), "");
  EXPECT_EQ(TextBetweenMarkers("TITLE[x]", "title[", "]"), "");
  EXPECT_EQ(TextBetweenMarkers(G("title[长尾词]"), "title[", "]"), G("长尾词"));
}

TEST(TextSearch, AsciiLowerKeepsTwoByteCharacters) {
  EXPECT_EQ(AsciiLower("AbC\x81\x41Z"), "abc\x81\x41z");
  // "€" (0x80) and 0xFF stand alone: the capitals after them are characters of their own.
  EXPECT_EQ(AsciiLower(G("€A") + "\xFF" + "B"), G("€a") + "\xFF" + "b");
}

TEST(TextSearch, SplitLinesTakesEitherEndingAndAnUnendedLastLine) {
  using Lines = std::vector<std::string_view>;
  EXPECT_EQ(SplitLines(""), Lines{});
  EXPECT_EQ(SplitLines("\n"), Lines{""});
  EXPECT_EQ(SplitLines("a\r\nb\nc"), (Lines{"a", "b", "c"}));
  EXPECT_EQ(SplitLines("a\n\r\nb\r\n"), (Lines{"a", "", "b"}));
  EXPECT_EQ(SplitLines("a\rb\r"), Lines{"a\rb"});
}

}  // namespace
}  // namespace lw

// The exclusion words: their file as Windows programs save it, and the matcher that finds any of
// them in a suggestion.
#include <gtest/gtest.h>

#include <random>

#include "app/harvest/exclusion_list.h"
#include "app/harvest/exclusion_matcher.h"
#include "app/harvest/harvest_rules.h"
#include "base/codepage.h"

namespace lw {
namespace {

// What the matcher must answer: some word, folded, is a part of the folded text.
bool Naive(const std::vector<std::string>& words, std::string text) {
  // Each byte is folded on its own, so the bytes of a multi-byte UTF-8 character pass through
  // FoldAscii one at a time; the cases expect only ASCII letters to change.
  auto fold = [](std::string s) {
    for (char& c : s)
      c = static_cast<char>(FoldAscii(static_cast<uint8_t>(c)));
    return s;
  };
  text = fold(text);
  for (const std::string& w : words) {
    // Empty words are skipped: find("") returns 0, so one empty word would otherwise make every
    // text match, and the case list holds one and expects "" not to match.
    if (!w.empty() && text.find(fold(w)) != std::string::npos) return true;
  }
  return false;
}

TEST(ExclusionMatcher, FindsAnyWordAnywhereWithAsciiLettersFolded) {
  // "aab" and "ab" share a suffix, so "aaab" must match even though the longer word's first
  // attempt fails at its third byte.
  const std::vector<std::string> words{"二手", "批发", "Nike", "同款", "aab", "ab", ""};
  const ExclusionMatcher m(words);
  struct Case {
    const char* text;
    bool matches;
  };
  const Case cases[] = {
      {"连衣裙 二手", true}, {"二手连衣裙", true}, {"连衣裙 二", false}, {"手二", false},
      {"NIKE 球鞋", true},   {"nikE", true},       {"nik", false},       {"明星同款 裙", true},
      {"aaab", true},        {"xaxb", false},      {"", false},          {"连衣裙 网红", false},
      {"批 发", false},      {"ＮＩＫＥ", false},  // full-width letters are not folded
  };
  for (const Case& c : cases) {
    // Each case is checked against the naive search too, so the expected answers also test the
    // reference that the random test relies on.
    EXPECT_EQ(m.Matches(c.text), c.matches) << c.text;
    EXPECT_EQ(Naive(words, c.text), c.matches) << c.text;
  }
  // A default-constructed matcher is empty and matches nothing, not even a word that other lists
  // hold.
  EXPECT_FALSE(ExclusionMatcher().Matches("二手"));
  EXPECT_TRUE(ExclusionMatcher().Empty());
}

TEST(ExclusionMatcher, AgreesWithASearchForEachWordOnRandomTexts) {
  // Words and texts over a small alphabet of ASCII and Chinese characters, so that words
  // overlap, nest and share suffixes (where the failure links matter).
  const std::vector<std::string> alphabet{"a", "B", "b", "裙", "网", "红"};
  // The fixed seed makes every run draw the same words and texts, so the round reported by a
  // failure can be reproduced.
  std::mt19937 random(7);
  auto make = [&](int most) {
    std::string s;
    // The length runs from 0 to `most`: for `most` 4, random() % 5 gives 0 to 4 pieces, each of
    // one or three bytes, so empty words and texts occur too.
    const int n = static_cast<int>(random() % static_cast<unsigned>(most + 1));
    for (int i = 0; i < n; ++i)
      s += alphabet[random() % alphabet.size()];
    return s;
  };
  for (int round = 0; round < 300; ++round) {
    std::vector<std::string> words;
    const int count = 1 + static_cast<int>(random() % 8);
    for (int i = 0; i < count; ++i)
      words.push_back(make(4));
    const ExclusionMatcher m(words);
    for (int t = 0; t < 30; ++t) {
      const std::string text = make(12);
      // ASSERT stops at the first disagreement rather than reporting the rest of the 9000 checks.
      ASSERT_EQ(m.Matches(text), Naive(words, text)) << text << " in round " << round;
    }
  }
}

TEST(ExclusionFile, OneWordALineInAnyEncodingWindowsSavesWith) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> words;
    TextEncoding encoding;
  };
  // The length is given because the bytes hold NULs, where the pointer-only constructor would
  // stop; the bytes begin with the UTF-16LE byte order mark.
  const std::string utf16le("\xFF\xFE\x8C\x4E\x4B\x62\r\0\n\0#\0x\0\n\0", 16);
  // The UTF-8 case expects LF and CRLF endings, with blank lines, lines starting with "#" and
  // surrounding spaces and tabs all dropped.
  const Case cases[] = {
      {"UTF-8",
       "二手\n批发\r\n\n# a comment\n  Nike \t\n",
       {"二手", "批发", "Nike"},
       TextEncoding::kUtf8},
      {"UTF-8 with BOM", "\xEF\xBB\xBF二手\n", {"二手"}, TextEncoding::kUtf8},
      {"GBK", Utf8ToGbk("二手\r\n批发\r\n"), {"二手", "批发"}, TextEncoding::kGbk},
      {"UTF-16LE", utf16le, {"二手"}, TextEncoding::kUtf16Le},
      {"empty", "", {}, TextEncoding::kUtf8},
  };
  for (const Case& c : cases) {
    // The list starts non-empty, so the exact comparison proves the parse replaces its contents,
    // and the empty file leaves none.
    std::vector<std::string> words{"left over"};
    TextEncoding encoding = TextEncoding::kUtf8;
    std::string error;
    ASSERT_TRUE(ParseExclusionText(c.bytes, words, &encoding, &error)) << c.name << ": " << error;
    EXPECT_EQ(words, c.words) << c.name;
    EXPECT_EQ(encoding, c.encoding) << c.name;
  }
  // Not text: refused with its line.
  std::vector<std::string> words;
  std::string error;
  // The NUL on the second line is refused, and the error names that line; a null encoding pointer
  // is accepted.
  EXPECT_FALSE(ParseExclusionText(std::string("二手\n批\0发\n", 12), words, nullptr, &error));
  EXPECT_EQ(error.rfind("line 2 ", 0), 0u) << error;
  EXPECT_FALSE(ParseExclusionText("ok\n\x81\x20\n", words, nullptr, &error));
  EXPECT_EQ(error.rfind("line 2 ", 0), 0u) << error;
}

TEST(HarvestRules, RecordOnlyWhatIsOnAndReadDedupeNames) {
  HarvestRules rules;
  // Default rules record nothing.
  EXPECT_TRUE(rules.Record().empty());
  rules.exclude = {"二手", "批发"};
  rules.max_depth = 2;
  rules.dedupe = Dedupe::kFile;
  const auto record = rules.Record();
  // Only the three rules set are recorded, in this order.
  ASSERT_EQ(record.size(), 3u);
  EXPECT_EQ(record[0].first, "exclude");
  // The word list is recorded as a count and a crc, not as its words.
  EXPECT_EQ(record[0].second.rfind("2 words, crc ", 0), 0u);
  EXPECT_EQ(DescribeRules(record), "exclude (2 words), max_depth 2, dedupe file");
  // Another list of words is another record.
  HarvestRules other = rules;
  other.exclude = {"二手", "批发价"};
  EXPECT_NE(other.Record(), record);
  EXPECT_EQ(ParseDedupe("harvest"), Dedupe::kHarvest);
  EXPECT_EQ(ParseDedupe("seed"), Dedupe::kSeed);
  // Dedupe names are matched case-sensitively.
  EXPECT_FALSE(ParseDedupe("Seed").has_value());
}

}  // namespace
}  // namespace lw

// The output file's formats byte for byte: a table of records, the quoting cases included, the
// CSV's byte-order mark and header, and the count of words GBK cannot hold.
#include "app/output/output_format.h"

#include <gtest/gtest.h>

#include "app/harvest/suggestion_query.h"
#include "base/codepage.h"

namespace lw {
namespace {

TEST(OutputFormat, NamesAreGbkUtf8AndCsv) {
  for (const OutputFormat f : {OutputFormat::kGbk, OutputFormat::kUtf8, OutputFormat::kCsv})
    EXPECT_EQ(ParseOutputFormat(OutputFormatName(f)), f);
  EXPECT_EQ(OutputFormatName(OutputFormat::kUtf8), "utf8");
  for (const char* wrong : {"", "GBK", "utf-8", "json", "csv "})
    EXPECT_FALSE(ParseOutputFormat(wrong).has_value()) << wrong;
}

TEST(OutputFormat, PreambleIsTheCsvBomAndHeaderOnly) {
  EXPECT_EQ(OutputPreamble(OutputFormat::kGbk), "");
  EXPECT_EQ(OutputPreamble(OutputFormat::kUtf8), "");
  EXPECT_EQ(OutputPreamble(OutputFormat::kCsv), "\xEF\xBB\xBFID,word,seed,depth\r\n");
}

TEST(OutputFormat, RecordsByteForByte) {
  struct Case {
    OutputFormat format;
    const char* word;  // UTF-8
    const char* seed;  // UTF-8
    int depth;
    std::string expected;
    bool replaced = false;
  };
  using enum OutputFormat;
  const std::string dress = Utf8ToGbk("连衣裙 女");
  const Case cases[] = {
      {kGbk, "连衣裙 女", "连衣裙", 1, dress + "\r\n"},
      {kUtf8, "连衣裙 女", "连衣裙", 1, "连衣裙 女\n"},
      {kCsv, "连衣裙 女", "连衣裙", 1, "7,连衣裙 女,连衣裙,1\r\n"},
      // A character GBK cannot hold: "?" in GBK, and counted; kept in UTF-8 and CSV.
      {kGbk, "裙 😀", "裙", 2, Utf8ToGbk("裙 ") + "?\r\n", true},
      {kUtf8, "裙 😀", "裙", 2, "裙 😀\n"},
      {kCsv, "裙 😀", "裙", 2, "7,裙 😀,裙,2\r\n"},
      // GBK holds the euro sign and the ideographic space.
      {kGbk, "€　x", "x", 1, "\x80\xA1\xA1x\r\n"},
      // Quoting: a quote doubled, a comma, a CR and an LF inside quotes; the seed too.
      {kCsv, "say \"hi\"", "s", 3, "7,\"say \"\"hi\"\"\",s,3\r\n"},
      {kCsv, "a,b", "a,", 1, "7,\"a,b\",\"a,\",1\r\n"},
      {kCsv, "a\rb", "a", 1, "7,\"a\rb\",a,1\r\n"},
      {kCsv, "a\nb", "a", 1, "7,\"a\nb\",a,1\r\n"},
      {kCsv, "\"", "x", 1, "7,\"\"\"\",x,1\r\n"},
      {kCsv, " spaced ", "x", 1, "7, spaced ,x,1\r\n"},
      {kCsv, "", "x", 1, "7,,x,1\r\n"},
  };
  for (const Case& c : cases) {
    const std::string gbk = Utf8ToGbk(c.word);
    bool replaced = !c.replaced;
    const std::string bytes = FormatRecord(
        c.format,
        {.id = 7, .word_gbk = gbk, .word_utf8 = c.word, .seed_utf8 = c.seed, .depth = c.depth},
        &replaced);
    const std::string what = std::string(OutputFormatName(c.format)) + " " + c.word;
    EXPECT_EQ(bytes, c.expected) << what;
    EXPECT_EQ(replaced, c.replaced) << what;
  }
}

TEST(OutputFormat, CsvFieldsQuoteOnlyWhatNeedsIt) {
  EXPECT_EQ(CsvField("plain 词"), "plain 词");
  EXPECT_EQ(CsvField("x\"y"), "\"x\"\"y\"");
  EXPECT_EQ(CsvField("\r\n"), "\"\r\n\"");
}

// The UTF-8 forms of a reply's suggestions, found by their GBK forms as the parse of the GBK
// reply gives them.
TEST(OutputFormat, Utf8FormsOfAReplyByTheirGbkForms) {
  const std::string reply = R"({"x":["old"],"list":["裙 😀","红裙","裙 😀","a,b",""]})";
  const std::unordered_map<std::string, std::string> forms = Utf8SuggestionForms(reply);
  RegexObject parser;
  const std::vector<std::string> gbk = ParseSuggestions(Utf8ToGbk(reply), parser);
  ASSERT_EQ(gbk.size(), 5u);
  for (const std::string& word : gbk)
    ASSERT_TRUE(forms.count(word)) << GbkToUtf8Text(word);
  EXPECT_EQ(forms.at(Utf8ToGbk("裙 ?")), "裙 😀");
  EXPECT_EQ(forms.at(Utf8ToGbk("红裙")), "红裙");
  EXPECT_EQ(forms.size(), 4u);
  EXPECT_FALSE(forms.count("old"));
  EXPECT_TRUE(Utf8SuggestionForms("no list").empty());
}

}  // namespace
}  // namespace lw

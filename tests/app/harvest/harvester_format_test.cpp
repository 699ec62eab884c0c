// The harvest writing its output file in each format, byte for byte: the words as the service
// sent them (UTF-8, a character GBK cannot hold among them), their seed and depth, and the
// words GBK output had to write with "?" counted.
#include <gtest/gtest.h>
#include <unistd.h>

#include "app/harvest/harvester.h"
#include "base/codepage.h"
#include "tests/app/harvest/harvest_fakes.h"

namespace lw {
namespace {

using namespace test;

class HarvesterFormatTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("lw_format_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // One whole harvest of the seed "裙" in `format`: the service answers in UTF-8, the fetch
  // gives the reply in GBK and as it came. What the file holds afterwards.
  std::string Harvest(OutputFormat format, HarvestCounts* counts = nullptr) {
    const std::map<std::string, std::string> replies = {
        {"裙", R"({"list":["裙 😀","裙,长","红裙","长袖"]})"},
        {"红裙", R"({"list":["红裙子","裙 😀"]})"},
    };
    FakeFetch fetch({});
    fetch.SetHook([&](const std::string& word, std::stop_token) {
      const auto it = replies.find(GbkToUtf8Text(word));
      SuggestionReply reply(it == replies.end() ? std::string() : Utf8ToGbk(it->second));
      if (it != replies.end()) reply.utf8 = it->second;
      return reply;
    });
    HarvestSettings s;
    s.endpoint = kEndpoint;
    s.output_file = dir_ / ("out." + std::string(OutputFormatName(format)));
    s.output_format = format;
    s.backoff.pause = std::chrono::milliseconds(0);
    FakeView view;
    view.SetKeywordText(Utf8ToGbk("裙"));
    {
      Harvester harvester(view, fetch.Function(), s);
      harvester.StartHarvest();
      harvester.WaitForWorker();
      if (counts) *counts = harvester.Report().counts;
    }
    // The list shows the GBK forms whatever the format.
    Strings listed;
    for (const auto& row : view.Rows())
      listed.push_back(GbkToUtf8Text(row[1]));
    EXPECT_EQ(listed, (Strings{"裙 ?", "裙,长", "红裙", "红裙子"}));
    return FileBytes(s.output_file);
  }

  std::filesystem::path dir_;
};

TEST_F(HarvesterFormatTest, EachFormatByteForByte) {
  struct Case {
    OutputFormat format;
    std::string expected;
    int replaced;
  };
  const Case cases[] = {
      {OutputFormat::kGbk, Utf8ToGbk("裙 ?\r\n裙,长\r\n红裙\r\n红裙子\r\n"), 1},
      {OutputFormat::kUtf8, "裙 😀\n裙,长\n红裙\n红裙子\n", 0},
      {OutputFormat::kCsv,
       "\xEF\xBB\xBFID,word,seed,depth\r\n1,裙 😀,裙,1\r\n2,\"裙,长\",裙,1\r\n3,红裙,裙,1\r\n"
       "4,红裙子,裙,2\r\n",
       0},
  };
  for (const Case& c : cases) {
    HarvestCounts counts;
    EXPECT_EQ(Harvest(c.format, &counts), c.expected) << OutputFormatName(c.format);
    EXPECT_EQ(counts.replaced, c.replaced) << OutputFormatName(c.format);
    EXPECT_EQ(counts.words, 4);
  }
}

TEST_F(HarvesterFormatTest, TheCsvHeaderComesOnceAtTheTopOfAnEmptyFile) {
  Harvest(OutputFormat::kCsv);
  const std::string second = Harvest(OutputFormat::kCsv);
  const std::string once = "1,裙 😀,裙,1\r\n2,\"裙,长\",裙,1\r\n3,红裙,裙,1\r\n4,红裙子,裙,2\r\n";
  EXPECT_EQ(second, "\xEF\xBB\xBFID,word,seed,depth\r\n" + once + once);
}

}  // namespace
}  // namespace lw

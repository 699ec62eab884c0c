// The state file's format: what is written reads back, a save cut off at its end is dropped,
// and anything else that does not read is refused with a reason. Reading the output file back.
#include "app/harvest/harvest_state.h"

#include <gtest/gtest.h>

#include "app/harvest/harvest_state_file.h"
#include "app/output/output_readback.h"
#include "base/codepage.h"
#include "tests/support/test_support.h"

namespace lw {
namespace {

using Strings = std::vector<std::string>;

SavedHarvest Sample() {
  SavedHarvest s;
  // Seeds and words may hold any byte but NUL: GBK, spaces, commas, colons, a CR.
  s.seeds = {Utf8ToGbk("连衣裙"), "Red Dress", "", "a,b:c\r"};
  s.base_offset = 17;
  s.seed = 2;
  s.seed_first_row = 6;
  s.seed_offset = 60;
  s.words = {"reddress 1", Utf8ToGbk("红 裙"), "12:3,"};
  s.depths = {1, 1, 2};
  s.cursor = 2;
  s.next_row = 9;
  s.output_length = 99;
  return s;
}

void ExpectSame(const SavedHarvest& a, const SavedHarvest& b) {
  EXPECT_EQ(a.format, b.format);
  EXPECT_EQ(a.seeds, b.seeds);
  EXPECT_EQ(a.base_offset, b.base_offset);
  EXPECT_EQ(a.seed, b.seed);
  EXPECT_EQ(a.seed_first_row, b.seed_first_row);
  EXPECT_EQ(a.seed_offset, b.seed_offset);
  EXPECT_EQ(a.words, b.words);
  EXPECT_EQ(a.depths, b.depths);
  EXPECT_EQ(a.cursor, b.cursor);
  EXPECT_EQ(a.next_row, b.next_row);
  EXPECT_EQ(a.output_length, b.output_length);
}

TEST(HarvestState, AWholeFileReadsBack) {
  const SavedHarvest s = Sample();
  const std::string file = WholeStateFile(s);
  EXPECT_EQ(file.rfind("lw-harvest-state 1\n", 0), 0u);
  SavedHarvest read;
  std::string error;
  bool torn = true;
  ASSERT_TRUE(ParseHarvestState(file, read, &error, &torn)) << error;
  EXPECT_FALSE(torn);
  ExpectSame(read, s);
}

// The file as the harvest grows it: written whole as the seed begins, then a save of two
// words, then one of a word more and a later point.
std::string Journal(SavedHarvest& last) {
  SavedHarvest s = Sample();
  s.words.clear();
  s.depths.clear();
  s.cursor = 0;
  s.next_row = s.seed_first_row;
  s.output_length = s.seed_offset;
  std::string file = WholeStateFile(s);
  const SavedHarvest full = Sample();
  file += WordsRecord(full.words, full.depths, 0, 2);
  file += CheckpointRecord(1, 2, 8, 80);
  file += WordsRecord(full.words, full.depths, 2, 3);
  file += CheckpointRecord(2, 3, 9, 99);
  last = full;
  return file;
}

TEST(HarvestState, ThePointOfTheLastSaveCounts) {
  SavedHarvest expected;
  const std::string file = Journal(expected);
  SavedHarvest read;
  std::string error;
  ASSERT_TRUE(ParseHarvestState(file, read, &error)) << error;
  ExpectSame(read, expected);
}

TEST(HarvestState, ASaveCutOffAtAnyByteLeavesThePointBeforeIt) {
  SavedHarvest last;
  const std::string file = Journal(last);
  // Where the last save (its words and its point) begins.
  const size_t last_save = file.rfind("\nW ") + 1;
  const size_t last_point = file.rfind("\nC ") + 1;
  for (size_t cut = last_save; cut < file.size(); ++cut) {
    SCOPED_TRACE(cut);
    SavedHarvest read;
    std::string error;
    bool torn = false;
    ASSERT_TRUE(ParseHarvestState(file.substr(0, cut), read, &error, &torn)) << error;
    // Cut between records, nothing is torn: the words alone, without their point, are dropped.
    EXPECT_EQ(torn, cut != last_save && cut != last_point);
    // The point before: two words, cursor 1.
    EXPECT_EQ(read.words, Strings(last.words.begin(), last.words.begin() + 2));
    EXPECT_EQ(read.cursor, 1u);
    EXPECT_EQ(read.next_row, 8);
    EXPECT_EQ(read.output_length, 80u);
  }
}

TEST(HarvestState, FilesThatCannotBeUsedAreRefusedWithTheReason) {
  SavedHarvest any;
  const std::string good = Journal(any);
  const size_t second_record = good.find("\nS ") + 1;
  std::string flipped = good;
  flipped[second_record + 20] ^= 0x01;  // a payload byte of the seed record: its checksum fails
  std::string bad_frame = good;
  bad_frame[second_record + 2] = 'x';  // the seed record's length
  std::string unknown = good;
  unknown[second_record] = 'Z';
  // A saved point that claims more words than were saved, with a correct checksum.
  std::string overclaim = good + CheckpointRecord(3, 7, 13, 120);
  std::string backwards = good + CheckpointRecord(1, 3, 9, 99);
  std::string second_harvest = good + HarvestRecord("gbk-crlf", Sample().seeds, 0);
  std::string seed_out_of_range =
      good.substr(0, second_record) + SeedRecord(9, 1, 17) + CheckpointRecord(0, 0, 1, 17);
  struct Case {
    const char* what;
    std::string bytes;
    const char* reason;
  };
  const Case cases[] = {
      {"empty", "", "not a harvest state file"},
      {"another program's", "[settings]\nkey=value\n", "not a harvest state file"},
      {"binary", std::string("\x89PNG\r\n\x1a\n\0\0", 10), "not a harvest state file"},
      {"another version", "lw-harvest-state 2\n" + good.substr(good.find('\n') + 1),
       "another version"},
      {"only its version line", "lw-harvest-state 1\n", "no saved point"},
      {"cut inside its first record", good.substr(0, 40), "no saved point"},
      {"a flipped byte", flipped, "checksum"},
      {"a broken frame", bad_frame, "damaged"},
      {"an unknown record", unknown, "unknown record"},
      {"a point past its words", overclaim, "does not agree"},
      {"a point going back", backwards, "does not agree"},
      {"a second harvest record", second_harvest, "second harvest record"},
      {"a seed that is not in the list", seed_out_of_range, "out of order"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SavedHarvest read;
    std::string error;
    EXPECT_FALSE(ParseHarvestState(c.bytes, read, &error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

TEST(HarvestStateFile, RewrittenThenGrownReadsBackAndIsRemoved) {
  test::TempDir dir;
  HarvestStateFile file(HarvestStateFile::ForOutput(dir / "words.txt"));
  EXPECT_EQ(file.Path(), dir / "words.txt.resume");
  SavedHarvest read;
  std::string error;
  EXPECT_EQ(file.Load(read, &error), HarvestStateFile::Read::kNone);

  SavedHarvest s = Sample();
  ASSERT_TRUE(file.Rewrite(s, &error)) << error;
  EXPECT_EQ(file.WrittenWords(), 3u);
  EXPECT_FALSE(std::filesystem::exists(file.Path().string() + ".tmp"));
  ASSERT_TRUE(file.Append({"more"}, {3}, {3, 4, 10, 105}, &error)) << error;
  EXPECT_EQ(file.WrittenWords(), 4u);
  ASSERT_EQ(file.Load(read, &error), HarvestStateFile::Read::kRead) << error;
  s.words.push_back("more");
  s.depths.push_back(3);
  s.cursor = 3;
  s.next_row = 10;
  s.output_length = 105;
  ExpectSame(read, s);

  test::WriteFile(file.Path(), "garbage");
  EXPECT_EQ(file.Load(read, &error), HarvestStateFile::Read::kBad);
  file.SetAside();
  EXPECT_EQ(test::ReadFile(file.Path().string() + ".bad"), "garbage");
  EXPECT_FALSE(std::filesystem::exists(file.Path()));
  ASSERT_TRUE(file.Rewrite(s, &error));
  EXPECT_TRUE(file.Remove());
  EXPECT_FALSE(std::filesystem::exists(file.Path()));
}

TEST(OutputReadback, CompleteLinesFromAnOffsetAndWhereTheyEnd) {
  test::TempDir dir;
  const auto path = dir / "words.txt";
  // Bytes before the harvest, two words (one ending in a CR of its own), half a line.
  test::WriteFile(path, "old\r\nx" + std::string("a b\r\n") + "c\r\r\n" + "half");
  OutputLines lines;
  std::string error;
  ASSERT_TRUE(ReadOutputLines(path, 5, lines, &error)) << error;
  EXPECT_EQ(lines.words, (Strings{"xa b", "c\r"}));
  EXPECT_EQ(lines.end, 15u);
  EXPECT_EQ(lines.size, 19u);

  ASSERT_TRUE(ReadOutputLines(path, 19, lines, &error));
  EXPECT_TRUE(lines.words.empty());
  EXPECT_EQ(lines.end, 19u);

  EXPECT_FALSE(ReadOutputLines(path, 20, lines, &error));
  EXPECT_NE(error.find("shorter"), std::string::npos);
  test::WriteFile(path, "a\nb\r\n");
  EXPECT_FALSE(ReadOutputLines(path, 0, lines, &error));
  EXPECT_NE(error.find("CR LF"), std::string::npos);
  EXPECT_FALSE(ReadOutputLines(dir / "missing.txt", 0, lines, &error));
}

}  // namespace
}  // namespace lw

// The state file's format: what is written reads back, a save cut off at its end or followed by
// what a power cut leaves is dropped, an older version still reads, and what cannot be taken
// up is refused with a reason. Reading the output file back.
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
  EXPECT_EQ(a.rules, b.rules);
  EXPECT_EQ(a.unwritten, b.unwritten);
  EXPECT_EQ(a.finished, b.finished);
}

TEST(HarvestState, AWholeFileReadsBack) {
  const SavedHarvest s = Sample();
  const std::string file = WholeStateFile(s);
  EXPECT_EQ(file.rfind("lw-harvest-state 2\n", 0), 0u);
  SavedHarvest read;
  std::string error;
  bool torn = true;
  ASSERT_TRUE(ParseHarvestState(file, read, &error, &torn)) << error;
  EXPECT_FALSE(torn);
  ExpectSame(read, s);
  // A file of the version before reads the same: a harvest saved before an upgrade goes on.
  const std::string version1 = "lw-harvest-state 1\n" + file.substr(file.find('\n') + 1);
  ASSERT_TRUE(ParseHarvestState(version1, read, &error)) << error;
  ExpectSame(read, s);
}

TEST(HarvestState, RulesWordsNotWrittenAndTheEndReadBack) {
  SavedHarvest s = Sample();
  s.rules = {{"exclude", Utf8ToGbk("二手")}, {"max_depth", "3"}};
  s.unwritten = {false, true, false};  // the second word was taken, not written
  s.next_row = 8;
  s.finished = true;
  const std::string file = WholeStateFile(s);
  EXPECT_NE(file.find("\nX "), std::string::npos);
  SavedHarvest read;
  std::string error;
  ASSERT_TRUE(ParseHarvestState(file, read, &error)) << error;
  ExpectSame(read, s);
  EXPECT_EQ(read.WrittenWords(), 2u);
  // Every word written: the point must count all three rows.
  s.unwritten.clear();
  EXPECT_FALSE(
      ParseHarvestState(WholeStateFile(s).replace(file.find("\nX ") + 1, 1, "W"), read, &error));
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

TEST(HarvestState, WhatAPowerCutLeavesAfterTheLastGoodRecordIsDropped) {
  SavedHarvest last;
  const std::string file = Journal(last);
  const size_t last_save = file.rfind("\nW ") + 1;
  std::string flipped = file;
  flipped[flipped.size() - 3] ^= 0x20;  // a byte of the last point: its checksum fails
  std::string old_block = file.substr(0, last_save) + std::string(4096, 'q');
  const std::string tails[] = {
      file + std::string(512, '\0'),                           // zeros after the end
      file.substr(0, last_save) + std::string(40, '\0'),       // the last save zeroed
      flipped,                                                 // the last save garbled
      old_block,                                               // an old block of the disk
      file.substr(0, last_save) + "W 99999999999 00000000\n",  // a frame that claims too much
  };
  for (size_t i = 0; i < std::size(tails); ++i) {
    SCOPED_TRACE(i);
    SavedHarvest read;
    std::string error;
    bool torn = false;
    const bool whole = i == 0;
    ASSERT_TRUE(ParseHarvestState(tails[i], read, &error, &torn)) << error;
    EXPECT_TRUE(torn);
    EXPECT_EQ(read.cursor, whole ? 2u : 1u);
    EXPECT_EQ(read.output_length, whole ? 99u : 80u);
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
  unknown[second_record] = 'Z';  // its checksum holds: a kind of a newer version
  // A saved point that claims more words than were saved, with a correct checksum.
  std::string overclaim = good + CheckpointRecord(3, 7, 13, 120);
  std::string backwards = good + CheckpointRecord(1, 3, 9, 99);
  std::string second_harvest = good + HarvestRecord("gbk-crlf", Sample().seeds, 0);
  // A word twice in one seed (a seen set holds each once), or the seed itself as its word.
  std::string twice =
      good + WordsRecord(Sample().words, Sample().depths, 0, 1) + CheckpointRecord(2, 4, 10, 120);
  std::string the_seed = good.substr(0, good.find("\nW ") + 1) +
                         WordsRecord(Strings{"reddress"}, std::vector<int>{1}, 0, 1) +
                         CheckpointRecord(1, 1, 7, 70);
  std::string seed_out_of_range =
      good.substr(0, second_record) + SeedRecord(9, 1, 17) + CheckpointRecord(0, 0, 1, 17);
  struct Case {
    const char* what;
    std::string bytes;
    const char* reason;
    StateTrouble trouble;
  };
  const Case cases[] = {
      {"empty", "", "no saved point", StateTrouble::kNoPoint},
      {"another program's", "[settings]\nkey=value\n", "not a harvest state file",
       StateTrouble::kNotOurs},
      {"binary", std::string("\x89PNG\r\n\x1a\n\0\0", 10), "not a harvest state file",
       StateTrouble::kNotOurs},
      {"a newer version", "lw-harvest-state 3\n" + good.substr(good.find('\n') + 1),
       "newer version", StateTrouble::kNewer},
      {"a version never made", "lw-harvest-state 0\n" + good.substr(good.find('\n') + 1),
       "another version", StateTrouble::kNotOurs},
      {"only its version line", "lw-harvest-state 2\n", "no saved point", StateTrouble::kNoPoint},
      {"cut inside its first record", good.substr(0, 40), "no saved point", StateTrouble::kNoPoint},
      {"cut inside its version line", good.substr(0, 9), "no saved point", StateTrouble::kNoPoint},
      // Damage before the first point leaves no point to go on from.
      {"a flipped byte", flipped, "no saved point", StateTrouble::kNoPoint},
      {"a broken frame", bad_frame, "no saved point", StateTrouble::kNoPoint},
      {"an unknown record", unknown, "newer version", StateTrouble::kNewer},
      {"a point past its words", overclaim, "does not agree", StateTrouble::kDamaged},
      {"a point going back", backwards, "does not agree", StateTrouble::kDamaged},
      {"a second harvest record", second_harvest, "second harvest record", StateTrouble::kDamaged},
      {"a seed that is not in the list", seed_out_of_range, "out of order", StateTrouble::kDamaged},
      {"a word twice", twice, "already has", StateTrouble::kDamaged},
      {"the seed as its own word", the_seed, "already has", StateTrouble::kDamaged},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SavedHarvest read;
    std::string error;
    StateTrouble trouble = StateTrouble::kNone;
    EXPECT_FALSE(ParseHarvestState(c.bytes, read, &error, nullptr, &trouble));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_EQ(trouble, c.trouble);
  }
}

TEST(HarvestStateFile, RewrittenThenGrownReadsBackAndIsRemoved) {
  test::TempDir dir;
  HarvestStateFile file(SystemFileOps(), HarvestStateFile::ForOutput(dir / "words.txt"));
  EXPECT_EQ(file.Path(), dir / "words.txt.resume");
  SavedHarvest read;
  std::string error;
  EXPECT_EQ(file.Load(read, &error), HarvestStateFile::Read::kNone);

  SavedHarvest s = Sample();
  FileError why;
  ASSERT_TRUE(file.Rewrite(s, &why)) << why.text;
  EXPECT_EQ(file.WrittenWords(), 3u);
  EXPECT_FALSE(std::filesystem::exists(file.Path().string() + ".tmp"));
  ASSERT_TRUE(file.Append({"more"}, {3}, {}, {3, 4, 10, 105}, &why)) << why.text;
  EXPECT_EQ(file.WrittenWords(), 4u);
  ASSERT_EQ(file.Load(read, &error), HarvestStateFile::Read::kRead) << error;
  s.words.push_back("more");
  s.depths.push_back(3);
  s.cursor = 3;
  s.next_row = 10;
  s.output_length = 105;
  ExpectSame(read, s);

  // Set aside under the first free name.
  for (const char* name : {".bad", ".bad2"}) {
    test::WriteFile(file.Path(), "garbage");
    EXPECT_EQ(file.Load(read, &error), HarvestStateFile::Read::kBad);
    EXPECT_EQ(file.SetAside(".bad"), file.Path().string() + name);
    EXPECT_EQ(test::ReadFile(file.Path().string() + name), "garbage");
    EXPECT_FALSE(std::filesystem::exists(file.Path()));
  }
  ASSERT_TRUE(file.Rewrite(s, &why));
  ASSERT_TRUE(file.MarkFinished(&why));
  ASSERT_EQ(file.Load(read, &error), HarvestStateFile::Read::kRead) << error;
  EXPECT_TRUE(read.finished);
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
  FileOps& files = SystemFileOps();
  ASSERT_TRUE(ReadOutputLines(files, path, 5, lines, &error)) << error;
  EXPECT_EQ(lines.words, (Strings{"xa b", "c\r"}));
  EXPECT_EQ(lines.end, 15u);
  EXPECT_EQ(lines.size, 19u);

  ASSERT_TRUE(ReadOutputLines(files, path, 19, lines, &error));
  EXPECT_TRUE(lines.words.empty());
  EXPECT_EQ(lines.end, 19u);

  EXPECT_FALSE(ReadOutputLines(files, path, 20, lines, &error));
  EXPECT_NE(error.find("shorter"), std::string::npos);
  test::WriteFile(path, "a\nb\r\n");
  EXPECT_FALSE(ReadOutputLines(files, path, 0, lines, &error));
  EXPECT_NE(error.find("CR LF"), std::string::npos);
  EXPECT_FALSE(ReadOutputLines(files, dir / "missing.txt", 0, lines, &error));
  // Past the trusted point a record that does not read ends the records instead.
  test::WriteFile(path, std::string("a\r\nb\r\n\0\0\nc\r\n", 11));
  ASSERT_TRUE(ReadOutputLines(files, path, 0, lines, &error, OutputFormat::kGbk, 3)) << error;
  EXPECT_EQ(lines.words, (Strings{"a", "b"}));
  EXPECT_TRUE(lines.unreadable_tail);
  EXPECT_EQ(lines.end, 6u);
  // Zeros that run into a CSV record's number end the records too, though its word reads.
  const std::string csv = OutputPreamble(OutputFormat::kCsv) + "1,a,s,1\r\n";
  test::WriteFile(path, csv + std::string("\0\0", 2) + "5,w,s,2\r\n");
  ASSERT_TRUE(ReadOutputLines(files, path, 0, lines, &error, OutputFormat::kCsv, csv.size()))
      << error;
  EXPECT_EQ(lines.words, Strings{"a"});
  EXPECT_TRUE(lines.unreadable_tail);
  EXPECT_EQ(lines.end, csv.size());
}

TEST(OutputReadback, ALargeFileReadsInPartsAsOneWhole) {
  // Records across the parts' edges, in every format, read as the whole bytes parse.
  test::TempDir dir;
  const auto path = dir / "words.txt";
  for (const OutputFormat format : {OutputFormat::kGbk, OutputFormat::kUtf8, OutputFormat::kCsv}) {
    SCOPED_TRACE(OutputFormatName(format));
    std::string bytes;
    Strings words;
    for (int i = 1; bytes.size() < 3 * 1024 * 1024; ++i) {
      words.push_back("word " + std::to_string(i) + std::string(static_cast<size_t>(i % 97), 'x'));
      bytes += FormatRecord(format, {.id = i,
                                     .word_gbk = words.back(),
                                     .word_utf8 = words.back(),
                                     .seed_utf8 = "seed,\"q\"",
                                     .depth = 1});
      if (i == 1) bytes = OutputPreamble(format) + bytes;
    }
    test::WriteFile(path, bytes + "half");
    OutputLines lines;
    std::string error;
    ASSERT_TRUE(ReadOutputLines(SystemFileOps(), path, 0, lines, &error, format)) << error;
    EXPECT_EQ(lines.words, words);
    EXPECT_EQ(lines.end, bytes.size());
    EXPECT_EQ(lines.size, bytes.size() + 4);
  }
}

TEST(OutputReadback, TheFormatOfAFileIsGuessedFromItsFirstBytes) {
  EXPECT_EQ(GuessOutputFormat(OutputPreamble(OutputFormat::kCsv) + "1,a,b,1\r\n"),
            OutputFormat::kCsv);
  EXPECT_EQ(GuessOutputFormat("\xBA\xEC\r\nx\n"), OutputFormat::kGbk);
  EXPECT_EQ(GuessOutputFormat("red\nx\r\n"), OutputFormat::kUtf8);
  EXPECT_EQ(GuessOutputFormat("half a line"), std::nullopt);
}

}  // namespace
}  // namespace lw

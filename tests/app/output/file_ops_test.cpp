/*
 * Exercises the system FileOps on real files in a fresh temporary folder for each test: appends
 * with and without creation, size, read, truncate, remove, replace, locks, and the durable helpers
 * ReplaceFileDurably and AppendDurably. The fixture makes the folder in SetUp and removes it with
 * everything inside in TearDown, so no test sees another's files. Failures are checked through
 * FileError's text and its held flag.
 */
#include "app/output/file_ops.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <thread>

#include "app/output/durable_file.h"

namespace lw {
namespace {

// Binary mode keeps CR bytes and GBK bytes exactly as written.
std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class FileOpsTest : public ::testing::Test {
 protected:
  void SetUp() override { std::filesystem::create_directories(dir_); }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  bool AppendLine(const std::filesystem::path& path, const std::string& word) {
    // Always creates the file and never adds a preamble; the CRLF matches how the output lines
    // end.
    return files_.Append(path, word + "\r\n", true, {}, nullptr);
  }

  FileOps& files_ = SystemFileOps();
  // The process id and the running test's name make the folder unique to each test and each
  // concurrent run.
  std::filesystem::path dir_ = std::filesystem::temp_directory_path() /
                               ("lw_ops_" + std::to_string(::getpid()) + "_" +
                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::filesystem::path path_ = dir_ / "out.txt";
};

TEST_F(FileOpsTest, AppendsWithoutTruncatingAndCreatesOnlyWhenAsked) {
  // With create false a missing file fails and is not made.
  EXPECT_FALSE(files_.Append(path_, "a", false, {}, nullptr));
  EXPECT_EQ(files_.Kind(path_), FileKind::kMissing);
  // The preamble goes only into an empty file.
  EXPECT_TRUE(files_.Append(path_, "a\r\n", true, "HEAD\r\n", nullptr));
  EXPECT_TRUE(files_.Append(path_, "\xBA\xEC\r\n", false, "HEAD\r\n", nullptr));
  EXPECT_EQ(ReadAll(path_), "HEAD\r\na\r\n\xBA\xEC\r\n");
  EXPECT_EQ(files_.Kind(path_), FileKind::kRegular);
  EXPECT_EQ(files_.Kind(dir_), FileKind::kOther);
  uint64_t size = 0;
  EXPECT_TRUE(files_.Size(path_, size, nullptr));
  // 13 is the 6-byte preamble, 3 bytes for "a\r\n" and 4 for the two GBK bytes with their CRLF.
  EXPECT_EQ(size, 13u);
  std::string part;
  // Offset 6 skips the preamble; a count of 100 past the end yields only what remains.
  EXPECT_TRUE(files_.Read(path_, 6, 100, part, nullptr));
  EXPECT_EQ(part, "a\r\n\xBA\xEC\r\n");
  // Length 9 keeps the preamble and the first line only.
  EXPECT_TRUE(files_.Truncate(path_, 9, nullptr));
  EXPECT_EQ(ReadAll(path_), "HEAD\r\na\r\n");
}

TEST_F(FileOpsTest, FailuresSayWhatAndWhere) {
  FileError error;
  // A folder cannot be appended to; the text names it, and held stays false since no lock is
  // involved.
  EXPECT_FALSE(files_.Append(dir_, "a", true, {}, &error));
  EXPECT_NE(error.text.find(dir_.filename().string()), std::string::npos) << error.text;
  EXPECT_FALSE(error.held);
  // Cleared so the second failure's text is checked on its own.
  error = {};
  EXPECT_FALSE(files_.Append(dir_ / "no" / "x.txt", "a", true, {}, &error));
  EXPECT_NE(error.text.find("x.txt"), std::string::npos) << error.text;
  // Removing what is not there is no failure; replacing from it is.
  EXPECT_TRUE(files_.Remove(dir_ / "gone", nullptr));
  EXPECT_FALSE(files_.Replace(dir_ / "gone", path_, nullptr));
}

TEST_F(FileOpsTest, AFileReplacedDurablyHoldsTheNewBytesAndNoTemporaryFile) {
  ASSERT_TRUE(ReplaceFileDurably(files_, path_, "one", nullptr));
  ASSERT_TRUE(ReplaceFileDurably(files_, path_, "two", nullptr));
  EXPECT_EQ(ReadAll(path_), "two");
  EXPECT_EQ(files_.Kind(TemporaryFileFor(path_)), FileKind::kMissing);
  ASSERT_TRUE(AppendDurably(files_, path_, "+", nullptr));
  EXPECT_EQ(ReadAll(path_), "two+");
  // AppendDurably does not create a missing file.
  EXPECT_FALSE(AppendDurably(files_, dir_ / "none", "+", nullptr));
}

TEST_F(FileOpsTest, ALockKeepsASecondOneOffUntilItGoes) {
  FileError error;
  std::unique_ptr<FileLock> first = files_.Lock(path_, &error);
  ASSERT_TRUE(first) << error.text;
  EXPECT_EQ(files_.Kind(path_), FileKind::kRegular);  // created, empty
  // A second lock on the same path fails even within one process, and says so through held.
  EXPECT_FALSE(files_.Lock(path_, &error));
  EXPECT_TRUE(error.held) << error.text;
  // The locked file is still written to, through other handles.
  EXPECT_TRUE(AppendLine(path_, "a"));
  EXPECT_TRUE(files_.SyncData(path_, nullptr));
  first.reset();
  // Once the first lock is destroyed the path can be locked again.
  EXPECT_TRUE(files_.Lock(path_, nullptr));
  EXPECT_EQ(ReadAll(path_), "a\r\n");
}

TEST_F(FileOpsTest, ConcurrentWritersNeverInterleaveWithinALine) {
  // Four writers of 200 lines each make 800 lines; each line has 500 bytes of 'w', the writer's
  // digit and CRLF.
  const std::string line(500, 'w');
  std::vector<std::thread> writers;
  for (int t = 0; t < 4; ++t) {
    writers.emplace_back([&, t] {
      for (int i = 0; i < 200; ++i)
        AppendLine(path_, line + std::to_string(t));
    });
  }
  for (auto& w : writers)
    w.join();
  std::istringstream in(ReadAll(path_));
  std::string got;
  int lines = 0;
  while (std::getline(in, got)) {
    ++lines;
    ASSERT_EQ(got.size(), line.size() + 2);  // the word, its writer's digit and the CR
    ASSERT_EQ(got.substr(0, line.size()), line);
    ASSERT_EQ(got.back(), '\r');
  }
  EXPECT_EQ(lines, 800);
}

}  // namespace
}  // namespace lw

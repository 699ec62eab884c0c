// The disk the crash tests run on: what each model of power loss leaves of writes, syncs and
// renames, and its faults.
#include "tests/app/output/simulated_disk.h"

#include <gtest/gtest.h>

#include "app/output/durable_file.h"

namespace lw::test {
namespace {

TEST(SimulatedDisk, EachPowerLossKeepsWhatItShould) {
  // A synced file grown by 40 bytes, then a new file renamed into place without a folder sync.
  const std::string synced = "0123456789";
  const std::string pending(40, 'p');
  struct Case {
    PowerLoss loss;
    std::string file;  // what the first file holds afterwards
    bool renamed;      // whether the second file is there under its new name
  };
  const Case cases[] = {
      {PowerLoss::kNone, synced + pending, true},
      {PowerLoss::kUnsyncedLost, synced, false},
      {PowerLoss::kPendingPrefix, synced + std::string(20, 'p'), false},
      {PowerLoss::kPendingZeroed, synced + std::string(40, '\0'), false},
      // Pages of 16 bytes: the pending bytes run to byte 50, the last page begins at 48.
      {PowerLoss::kLaterPageKept, synced + std::string(38, '\0') + "pp", false},
      {PowerLoss::kRenameLost, synced + pending, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(PowerLossName(c.loss));
    SimulatedDisk disk;
    ASSERT_TRUE(disk.Append("d/a", synced, true, {}, nullptr));
    ASSERT_TRUE(disk.SyncData("d/a", nullptr));
    ASSERT_TRUE(disk.SyncFolder("d", nullptr));
    ASSERT_TRUE(disk.Append("d/a", pending, false, {}, nullptr));
    ASSERT_TRUE(disk.Write("d/b.tmp", "new", nullptr));
    ASSERT_TRUE(disk.SyncData("d/b.tmp", nullptr));
    ASSERT_TRUE(disk.Replace("d/b.tmp", "d/b", nullptr));
    disk.CrashAt(disk.Operations() + 1);
    EXPECT_FALSE(disk.SyncFolder("d", nullptr));  // the power goes before it
    EXPECT_TRUE(disk.Crashed());
    EXPECT_FALSE(disk.Append("d/a", "x", false, {}, nullptr));
    disk.Rebuild(c.loss);
    EXPECT_EQ(disk.Bytes("d/a"), c.file);
    EXPECT_EQ(disk.Exists("d/b"), c.renamed);
    EXPECT_EQ(disk.Bytes("d/b"), c.renamed ? "new" : "");
    EXPECT_FALSE(disk.Crashed());
  }
}

TEST(SimulatedDisk, AFileReplacedDurablyIsEitherOldOrNewAfterAnyCrash) {
  for (int n = 1; n <= 5; ++n) {
    for (const PowerLoss loss : kPowerLosses) {
      SCOPED_TRACE(std::to_string(n) + " " + PowerLossName(loss));
      SimulatedDisk disk;
      ASSERT_TRUE(ReplaceFileDurably(disk, "d/s", "old", nullptr));
      disk.Rebuild(PowerLoss::kUnsyncedLost);
      disk.CrashAt(n);
      ReplaceFileDurably(disk, "d/s", "new", nullptr);
      disk.Rebuild(loss);
      const std::string now = disk.Bytes("d/s");
      EXPECT_TRUE(now == "old" || now == "new") << now;
      if (n > 4) {
        EXPECT_EQ(now, "new");  // past the folder's sync
      }
    }
  }
}

TEST(SimulatedDisk, FaultsComeFromTheirOperationOnUntilCleared) {
  SimulatedDisk disk;
  disk.Fault(DiskFault::kShortThenFull, 2);
  EXPECT_TRUE(disk.Append("a", "1111", true, {}, nullptr));
  FileError error;
  EXPECT_FALSE(disk.Append("a", "2222", false, {}, &error));
  EXPECT_TRUE(error.full);
  EXPECT_EQ(disk.Bytes("a"), "111122");
  EXPECT_FALSE(disk.Append("a", "33", false, {}, nullptr));
  disk.ClearFaults();
  EXPECT_TRUE(disk.Append("a", "33", false, {}, nullptr));
  // Held twice, then let go.
  disk.Fault(DiskFault::kHeld, 0, 2);
  for (const bool works : {false, false, true}) {
    error = {};
    EXPECT_EQ(disk.Append("a", "4", false, {}, &error), works);
    EXPECT_EQ(error.held, !works);
  }
  // A second lock on a file waits for the first to go.
  auto first = disk.Lock("a", nullptr);
  ASSERT_TRUE(first);
  EXPECT_FALSE(disk.Lock("a", &error));
  EXPECT_TRUE(error.held);
  first.reset();
  EXPECT_TRUE(disk.Lock("a", nullptr));
}

}  // namespace
}  // namespace lw::test

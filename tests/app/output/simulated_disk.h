// A disk in memory for the tests of what survives a crash: it keeps, for each file, the bytes
// written and the bytes synced, and for the folders the names as they are and as they were at
// the last folder sync. It "loses power" before its Nth mutating operation (everything after is
// refused), or fails operations as a real disk does, and then rebuilds itself as a disk would
// come back under each model of power loss.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "app/output/file_ops.h"

namespace lw::test {

// What a disk holds after the power goes.
enum class PowerLoss {
  kNone,           // the process was killed: everything written is there (kill -9)
  kUnsyncedLost,   // data and folder entries not synced are gone
  kPendingPrefix,  // of each file's bytes not synced, the first half reached the disk
  kPendingZeroed,  // the file keeps its length, its bytes not synced read as zeros
  kLaterPageKept,  // of the pages not synced, the last reached the disk and the earlier not
  kRenameLost,     // data kept, but names changed since the last folder sync are as they were
};
inline constexpr PowerLoss kPowerLosses[] = {PowerLoss::kNone,          PowerLoss::kUnsyncedLost,
                                             PowerLoss::kPendingPrefix, PowerLoss::kPendingZeroed,
                                             PowerLoss::kLaterPageKept, PowerLoss::kRenameLost};
const char* PowerLossName(PowerLoss loss);

// The operations of the seam, for faults.
enum class DiskOp { kAppend, kWrite, kSyncData, kSyncFolder, kReplace, kRemove, kTruncate, kLock };

// A failure the disk gives, from its `at`th mutating operation of the kind on (counted over all
// kinds), `times` times (or until cleared).
enum class DiskFault {
  kWriteIo,        // an append or write fails, nothing written
  kShortThenFull,  // an append or write writes half its bytes, then the disk is full
  // A sync fails, and the bytes it was to write never reach the disk, not even with a later
  // sync (the page cache marks them clean, as Linux does).
  kSyncIo,
  kRenameFails,
  kRemoveFails,
  kHeld,  // another program holds the file (a sharing violation)
};
const char* DiskFaultName(DiskFault fault);

class SimulatedDisk : public FileOps {
 public:
  // Power goes before mutating operation `n` (from 1); 0: never.
  void CrashAt(int n);
  bool Crashed();
  void Fault(DiskFault fault, int at, int times = 1 << 30);
  void ClearFaults();
  // Every read fails (an I/O error) while set.
  void FailReads(bool fail);
  // Mutating operations so far, and output syncs so far of `path`.
  int Operations();
  int Syncs(const std::filesystem::path& path);
  // The disk as it comes back after the power went (or the process was killed), under `loss`;
  // it works again, the operation count from 0.
  void Rebuild(PowerLoss loss);
  // A file's bytes; empty when it is not there.
  std::string Bytes(const std::filesystem::path& path);
  // What a power cut now would leave of a file: its bytes as last synced, under its name as
  // at the last folder sync.
  std::string DurableBytes(const std::filesystem::path& path);
  bool Exists(const std::filesystem::path& path);
  // Every name the disk holds.
  std::vector<std::string> Names();

  FileKind Kind(const std::filesystem::path& path) override;
  bool Size(const std::filesystem::path& path, uint64_t& size, FileError* error) override;
  bool Read(const std::filesystem::path& path, uint64_t offset, size_t count, std::string& out,
            FileError* error) override;
  bool Append(const std::filesystem::path& path, std::string_view bytes, bool create,
              std::string_view preamble, FileError* error, std::stop_token stop = {}) override;
  bool Write(const std::filesystem::path& path, std::string_view bytes, FileError* error) override;
  bool SyncData(const std::filesystem::path& path, FileError* error) override;
  bool SyncFolder(const std::filesystem::path& folder, FileError* error) override;
  bool Replace(const std::filesystem::path& from, const std::filesystem::path& to,
               FileError* error) override;
  bool Remove(const std::filesystem::path& path, FileError* error) override;
  bool Truncate(const std::filesystem::path& path, uint64_t length, FileError* error) override;
  std::unique_ptr<FileLock> Lock(const std::filesystem::path& path, FileError* error) override;

 private:
  struct Inode {
    std::string data;    // as the program sees it
    std::string synced;  // as it was at its last sync
    int syncs = 0;
    // Bytes a failed sync lost: the disk holds zeros there whatever later syncs write.
    size_t lost_from = 0, lost_to = 0;
  };
  // Counts a mutating operation of kind `op` on `path`; false (with `error` set) when it must
  // not happen: the power has gone, or a fault answers it. `partial` is set for a short write.
  bool Begin(DiskOp op, const std::filesystem::path& path, FileError* error,
             bool* partial = nullptr);
  Inode* Find(const std::filesystem::path& path);
  int NewInode();

  std::mutex mutex_;
  std::vector<Inode> inodes_;
  std::map<std::string, int> names_;         // as they are
  std::map<std::string, int> synced_names_;  // as they were at the last folder sync
  std::set<std::string> locked_;
  int operations_ = 0;
  int crash_at_ = 0;
  bool crashed_ = false;
  bool fail_reads_ = false;
  bool sync_failed_ = false;  // the last operation was a sync a fault failed
  struct ActiveFault {
    DiskFault fault;
    int at;
    int times;
  };
  std::vector<ActiveFault> faults_;
  // Copies at the moment the power went.
  std::vector<Inode> crash_inodes_;
  std::map<std::string, int> crash_names_;
  std::map<std::string, int> crash_synced_names_;
};

}  // namespace lw::test

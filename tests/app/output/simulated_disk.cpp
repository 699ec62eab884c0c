/*
 * Models a disk in memory for crash tests: inodes hold written bytes and the bytes last synced,
 * while one map names them as they are and another as of the last folder sync. Most changing calls
 * pass through Begin, which counts operations, cuts the power at the chosen one by snapshotting
 * all state, and applies injected faults by operation kind. Rebuild restores that snapshot,
 * applies a PowerLoss model to each inode's unsynced bytes and picks the live or the synced names.
 * One mutex guards all state, and SimulatedLock frees its key under the same mutex.
 */
#include "tests/app/output/simulated_disk.h"

#include <algorithm>
#include <set>

namespace lw::test {
namespace {

// Keys use the normal form with forward slashes, so "a/./b" and "a/b" find the same entry.
std::string Key(const std::filesystem::path& path) {
  return path.lexically_normal().generic_string();
}

std::string FolderKey(const std::string& key) {
  return Key(FolderOf(std::filesystem::path(key)));
}

// Fills the error when one is given and always returns false, so callers can return its result
// directly.
bool Fail(FileError* error, const std::string& text, bool held = false, bool full = false) {
  if (error) *error = {text, held, full};
  return false;
}

// How many leading bytes the file's bytes share with those last synced.
size_t Common(const std::string& data, const std::string& synced) {
  // For data "abcd" and synced "abX" the shared prefix is 2.
  const auto [a, b] = std::mismatch(data.begin(), data.end(), synced.begin(), synced.end());
  return static_cast<size_t>(a - data.begin());
}

// The bytes a file holds after the power went, under `loss`.
std::string AfterLoss(const std::string& data, const std::string& synced, PowerLoss loss) {
  constexpr size_t kPage = 16;  // small pages, so that a few words span several
  const size_t common = Common(data, synced);
  std::string out = data;
  switch (loss) {
    // kRenameLost keeps every byte; its loss is in the names, which Rebuild takes from the synced
    // map.
    case PowerLoss::kNone:
    case PowerLoss::kRenameLost:
      return data;
    case PowerLoss::kUnsyncedLost:
      return synced;
    case PowerLoss::kPendingPrefix:
      // With 4 shared bytes and 10 in all, 4 + 3 = 7 bytes survive.
      return data.substr(0, common + (data.size() - common) / 2);
    case PowerLoss::kPendingZeroed:
      // The pending bytes become zeros and the length stays.
      std::fill(out.begin() + static_cast<long>(common), out.end(), '\0');
      return out;
    case PowerLoss::kLaterPageKept: {
      if (data.size() <= common) return data;
      // With 40 bytes and 5 shared, last_page is 39 / 16 * 16 = 32: bytes 5 to 31 become zeros and
      // the page from 32 keeps its bytes; with 20 bytes and 18 shared, last_page 16 is not past 18
      // and nothing changes.
      const size_t last_page = (data.size() - 1) / kPage * kPage;
      if (last_page > common) {
        std::fill(out.begin() + static_cast<long>(common),
                  out.begin() + static_cast<long>(last_page), '\0');
      }
      return out;
    }
  }
  return data;
}

// Holds references to the disk's mutex and lock set, so it must not outlive its SimulatedDisk.
class SimulatedLock : public FileLock {
 public:
  SimulatedLock(std::mutex& mutex, std::set<std::string>& locked, std::string key)
      : mutex_(mutex), locked_(locked), key_(std::move(key)) {}
  ~SimulatedLock() override {
    std::lock_guard<std::mutex> lock(mutex_);
    locked_.erase(key_);
  }

 private:
  std::mutex& mutex_;
  std::set<std::string>& locked_;
  std::string key_;
};

}  // namespace

// kNone keeps every byte and name, as when only the process is killed.
const char* PowerLossName(PowerLoss loss) {
  switch (loss) {
    case PowerLoss::kNone:
      return "killed";
    case PowerLoss::kUnsyncedLost:
      return "unsynced-lost";
    case PowerLoss::kPendingPrefix:
      return "pending-prefix";
    case PowerLoss::kPendingZeroed:
      return "pending-zeroed";
    case PowerLoss::kLaterPageKept:
      return "later-page-kept";
    case PowerLoss::kRenameLost:
      return "rename-lost";
  }
  return "?";
}

const char* DiskFaultName(DiskFault fault) {
  switch (fault) {
    case DiskFault::kWriteIo:
      return "write-eio";
    case DiskFault::kShortThenFull:
      return "short-then-full";
    case DiskFault::kSyncIo:
      return "sync-eio";
    case DiskFault::kRenameFails:
      return "rename-fails";
    case DiskFault::kRemoveFails:
      return "remove-fails";
    case DiskFault::kHeld:
      return "held";
  }
  return "?";
}

// Counts from the last Rebuild, since Rebuild resets operations_; zero or less never crashes, as
// Begin checks crash_at_ > 0.
void SimulatedDisk::CrashAt(int n) {
  std::lock_guard<std::mutex> lock(mutex_);
  crash_at_ = n;
}

bool SimulatedDisk::Crashed() {
  std::lock_guard<std::mutex> lock(mutex_);
  return crashed_;
}

// The fault hits matching operations numbered at or later, until times of them have failed.
void SimulatedDisk::Fault(DiskFault fault, int at, int times) {
  std::lock_guard<std::mutex> lock(mutex_);
  faults_.push_back({fault, at, times});
}

void SimulatedDisk::ClearFaults() {
  std::lock_guard<std::mutex> lock(mutex_);
  faults_.clear();
}

void SimulatedDisk::FailReads(bool fail) {
  std::lock_guard<std::mutex> lock(mutex_);
  fail_reads_ = fail;
}

int SimulatedDisk::Operations() {
  std::lock_guard<std::mutex> lock(mutex_);
  return operations_;
}

int SimulatedDisk::Syncs(const std::filesystem::path& path) {
  std::lock_guard<std::mutex> lock(mutex_);
  const Inode* inode = Find(path);
  return inode ? inode->syncs : 0;
}

// With no crash yet, the power goes now: the current state becomes the snapshot.
void SimulatedDisk::Rebuild(PowerLoss loss) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!crashed_) {
    crash_inodes_ = inodes_;
    crash_names_ = names_;
    crash_synced_names_ = synced_names_;
  }
  // Synced is set to what survived, so a later Rebuild treats it as durable.
  inodes_ = crash_inodes_;
  for (Inode& inode : inodes_) {
    inode.data = AfterLoss(inode.data, inode.synced, loss);
    inode.synced = inode.data;
  }
  // Only kNone keeps the live names; every other loss falls back to the names as of each folder's
  // last sync, undoing unsynced creations, renames and removals.
  names_ = loss == PowerLoss::kNone ? crash_names_ : crash_synced_names_;
  synced_names_ = names_;
  operations_ = 0;
  crash_at_ = 0;
  crashed_ = false;
  // Locks belong to the process that is gone, so none remain.
  locked_.clear();
}

std::string SimulatedDisk::Bytes(const std::filesystem::path& path) {
  std::lock_guard<std::mutex> lock(mutex_);
  const Inode* inode = Find(path);
  return inode ? inode->data : std::string();
}

// Looks the name up among the synced names and returns the synced bytes, with an empty string when
// the name is not there.
std::string SimulatedDisk::DurableBytes(const std::filesystem::path& path) {
  std::lock_guard<std::mutex> lock(mutex_);
  const auto it = synced_names_.find(Key(path));
  return it == synced_names_.end() ? std::string()
                                   : inodes_[static_cast<size_t>(it->second)].synced;
}

bool SimulatedDisk::Exists(const std::filesystem::path& path) {
  std::lock_guard<std::mutex> lock(mutex_);
  return Find(path) != nullptr;
}

std::vector<std::string> SimulatedDisk::Names() {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<std::string> names;
  for (const auto& [name, inode] : names_)
    names.push_back(name);
  return names;
}

// The pointer goes into inodes_, which NewInode may reallocate; that is why Append and Write call
// Find again after NewInode.
SimulatedDisk::Inode* SimulatedDisk::Find(const std::filesystem::path& path) {
  const auto it = names_.find(Key(path));
  return it == names_.end() ? nullptr : &inodes_[static_cast<size_t>(it->second)];
}

// Inodes are never removed; names hold their indices, so a removed or replaced name leaves its
// inode in place but unnamed.
int SimulatedDisk::NewInode() {
  inodes_.emplace_back();
  return static_cast<int>(inodes_.size()) - 1;
}

bool SimulatedDisk::Begin(DiskOp op, const std::filesystem::path& path, FileError* error,
                          bool* partial) {
  // After the crash every call fails without being counted.
  if (crashed_) return Fail(error, "the disk is gone: " + Key(path));
  ++operations_;
  // The crashing operation fails and has no effect; the snapshot holds the state just before it.
  if (crash_at_ > 0 && operations_ == crash_at_) {
    crashed_ = true;
    crash_inodes_ = inodes_;
    crash_names_ = names_;
    crash_synced_names_ = synced_names_;
    return Fail(error, "the power went: " + Key(path));
  }
  // Faults are tried in the order added; the first that applies decides this operation.
  for (ActiveFault& f : faults_) {
    if (operations_ < f.at || f.times <= 0) continue;
    const bool writes = op == DiskOp::kAppend || op == DiskOp::kWrite;
    bool applies = false;
    switch (f.fault) {
      case DiskFault::kWriteIo:
      case DiskFault::kShortThenFull:
        applies = writes;
        break;
      case DiskFault::kSyncIo:
        applies = op == DiskOp::kSyncData || op == DiskOp::kSyncFolder;
        break;
      case DiskFault::kRenameFails:
        applies = op == DiskOp::kReplace;
        break;
      case DiskFault::kRemoveFails:
        applies = op == DiskOp::kRemove;
        break;
      case DiskFault::kHeld:
        applies = op != DiskOp::kSyncFolder && op != DiskOp::kLock;
        break;
    }
    if (!applies) continue;
    --f.times;
    // Set on every applied fault, true only for kSyncIo during SyncData, which then marks the
    // bytes that sync was to write as lost.
    sync_failed_ = f.fault == DiskFault::kSyncIo && op == DiskOp::kSyncData;
    // A short write reports success with partial set, so Append or Write stores half the bytes and
    // then fails with full.
    if (f.fault == DiskFault::kShortThenFull && partial) {
      *partial = true;
      return true;
    }
    return Fail(error, std::string(DiskFaultName(f.fault)) + ": " + Key(path),
                f.fault == DiskFault::kHeld, f.fault == DiskFault::kShortThenFull);
  }
  return true;
}

FileKind SimulatedDisk::Kind(const std::filesystem::path& path) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Never kOther: the model has no folders.
  return Find(path) ? FileKind::kRegular : FileKind::kMissing;
}

bool SimulatedDisk::Size(const std::filesystem::path& path, uint64_t& size, FileError* error) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Size and Read skip Begin, so they are neither counted nor faulted; only FailReads breaks
  // reads.
  if (crashed_) return Fail(error, "the disk is gone");
  const Inode* inode = Find(path);
  if (!inode) return Fail(error, "no such file: " + Key(path));
  size = inode->data.size();
  return true;
}

bool SimulatedDisk::Read(const std::filesystem::path& path, uint64_t offset, size_t count,
                         std::string& out, FileError* error) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (crashed_) return Fail(error, "the disk is gone");
  if (fail_reads_) return Fail(error, "read-eio: " + Key(path));
  const Inode* inode = Find(path);
  if (!inode) return Fail(error, "no such file: " + Key(path));
  // An offset at or past the end gives an empty string; substr clips a count past the end.
  out = offset >= inode->data.size() ? std::string()
                                     : inode->data.substr(static_cast<size_t>(offset), count);
  return true;
}

bool SimulatedDisk::Append(const std::filesystem::path& path, std::string_view bytes, bool create,
                           std::string_view preamble, FileError* error, std::stop_token stop) {
  std::lock_guard<std::mutex> lock(mutex_);
  bool partial = false;
  if (!Begin(DiskOp::kAppend, path, error, &partial)) return false;
  Inode* inode = Find(path);
  if (!inode) {
    if (!create) return Fail(error, "no such file: " + Key(path));
    names_[Key(path)] = NewInode();
    inode = Find(path);
  }
  // Checked after the file is made, so a stopped append may still leave a new empty file.
  if (stop.stop_requested()) return Fail(error, "stopped");
  std::string all(bytes);
  // The preamble goes only into an empty file.
  if (!preamble.empty() && inode->data.empty()) all = std::string(preamble) + all;
  if (partial) {
    // Of 10 bytes, 5 are stored before the full error.
    inode->data += all.substr(0, all.size() / 2);
    return Fail(error, "no space left: " + Key(path), false, true);
  }
  inode->data += all;
  return true;
}

bool SimulatedDisk::Write(const std::filesystem::path& path, std::string_view bytes,
                          FileError* error) {
  std::lock_guard<std::mutex> lock(mutex_);
  bool partial = false;
  if (!Begin(DiskOp::kWrite, path, error, &partial)) return false;
  Inode* inode = Find(path);
  if (!inode) {
    names_[Key(path)] = NewInode();
    inode = Find(path);
  }
  inode->data = partial ? std::string(bytes.substr(0, bytes.size() / 2)) : std::string(bytes);
  // True when whole; otherwise Fail returns false after the half is stored.
  return !partial || Fail(error, "no space left: " + Key(path), false, true);
}

bool SimulatedDisk::SyncData(const std::filesystem::path& path, FileError* error) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Found before Begin so a failed sync can still mark the inode's lost bytes.
  Inode* inode = Find(path);
  sync_failed_ = false;
  if (!Begin(DiskOp::kSyncData, path, error)) {
    if (inode && sync_failed_) {
      // The write-back failed: what it was to write is lost to the disk.
      inode->lost_from = Common(inode->data, inode->synced);
      inode->lost_to = inode->data.size();
    }
    return false;
  }
  if (!inode) return Fail(error, "no such file: " + Key(path));
  inode->synced = inode->data;
  // lost_from and lost_to are not reset here, so every later successful sync writes zeros over the
  // same range, clipped to the synced size.
  const size_t to = std::min(inode->lost_to, inode->synced.size());
  for (size_t i = inode->lost_from; i < to; ++i)
    inode->synced[i] = '\0';
  ++inode->syncs;
  return true;
}

bool SimulatedDisk::SyncFolder(const std::filesystem::path& folder, FileError* error) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!Begin(DiskOp::kSyncFolder, folder, error)) return false;
  const std::string key = Key(folder);
  // Every synced name in the folder is dropped and the live ones copied in, so removals in that
  // folder become durable too.
  for (auto it = synced_names_.begin(); it != synced_names_.end();) {
    it = FolderKey(it->first) == key ? synced_names_.erase(it) : std::next(it);
  }
  for (const auto& [name, inode] : names_) {
    if (FolderKey(name) == key) synced_names_[name] = inode;
  }
  return true;
}

bool SimulatedDisk::Replace(const std::filesystem::path& from, const std::filesystem::path& to,
                            FileError* error) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Begin gets the target, so fault texts name it.
  if (!Begin(DiskOp::kReplace, to, error)) return false;
  const auto it = names_.find(Key(from));
  if (it == names_.end()) return Fail(error, "no such file: " + Key(from));
  const int inode = it->second;
  names_.erase(it);
  // Any name already at the target now points to the moved inode; the old inode stays unnamed.
  names_[Key(to)] = inode;
  return true;
}

bool SimulatedDisk::Remove(const std::filesystem::path& path, FileError* error) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Removing a missing path succeeds without counting an operation or meeting a fault.
  if (!Find(path)) return true;
  if (!Begin(DiskOp::kRemove, path, error)) return false;
  names_.erase(Key(path));
  return true;
}

bool SimulatedDisk::Truncate(const std::filesystem::path& path, uint64_t length, FileError* error) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!Begin(DiskOp::kTruncate, path, error)) return false;
  Inode* inode = Find(path);
  if (!inode) return Fail(error, "no such file: " + Key(path));
  // Growing fills with zeros.
  inode->data.resize(static_cast<size_t>(length), '\0');
  return true;
}

std::unique_ptr<FileLock> SimulatedDisk::Lock(const std::filesystem::path& path, FileError* error) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (crashed_) {
    Fail(error, "the disk is gone");
    return nullptr;
  }
  std::set<std::string>& locked = locked_;
  // The held flag tells callers another lock owns the path.
  if (locked.count(Key(path))) {
    Fail(error, "locked by another harvest: " + Key(path), true);
    return nullptr;
  }
  // Lock counts as an operation only when it creates the file; kHeld never applies to it.
  if (!Find(path)) {
    if (!Begin(DiskOp::kLock, path, error)) return nullptr;
    names_[Key(path)] = NewInode();
  }
  locked.insert(Key(path));
  return std::make_unique<SimulatedLock>(mutex_, locked, Key(path));
}

}  // namespace lw::test

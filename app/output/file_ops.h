// The few file operations the output file, the state file and the read-back use, behind one
// small interface: the system's files in the program, a simulated disk in the tests that fails
// or loses power at any operation.
//
// Every operation names its file by path and answers whether it worked; a failure fills a
// FileError (when one is given) with what went wrong, and whether another program holds the
// file (Windows' sharing violations: a spreadsheet or an antivirus), so that the caller can wait
// for it rather than give up.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <stop_token>
#include <string>
#include <string_view>

namespace lw {

struct FileError {
  std::string text;   // a sentence fragment in English: "cannot write out.txt: No space left"
  bool held = false;  // another program holds the file open and denies what was asked
  bool full = false;  // the disk (or a quota) has no room for the bytes
};

enum class FileKind { kMissing, kRegular, kOther };

// A lock that keeps other programs (and other locks in this one) off a file until it goes.
class FileLock {
 public:
  virtual ~FileLock() = default;
};

class FileOps {
 public:
  virtual ~FileOps() = default;

  // Whether `path` is there and what it is. kOther also for a file that cannot be looked at.
  virtual FileKind Kind(const std::filesystem::path& path) = 0;
  // The length of the file at `path`.
  virtual bool Size(const std::filesystem::path& path, uint64_t& size, FileError* error) = 0;
  // Up to `count` bytes from `offset` into `out` (fewer only at the end of the file).
  virtual bool Read(const std::filesystem::path& path, uint64_t offset, size_t count,
                    std::string& out, FileError* error) = 0;

  // Appends `bytes` at the end of the file, creating it first when `create` is set and it is not
  // there. When `preamble` is given and the file is empty, the preamble goes before the bytes.
  // After a failure a part of the bytes may have reached the file. Opening may wait (a FIFO
  // waits for its reader): when `stop` has been requested by the time the file is open, nothing
  // is written and the answer is false.
  virtual bool Append(const std::filesystem::path& path, std::string_view bytes, bool create,
                      std::string_view preamble, FileError* error, std::stop_token stop = {}) = 0;
  // Creates (or empties) the file and writes `bytes` to it.
  virtual bool Write(const std::filesystem::path& path, std::string_view bytes,
                     FileError* error) = 0;
  // The file's data on the disk.
  virtual bool SyncData(const std::filesystem::path& path, FileError* error) = 0;
  // The folder's entries (a file created, renamed or removed in it) on the disk.
  virtual bool SyncFolder(const std::filesystem::path& folder, FileError* error) = 0;
  // Renames `from` over `to`, which goes if it was there.
  virtual bool Replace(const std::filesystem::path& from, const std::filesystem::path& to,
                       FileError* error) = 0;
  // Removes the file; true when it is not there.
  virtual bool Remove(const std::filesystem::path& path, FileError* error) = 0;
  // Cuts the file to `length` bytes.
  virtual bool Truncate(const std::filesystem::path& path, uint64_t length, FileError* error) = 0;

  // Locks the file at `path`, creating it (empty) when it is not there; nothing, with `error`
  // set (`held` when another lock has it), when it cannot.
  virtual std::unique_ptr<FileLock> Lock(const std::filesystem::path& path, FileError* error) = 0;
};

// The system's files.
FileOps& SystemFileOps();

// The folder `path` is in ("." for a bare name).
std::filesystem::path FolderOf(const std::filesystem::path& path);

}  // namespace lw

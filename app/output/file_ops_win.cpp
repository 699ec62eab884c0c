// The system's files on Windows, opened by their wide paths. Another program may hold a file
// for a moment (an antivirus or the search indexer opens each new file; Wine refuses to replace
// or remove any file that is open): an operation that meets a sharing violation, a lock
// violation or a denied access is tried again, a bounded number of times, before it fails.
#include <windows.h>

#include <algorithm>
#include <mutex>

#include "app/output/file_ops.h"
#include "base/path_text.h"

namespace lw {
namespace {

// About five seconds of retries in all, the first ones quick.
constexpr int kTries = 12;
DWORD RetryDelayMs(int attempt) {
  return static_cast<DWORD>(std::min(25 << attempt, 800));
}

bool HeldCode(DWORD code) {
  return code == ERROR_SHARING_VIOLATION || code == ERROR_LOCK_VIOLATION ||
         code == ERROR_ACCESS_DENIED;
}

// `denied_is_held`: a denied access means another program has the file open (a rename over a
// file or a removal of one that is open without delete sharing is denied so).
bool Fail(FileError* error, const char* what, const std::filesystem::path& path, DWORD code,
          bool denied_is_held = false) {
  if (error) {
    error->text =
        std::string(what) + " " + PathText(path) + " (error " + std::to_string(code) + ")";
    error->held = code == ERROR_SHARING_VIOLATION || code == ERROR_LOCK_VIOLATION ||
                  (denied_is_held && code == ERROR_ACCESS_DENIED);
    error->full = code == ERROR_DISK_FULL || code == ERROR_HANDLE_DISK_FULL;
  }
  return false;
}

// Runs `step` (which answers success and leaves GetLastError() set on failure) until it works,
// fails for another reason, or the tries run out.
template <typename Step>
bool Retrying(Step step, DWORD& code) {
  for (int attempt = 0;; ++attempt) {
    if (step()) return true;
    code = GetLastError();
    if (!HeldCode(code) || attempt + 1 >= kTries) return false;
    Sleep(RetryDelayMs(attempt));
  }
}

class Handle {
 public:
  Handle() = default;
  explicit Handle(HANDLE h) : h_(h) {}
  ~Handle() {
    if (Open()) CloseHandle(h_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  Handle& operator=(HANDLE h) {
    if (Open()) CloseHandle(h_);
    h_ = h;
    return *this;
  }
  bool Open() const { return h_ != INVALID_HANDLE_VALUE; }
  HANDLE Get() const { return h_; }
  // Closes it now; false when the close reports an error (a write refused late).
  bool Close() {
    const bool ok = !Open() || CloseHandle(h_) != 0;
    h_ = INVALID_HANDLE_VALUE;
    return ok;
  }

 private:
  HANDLE h_ = INVALID_HANDLE_VALUE;
};

HANDLE OpenFile(const std::filesystem::path& path, DWORD access, DWORD disposition) {
  return CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                     nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

bool OpenRetrying(Handle& file, const std::filesystem::path& path, DWORD access, DWORD disposition,
                  DWORD& code) {
  return Retrying(
      [&] {
        file = OpenFile(path, access, disposition);
        return file.Open();
      },
      code);
}

bool SeekTo(HANDLE file, uint64_t offset, DWORD from = FILE_BEGIN) {
  LARGE_INTEGER at;
  at.QuadPart = static_cast<LONGLONG>(offset);
  return SetFilePointerEx(file, at, nullptr, from) != 0;
}

bool WriteAll(HANDLE file, std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD written = 0;
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size(), size_t{1} << 30));
    if (!WriteFile(file, bytes.data(), chunk, &written, nullptr)) return false;
    if (written == 0) {
      SetLastError(ERROR_DISK_FULL);
      return false;
    }
    bytes.remove_prefix(written);
  }
  return true;
}

// Appends lock the low half of the file's range for the write; the run's lock sits above it, so
// that the two never meet.
constexpr DWORD kAppendLockHigh = 0x7FFFFFFF;
constexpr DWORD kRunLockOffsetHigh = 0xFFFFFFFF;
constexpr DWORD kRunLockOffsetLow = 0xFFFFFFF0;

class WinLock : public FileLock {
 public:
  explicit WinLock(HANDLE file) : file_(file) {}
  ~WinLock() override {
    OVERLAPPED at{};
    at.Offset = kRunLockOffsetLow;
    at.OffsetHigh = kRunLockOffsetHigh;
    UnlockFileEx(file_.Get(), 0, 1, 0, &at);
  }

 private:
  Handle file_;
};

class WinFileOps : public FileOps {
 public:
  FileKind Kind(const std::filesystem::path& path) override {
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(path, ec);
    if (!std::filesystem::exists(status)) {
      return status.type() == std::filesystem::file_type::not_found ? FileKind::kMissing
                                                                    : FileKind::kOther;
    }
    return std::filesystem::is_regular_file(status) ? FileKind::kRegular : FileKind::kOther;
  }

  bool Size(const std::filesystem::path& path, uint64_t& size, FileError* error) override {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) {
      return Fail(error, "cannot look at", path, GetLastError());
    }
    size = (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    return true;
  }

  bool Read(const std::filesystem::path& path, uint64_t offset, size_t count, std::string& out,
            FileError* error) override {
    Handle file;
    DWORD code = 0;
    if (!OpenRetrying(file, path, GENERIC_READ, OPEN_EXISTING, code)) {
      return Fail(error, "cannot open", path, code);
    }
    if (!SeekTo(file.Get(), offset)) return Fail(error, "cannot read", path, GetLastError());
    out.resize(count);
    size_t got = 0;
    while (got < count) {
      DWORD n = 0;
      const DWORD chunk = static_cast<DWORD>(std::min<size_t>(count - got, size_t{1} << 30));
      if (!ReadFile(file.Get(), out.data() + got, chunk, &n, nullptr)) {
        return Fail(error, "cannot read", path, GetLastError());
      }
      if (n == 0) break;
      got += n;
    }
    out.resize(got);
    return true;
  }

  bool Append(const std::filesystem::path& path, std::string_view bytes, bool create,
              std::string_view preamble, FileError* error, std::stop_token stop) override {
    // Opened for writing, not only appending, so that the range can be locked: a lock needs a
    // handle that reads or writes.
    Handle file;
    DWORD code = 0;
    if (!OpenRetrying(file, path, GENERIC_WRITE, create ? OPEN_ALWAYS : OPEN_EXISTING, code)) {
      return Fail(error, "cannot open", path, code);
    }
    if (stop.stop_requested())
      return Fail(error, "stopped before writing to", path, ERROR_CANCELLED);
    // Writers in this process or another never put two records in one place: an append handle
    // alone does not promise that everywhere (Wine lets concurrent appends overwrite each other).
    static std::mutex in_process;  // a second lock from this process would wait for itself
    std::lock_guard<std::mutex> guard(in_process);
    // Never waited for without end: another program's lock on the range makes it a file held.
    OVERLAPPED low{};
    bool locked = false;
    for (int i = 0; i < 200 && !locked; ++i) {
      locked = LockFileEx(file.Get(), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0,
                          MAXDWORD, kAppendLockHigh, &low);
      if (!locked && GetLastError() != ERROR_LOCK_VIOLATION) break;
      if (!locked) Sleep(10);
    }
    if (!locked && GetLastError() == ERROR_LOCK_VIOLATION) {
      return Fail(error, "cannot lock", path, ERROR_LOCK_VIOLATION);
    }
    // The size is read under the lock, so that only one writer finds the file empty.
    std::string with_preamble;
    LARGE_INTEGER size{};
    if (!preamble.empty() && GetFileSizeEx(file.Get(), &size) && size.QuadPart == 0) {
      with_preamble = std::string(preamble) + std::string(bytes);
      bytes = with_preamble;
    }
    const bool written = SeekTo(file.Get(), 0, FILE_END) && WriteAll(file.Get(), bytes);
    if (!written) code = GetLastError();
    if (locked) UnlockFileEx(file.Get(), 0, MAXDWORD, kAppendLockHigh, &low);
    const bool closed = file.Close();
    if (written && !closed) code = GetLastError();
    return (written && closed) || Fail(error, "cannot write to", path, code);
  }

  bool Write(const std::filesystem::path& path, std::string_view bytes, FileError* error) override {
    Handle file;
    DWORD code = 0;
    if (!OpenRetrying(file, path, GENERIC_WRITE, CREATE_ALWAYS, code)) {
      return Fail(error, "cannot create", path, code);
    }
    if (!WriteAll(file.Get(), bytes)) return Fail(error, "cannot write to", path, GetLastError());
    return file.Close() || Fail(error, "cannot write to", path, GetLastError());
  }

  bool SyncData(const std::filesystem::path& path, FileError* error) override {
    Handle file;
    DWORD code = 0;
    if (!OpenRetrying(file, path, GENERIC_WRITE, OPEN_EXISTING, code)) {
      return Fail(error, "cannot open", path, code);
    }
    if (!FlushFileBuffers(file.Get())) return Fail(error, "cannot sync", path, GetLastError());
    return true;
  }

  // A rename is written through (below); the folder needs nothing more.
  bool SyncFolder(const std::filesystem::path&, FileError*) override { return true; }

  bool Replace(const std::filesystem::path& from, const std::filesystem::path& to,
               FileError* error) override {
    DWORD code = 0;
    return Retrying(
               [&] {
                 return MoveFileExW(from.c_str(), to.c_str(),
                                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
               },
               code) ||
           Fail(error, "cannot rename to", to, code, true);
  }

  bool Remove(const std::filesystem::path& path, FileError* error) override {
    DWORD code = 0;
    return Retrying(
               [&] {
                 if (DeleteFileW(path.c_str())) return true;
                 const DWORD why = GetLastError();
                 if (why == ERROR_FILE_NOT_FOUND || why == ERROR_PATH_NOT_FOUND) return true;
                 SetLastError(why);
                 return false;
               },
               code) ||
           Fail(error, "cannot remove", path, code, true);
  }

  bool Truncate(const std::filesystem::path& path, uint64_t length, FileError* error) override {
    Handle file;
    DWORD code = 0;
    if (!OpenRetrying(file, path, GENERIC_WRITE, OPEN_EXISTING, code)) {
      return Fail(error, "cannot open", path, code);
    }
    if (!SeekTo(file.Get(), length) || !SetEndOfFile(file.Get())) {
      return Fail(error, "cannot cut", path, GetLastError());
    }
    return true;
  }

  std::unique_ptr<FileLock> Lock(const std::filesystem::path& path, FileError* error) override {
    // Read access is enough for a lock, and shares the file with a spreadsheet that reads it.
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      Fail(error, "cannot open", path, GetLastError());
      return nullptr;
    }
    OVERLAPPED at{};
    at.Offset = kRunLockOffsetLow;
    at.OffsetHigh = kRunLockOffsetHigh;
    if (!LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
      Fail(error, "cannot lock", path, GetLastError());
      CloseHandle(file);
      return nullptr;
    }
    return std::make_unique<WinLock>(file);
  }
};

}  // namespace

FileOps& SystemFileOps() {
  static WinFileOps ops;
  return ops;
}

}  // namespace lw

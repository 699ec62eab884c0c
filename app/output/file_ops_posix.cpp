// The system's files on POSIX: each call opens, acts and closes, retrying when a signal cuts it
// short, and a close that reports a deferred write error (NFS, SMB) counts as the write's.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "app/output/file_ops.h"
#include "base/path_text.h"

namespace lw {
namespace {

// Fills `error`, when given, with the step, the path and the system's message, and always answers
// false so callers can write `ok || Fail(...)`.
bool Fail(FileError* error, const char* what, const std::filesystem::path& path, int code) {
  if (error) {
    error->text = std::string(what) + " " + PathText(path) + ": " + std::strerror(code);
    // EWOULDBLOCK and EAGAIN come from the non-blocking flock in Lock when another lock holds the
    // file, so they mark it held.
    error->held = code == EWOULDBLOCK || code == EAGAIN;
    // Out of space, over quota and past the largest file size all count as a full disk.
    error->full = code == ENOSPC || code == EDQUOT || code == EFBIG;
  }
  return false;
}

// Opens with close-on-exec, trying again while a signal interrupts the call; a negative answer
// leaves errno set.
int Open(const std::filesystem::path& path, int flags, mode_t mode = 0644) {
  int fd;
  do {
    fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// Closes `fd`; the error a close reports (a write the server refused late) is kept in `code`.
bool Close(int fd, int& code) {
  // An interrupted close counts as done and is not tried again; only another error is reported,
  // and it replaces any code already kept.
  if (::close(fd) == 0 || errno == EINTR) return true;
  code = errno;
  return false;
}

// Writes every byte, going on after a short write; the error that stopped it in `code`.
bool WriteAll(int fd, std::string_view bytes, int& code) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write that returns zero bytes is taken as no room, so the loop cannot spin forever; any
      // other failure keeps errno.
      code = n < 0 ? errno : ENOSPC;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// Owns the descriptor that holds the flock; closing it in the destructor releases the lock.
class PosixLock : public FileLock {
 public:
  explicit PosixLock(int fd) : fd_(fd) {}
  ~PosixLock() override { ::close(fd_); }

 private:
  int fd_;
};

class PosixFileOps : public FileOps {
 public:
  FileKind Kind(const std::filesystem::path& path) override {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
      return errno == ENOENT || errno == ENOTDIR ? FileKind::kMissing : FileKind::kOther;
    }
    return S_ISREG(st.st_mode) ? FileKind::kRegular : FileKind::kOther;
  }

  bool Size(const std::filesystem::path& path, uint64_t& size, FileError* error) override {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return Fail(error, "cannot look at", path, errno);
    size = static_cast<uint64_t>(st.st_size);
    return true;
  }

  bool Read(const std::filesystem::path& path, uint64_t offset, size_t count, std::string& out,
            FileError* error) override {
    const int fd = Open(path, O_RDONLY);
    if (fd < 0) return Fail(error, "cannot open", path, errno);
    // Sized for the whole request, then cut back to the bytes read, so reading past the end gives
    // fewer bytes.
    out.resize(count);
    size_t got = 0;
    int code = 0;
    while (got < count) {
      const ssize_t n =
          ::pread(fd, out.data() + got, count - got, static_cast<off_t>(offset + got));
      if (n < 0 && errno == EINTR) continue;
      // A zero from pread is the end of the file and stops quietly; an error stops the loop and is
      // reported.
      if (n < 0) code = errno;
      if (n <= 0) break;
      got += static_cast<size_t>(n);
    }
    ::close(fd);
    out.resize(got);
    return code == 0 || Fail(error, "cannot read", path, code);
  }

  bool Append(const std::filesystem::path& path, std::string_view bytes, bool create,
              std::string_view preamble, FileError* error, std::stop_token stop) override {
    // O_APPEND puts each write at the end as the file is then, whatever others have written since
    // it was opened.
    const int fd = Open(path, O_WRONLY | O_APPEND | (create ? O_CREAT : 0));
    if (fd < 0) return Fail(error, "cannot open", path, errno);
    // The check follows the open, which can block on a FIFO until a reader comes, so a late stop
    // writes nothing.
    if (stop.stop_requested()) {
      ::close(fd);
      return Fail(error, "stopped before writing to", path, ECANCELED);
    }
    std::string with_preamble;
    struct stat st {};
    // The preamble goes in only when fstat shows zero bytes; if fstat fails the bytes go without
    // it.
    if (!preamble.empty() && ::fstat(fd, &st) == 0 && st.st_size == 0) {
      with_preamble = std::string(preamble) + std::string(bytes);
      bytes = with_preamble;
    }
    int code = 0;
    const bool written = WriteAll(fd, bytes, code);
    // The close runs even after a failed write; a close error then takes the place of the write's
    // code in the message.
    const bool closed = Close(fd, code);
    return (written && closed) || Fail(error, "cannot write to", path, code);
  }

  bool Write(const std::filesystem::path& path, std::string_view bytes, FileError* error) override {
    const int fd = Open(path, O_WRONLY | O_CREAT | O_TRUNC);
    if (fd < 0) return Fail(error, "cannot create", path, errno);
    int code = 0;
    const bool written = WriteAll(fd, bytes, code);
    const bool closed = Close(fd, code);
    return (written && closed) || Fail(error, "cannot write to", path, code);
  }

  bool SyncData(const std::filesystem::path& path, FileError* error) override {
    const int fd = Open(path, O_RDONLY);
    if (fd < 0) return Fail(error, "cannot open", path, errno);
    int code = 0;
    const bool synced = ::fdatasync(fd) == 0;
    if (!synced) code = errno;
    const bool closed = Close(fd, code);
    return (synced && closed) || Fail(error, "cannot sync", path, code);
  }

  bool SyncFolder(const std::filesystem::path& folder, FileError* error) override {
    const int fd = Open(folder, O_RDONLY | O_DIRECTORY);
    if (fd < 0) return Fail(error, "cannot open the folder", folder, errno);
    const bool synced = ::fsync(fd) == 0;
    const int code = errno;
    ::close(fd);
    return synced || Fail(error, "cannot sync the folder", folder, code);
  }

  bool Replace(const std::filesystem::path& from, const std::filesystem::path& to,
               FileError* error) override {
    return ::rename(from.c_str(), to.c_str()) == 0 || Fail(error, "cannot rename to", to, errno);
  }

  bool Remove(const std::filesystem::path& path, FileError* error) override {
    return ::unlink(path.c_str()) == 0 || errno == ENOENT ||
           Fail(error, "cannot remove", path, errno);
  }

  bool Truncate(const std::filesystem::path& path, uint64_t length, FileError* error) override {
    int rc;
    do {
      rc = ::truncate(path.c_str(), static_cast<off_t>(length));
    } while (rc != 0 && errno == EINTR);
    return rc == 0 || Fail(error, "cannot cut", path, errno);
  }

  std::unique_ptr<FileLock> Lock(const std::filesystem::path& path, FileError* error) override {
    // Read access suffices for flock, and O_CREAT makes an empty file when there is none.
    const int fd = Open(path, O_RDONLY | O_CREAT);
    if (fd < 0) {
      Fail(error, "cannot open", path, errno);
      return nullptr;
    }
    int rc;
    do {
      // LOCK_NB makes a lock held elsewhere fail at once with EWOULDBLOCK, which Fail marks as
      // held, instead of waiting.
      rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
      Fail(error, "cannot lock", path, errno);
      ::close(fd);
      return nullptr;
    }
    // The descriptor stays open inside the lock object; the lock lasts until that object is
    // destroyed.
    return std::make_unique<PosixLock>(fd);
  }
};

}  // namespace

FileOps& SystemFileOps() {
  static PosixFileOps ops;
  return ops;
}

}  // namespace lw

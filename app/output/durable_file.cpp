#include "app/output/durable_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/path_text.h"

namespace lw {
namespace {

std::string Why(const char* what, const std::filesystem::path& path) {
  return std::string(what) + " " + PathText(path) + ": " + std::strerror(errno);
}

int OpenRetrying(const char* path, int flags, mode_t mode = 0) {
  int fd;
  do {
    fd = ::open(path, flags | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

bool SyncFolderOf(const std::filesystem::path& path) {
  std::filesystem::path folder = path.parent_path();
  if (folder.empty()) folder = ".";
  const int fd = OpenRetrying(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

}  // namespace

bool ReplaceFileDurably(const std::filesystem::path& path, std::string_view bytes,
                        std::string* error) {
  std::filesystem::path temp = path;
  temp += ".tmp";
  const int fd = OpenRetrying(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) {
    if (error) *error = Why("cannot create", temp);
    return false;
  }
  const bool written = WriteAll(fd, bytes) && ::fsync(fd) == 0;
  if (!written && error) *error = Why("cannot write", temp);
  ::close(fd);
  if (!written || ::rename(temp.c_str(), path.c_str()) != 0) {
    if (written && error) *error = Why("cannot rename to", path);
    ::unlink(temp.c_str());
    return false;
  }
  // The rename itself is on the disk once the folder is synced.
  if (!SyncFolderOf(path)) {
    if (error) *error = Why("cannot sync the folder of", path);
    return false;
  }
  return true;
}

bool AppendDurably(const std::filesystem::path& path, std::string_view bytes, std::string* error) {
  const int fd = OpenRetrying(path.c_str(), O_WRONLY | O_APPEND);
  if (fd < 0) {
    if (error) *error = Why("cannot open", path);
    return false;
  }
  const bool ok = WriteAll(fd, bytes) && ::fdatasync(fd) == 0;
  if (!ok && error) *error = Why("cannot write", path);
  ::close(fd);
  return ok;
}

bool SyncFile(const std::filesystem::path& path) {
  const int fd = OpenRetrying(path.c_str(), O_RDONLY);
  if (fd < 0) return false;
  const bool ok = ::fdatasync(fd) == 0;
  ::close(fd);
  return ok;
}

bool TruncateFile(const std::filesystem::path& path, uint64_t length) {
  int rc;
  do {
    rc = ::truncate(path.c_str(), static_cast<off_t>(length));
  } while (rc != 0 && errno == EINTR);
  return rc == 0;
}

}  // namespace lw

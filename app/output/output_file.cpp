/*
 * Appends one record to the output file on POSIX with a single O_APPEND write, putting the header
 * first only when the file is found empty; AppendLine is AppendRecord with CR LF and no header.
 */
#include "app/output/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace lw {

bool AppendLine(const std::filesystem::path& path, std::string_view word, std::stop_token stop) {
  return AppendRecord(path, std::string(word) + "\r\n", {}, stop);
}

bool AppendRecord(const std::filesystem::path& path, std::string_view record,
                  std::string_view preamble, std::stop_token stop) {
  int fd;
  do {
    fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return false;
  if (stop.stop_requested()) {
    ::close(fd);
    return false;
  }
  std::string line;
  struct stat st {};
  if (!preamble.empty() && ::fstat(fd, &st) == 0 && st.st_size == 0) line = preamble;
  line += record;
  ssize_t written;
  do {
    written = ::write(fd, line.data(), line.size());
  } while (written < 0 && errno == EINTR);
  ::close(fd);
  // A short write counts as a failure; the bytes it did write stay in the file.
  return written == static_cast<ssize_t>(line.size());
}

}  // namespace lw

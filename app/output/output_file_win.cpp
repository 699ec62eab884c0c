// Appending to the output file on Windows: the file opened by its wide path for appending
// only. Each line goes to the end in one write while the writer holds a lock on the whole file,
// so that writers, in this process or another, never put two lines in one place: an append
// handle alone does not promise that everywhere (Wine lets concurrent appends overwrite each
// other).
#include <windows.h>

#include <mutex>
#include <string>

#include "app/output/output_file.h"

namespace lw {

bool AppendLine(const std::filesystem::path& path, std::string_view word, std::stop_token stop) {
  return AppendRecord(path, std::string(word) + "\r\n", {}, stop);
}

bool AppendRecord(const std::filesystem::path& path, std::string_view record,
                  std::string_view preamble, std::stop_token stop) {
  HANDLE file = CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  if (stop.stop_requested()) {
    CloseHandle(file);
    return false;
  }
  static std::mutex in_process;  // a second lock from this process would wait for itself
  std::lock_guard<std::mutex> lock(in_process);
  OVERLAPPED whole{};
  const bool locked = LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &whole);
  // The size is read under the lock, so that only one writer finds the file empty.
  std::string line;
  LARGE_INTEGER size{};
  if (!preamble.empty() && GetFileSizeEx(file, &size) && size.QuadPart == 0) line = preamble;
  line += record;
  DWORD written = 0;
  LARGE_INTEGER end{};
  const BOOL ok = SetFilePointerEx(file, end, nullptr, FILE_END) &&
                  WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
  if (locked) UnlockFileEx(file, 0, MAXDWORD, MAXDWORD, &whole);
  CloseHandle(file);
  return ok && written == line.size();
}

}  // namespace lw

// Files that hold up through a crash or a power cut, on Windows: written through handles and
// flushed to the disk, a file replaced whole by a rename that is itself written through.
#include <windows.h>

#include <algorithm>

#include "app/output/durable_file.h"
#include "base/path_text.h"

namespace lw {
namespace {

// GetLastError is read here, so this must be called straight after the failing call, before any
// other call can change the last error.
std::string Why(const char* what, const std::filesystem::path& path) {
  return std::string(what) + " " + PathText(path) + " (error " + std::to_string(GetLastError()) +
         ")";
}

// A file handle, closed when it goes.
class File {
 public:
  // The share flags let other handles read, write, rename or delete the file while this one is
  // open. A failed open leaves INVALID_HANDLE_VALUE, which Open reports.
  File(const std::filesystem::path& path, DWORD access, DWORD disposition)
      : handle_(CreateFileW(path.c_str(), access,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            disposition, FILE_ATTRIBUTE_NORMAL, nullptr)) {}
  ~File() {
    if (Open()) CloseHandle(handle_);
  }
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  bool Open() const { return handle_ != INVALID_HANDLE_VALUE; }
  bool SeekTo(uint64_t offset, DWORD from = FILE_BEGIN) {
    LARGE_INTEGER at;
    at.QuadPart = static_cast<LONGLONG>(offset);
    return SetFilePointerEx(handle_, at, nullptr, from) != 0;
  }
  bool Write(std::string_view bytes) {
    while (!bytes.empty()) {
      DWORD written = 0;
      // WriteFile takes a DWORD count, so the bytes go in pieces of at most 1 GiB. A call that
      // writes nothing ends the loop as a failure instead of repeating forever.
      const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size(), size_t{1} << 30));
      if (!WriteFile(handle_, bytes.data(), chunk, &written, nullptr) || written == 0) return false;
      bytes.remove_prefix(written);
    }
    return true;
  }
  bool Flush() { return FlushFileBuffers(handle_) != 0; }
  bool Cut() { return SetEndOfFile(handle_) != 0; }

 private:
  HANDLE handle_;
};

}  // namespace

bool ReplaceFileDurably(const std::filesystem::path& path, std::string_view bytes,
                        std::string* error) {
  std::filesystem::path temp = path;
  temp += ".tmp";
  bool written;
  {
    // Scoped so that the handle is closed before the rename below.
    File file(temp, GENERIC_WRITE, CREATE_ALWAYS);
    if (!file.Open()) {
      if (error) *error = Why("cannot create", temp);
      return false;
    }
    written = file.Write(bytes) && file.Flush();
    if (!written && error) *error = Why("cannot write", temp);
  }
  // MOVEFILE_WRITE_THROUGH makes the call return only after the move is flushed to the disk.
  if (!written || !MoveFileExW(temp.c_str(), path.c_str(),
                               MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    // When the write failed, its message is already set. This message is set before DeleteFileW
    // can overwrite the last error.
    if (written && error) *error = Why("cannot rename to", path);
    DeleteFileW(temp.c_str());
    return false;
  }
  return true;
}

bool AppendDurably(const std::filesystem::path& path, std::string_view bytes, std::string* error) {
  // OPEN_EXISTING means a missing file fails rather than being created.
  File file(path, GENERIC_WRITE, OPEN_EXISTING);
  if (!file.Open()) {
    if (error) *error = Why("cannot open", path);
    return false;
  }
  const bool ok = file.SeekTo(0, FILE_END) && file.Write(bytes) && file.Flush();
  if (!ok && error) *error = Why("cannot write", path);
  return ok;
}

bool SyncFile(const std::filesystem::path& path) {
  File file(path, GENERIC_WRITE, OPEN_EXISTING);
  return file.Open() && file.Flush();
}

bool TruncateFile(const std::filesystem::path& path, uint64_t length) {
  File file(path, GENERIC_WRITE, OPEN_EXISTING);
  // Moves to `length` and ends the file there, so everything past that point is cut off.
  return file.Open() && file.SeekTo(length) && file.Cut();
}

}  // namespace lw

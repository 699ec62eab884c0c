/*
 * Builds durable replace and append operations out of the FileOps steps.
 */
#include "app/output/durable_file.h"

namespace lw {

// For example, words.txt becomes words.txt.tmp.
std::filesystem::path TemporaryFileFor(const std::filesystem::path& path) {
  std::filesystem::path temp = path;
  temp += ".tmp";
  return temp;
}

bool ReplaceFileDurably(FileOps& files, const std::filesystem::path& path, std::string_view bytes,
                        FileError* error) {
  const std::filesystem::path temp = TemporaryFileFor(path);
  if (!files.Write(temp, bytes, error) || !files.SyncData(temp, error) ||
      !files.Replace(temp, path, error)) {
    // The temporary file is removed without reporting, so `error` keeps the step that failed
    // first.
    files.Remove(temp, nullptr);
    return false;
  }
  // The rename itself is on the disk once the folder is synced.
  return files.SyncFolder(FolderOf(path), error);
}

bool AppendDurably(FileOps& files, const std::filesystem::path& path, std::string_view bytes,
                   FileError* error) {
  return files.Append(path, bytes, false, {}, error) && files.SyncData(path, error);
}

}  // namespace lw

/*
 * Finds a path's folder, giving "." when a bare name has no parent.
 */
#include "app/output/file_ops.h"

namespace lw {

std::filesystem::path FolderOf(const std::filesystem::path& path) {
  std::filesystem::path folder = path.parent_path();
  return folder.empty() ? std::filesystem::path(".") : folder;
}

}  // namespace lw

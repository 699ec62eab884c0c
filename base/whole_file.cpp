/*
 * Reads a file in binary mode into the caller's string through a string stream, and refuses
 * folders before opening.
 */
#include "base/whole_file.h"

#include <fstream>
#include <sstream>

namespace lw {

bool ReadWholeFile(const std::filesystem::path& path, std::string& out) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  out = s.str();
  // Only a hard stream error fails at this point; an empty file gives an empty string and true.
  return !in.bad();
}

}  // namespace lw

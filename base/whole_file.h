// Reading a whole file into memory.
#pragma once

#include <filesystem>
#include <string>

namespace lw {

// The bytes of the file at `path` in `out`. False when it cannot be read (missing, a folder,
// a read error); `out` is then unspecified.
bool ReadWholeFile(const std::filesystem::path& path, std::string& out);

}  // namespace lw

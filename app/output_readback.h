// Reading back the words a harvest wrote to its output file, to list them again when the
// harvest is taken up again.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace lw {

struct OutputLines {
  std::vector<std::string> words;  // each complete line without its CR LF, in file order
  uint64_t end = 0;                // the offset just past the last complete line
  uint64_t size = 0;               // the file's length: more than `end` when a line is cut off
};

// Reads the lines of the output file from byte `from` to its end. False, with `error` set, when
// the file cannot be read, is shorter than `from`, or holds a line end without its CR.
bool ReadOutputLines(const std::filesystem::path& path, uint64_t from, OutputLines& out,
                     std::string* error);

}  // namespace lw

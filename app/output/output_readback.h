// Reading back the words a harvest wrote to its output file, to list them again when the
// harvest is taken up again.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "app/output/output_format.h"

namespace lw {

struct OutputLines {
  // Each complete record's word, in GBK as the list shows it, in file order.
  std::vector<std::string> words;
  // The bytes each of those records takes in the file, its line end included (the first also
  // the CSV header before it, when the part read begins with that header).
  std::vector<uint64_t> lengths;
  uint64_t end = 0;   // the offset just past the last complete record
  uint64_t size = 0;  // the file's length: more than `end` when a record is cut off
};

// Reads the records of `bytes`, a part of an output file written in `format` that begins where
// a record (or the CSV header) begins; `end` and `size` are counted from its start. False, with
// `error` set, when it holds a record that does not read in that format.
bool ParseOutputRecords(std::string_view bytes, OutputFormat format, OutputLines& out,
                        std::string* error);

// Reads the records of the output file, written in `format`, from byte `from` to its end. False,
// with `error` set, when the file cannot be read, is shorter than `from`, or holds a record that
// does not read in that format (in GBK a line end without its CR).
bool ReadOutputLines(const std::filesystem::path& path, uint64_t from, OutputLines& out,
                     std::string* error, OutputFormat format = OutputFormat::kGbk);

}  // namespace lw

// Reading back the words a harvest wrote to its output file, to list them again when the
// harvest is taken up again.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/output/file_ops.h"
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
  // Whether the records ended at one that does not read (past the point they were trusted to),
  // rather than at the end of the bytes or at a record cut off there.
  bool unreadable_tail = false;
};

// No offset: every record must read.
inline constexpr uint64_t kTrustEverything = ~uint64_t{0};

// Reads the records of `bytes`, a part of an output file written in `format` that begins where
// a record (or the CSV header) begins; `end` and `size` are counted from its start. False, with
// `error` set, when it holds a record that does not read in that format and begins before
// `trusted`; one that begins at or after `trusted` and does not read or holds a NUL byte (bytes a
// power cut may have left: zeros, an old block) ends the records there instead.
bool ParseOutputRecords(std::string_view bytes, OutputFormat format, OutputLines& out,
                        std::string* error, uint64_t trusted = kTrustEverything);

// Reads the records of the output file, written in `format`, from byte `from` to its end, a
// part at a time, with `trusted` (an offset in the file) as above. False, with `error` set, when
// the file cannot be read, is shorter than `from`, or holds a record before `trusted` that does
// not read in that format (in GBK a line end without its CR).
bool ReadOutputLines(FileOps& files, const std::filesystem::path& path, uint64_t from,
                     OutputLines& out, std::string* error, OutputFormat format = OutputFormat::kGbk,
                     uint64_t trusted = kTrustEverything);

// The format a non-empty output file seems to be written in, from its first bytes: the CSV by
// its byte-order mark, GBK lines by their CR LF, UTF-8 lines by a bare LF. Nothing when the
// bytes hold no line end to tell by.
std::optional<OutputFormat> GuessOutputFormat(std::string_view head);

}  // namespace lw

// The file accepted words are appended to.
#pragma once

#include <filesystem>
#include <stop_token>
#include <string_view>

namespace lw {

// Appends `word` (GBK bytes as they are) and CR LF to the file at `path`, creating it when it
// does not exist and never truncating it. The line goes out in a single append, so a line is
// never left half written. False when the file cannot be opened or written; the caller goes on.
// Opening may wait (a FIFO waits for its reader): when `stop` has been requested by the time
// the file is open, nothing is written and the answer is false.
bool AppendLine(const std::filesystem::path& path, std::string_view word,
                std::stop_token stop = {});

// Appends `record` (the bytes of one record, its line end included) in the same way; when the
// file is empty, `preamble` (a header) goes before it in the same append.
bool AppendRecord(const std::filesystem::path& path, std::string_view record,
                  std::string_view preamble, std::stop_token stop = {});

}  // namespace lw

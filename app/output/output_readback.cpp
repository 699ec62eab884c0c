#include "app/output/output_readback.h"

#include <algorithm>
#include <string_view>

#include "base/codepage.h"

namespace lw {
namespace {

// The word field of the CSV record that begins at `at`: false when the record does not read;
// `next` is left at the byte after its CR LF, or npos when the record is cut off.
bool CsvRecord(std::string_view bytes, size_t at, std::string& word, size_t& next) {
  int field = 1;
  word.clear();
  while (true) {
    std::string text;
    if (at < bytes.size() && bytes[at] == '"') {
      for (++at;; ++at) {
        if (at >= bytes.size()) {
          next = std::string_view::npos;
          return true;
        }
        if (bytes[at] != '"') {
          text += bytes[at];
        } else if (at + 1 < bytes.size() && bytes[at + 1] == '"') {
          text += '"';
          ++at;
        } else {
          ++at;
          break;
        }
      }
    } else {
      const size_t stop = bytes.find_first_of(",\r\n\"", at);
      if (stop == std::string_view::npos) {
        next = std::string_view::npos;
        return true;
      }
      if (bytes[stop] == '"') return false;
      text = bytes.substr(at, stop - at);
      at = stop;
    }
    if (field == 2) word = std::move(text);
    if (at >= bytes.size()) {
      next = std::string_view::npos;
      return true;
    }
    if (bytes[at] == ',') {
      ++at;
      ++field;
      continue;
    }
    if (bytes[at] != '\r') return false;
    if (at + 1 >= bytes.size()) {
      next = std::string_view::npos;
      return true;
    }
    if (bytes[at + 1] != '\n' || field < 4) return false;
    next = at + 2;
    return true;
  }
}

}  // namespace

bool ParseOutputRecords(std::string_view bytes, OutputFormat format, OutputLines& out,
                        std::string* error, uint64_t trusted) {
  OutputLines lines;
  lines.size = bytes.size();
  size_t at = 0;
  // A record that does not read: an error before `trusted`, the end of the records after it.
  auto bad = [&](size_t start, const char* why) {
    if (start >= trusted) {
      lines.unreadable_tail = true;
      return true;
    }
    if (error) *error = why;
    return false;
  };
  if (format == OutputFormat::kCsv) {
    // The header comes with the first record, in the same append.
    const std::string preamble = OutputPreamble(format);
    size_t header = 0;
    if (bytes.compare(0, preamble.size(), preamble) == 0) header = preamble.size();
    for (size_t start = header; start < bytes.size();) {
      std::string word;
      size_t next = 0;
      if (!CsvRecord(bytes, start, word, next)) {
        if (!bad(start, "the output file holds a record that is not CSV of this program")) {
          return false;
        }
        break;
      }
      if (next == std::string_view::npos) break;
      // Zeros a power cut left run into a record's fields: such a record is not one written.
      if (start >= trusted &&
          bytes.substr(start, next - start).find('\0') != std::string_view::npos) {
        lines.unreadable_tail = true;
        break;
      }
      lines.words.push_back(Utf8ToGbk(word));
      lines.lengths.push_back(next - (lines.words.size() == 1 ? 0 : start));
      start = at = next;
    }
  } else {
    const bool gbk = format == OutputFormat::kGbk;
    for (size_t nl = bytes.find('\n'); nl != std::string::npos; nl = bytes.find('\n', at)) {
      if (gbk && (nl == at || bytes[nl - 1] != '\r')) {
        if (!bad(at, "the output file holds a line without CR LF")) return false;
        break;
      }
      const std::string_view line(bytes.data() + at, nl - at - (gbk ? 1 : 0));
      if (at >= trusted && line.find('\0') != std::string_view::npos) {
        lines.unreadable_tail = true;
        break;
      }
      lines.words.push_back(gbk ? std::string(line) : Utf8ToGbk(line));
      lines.lengths.push_back(nl + 1 - at);
      at = nl + 1;
    }
  }
  lines.end = at;
  out = std::move(lines);
  return true;
}

bool ReadOutputLines(FileOps& files, const std::filesystem::path& path, uint64_t from,
                     OutputLines& out, std::string* error, OutputFormat format, uint64_t trusted) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  FileError why;
  uint64_t size = 0;
  if (!files.Size(path, size, &why)) return fail(why.text);
  if (size < from) return fail("the output file is shorter than recorded");
  // A part at a time, so that a large file never needs one block of memory of its size: each
  // part goes on from the last complete record of the one before.
  constexpr size_t kPart = size_t{1} << 20;
  OutputLines lines;
  lines.end = from;
  std::string carried;
  uint64_t read_to = from;
  while (read_to < size) {
    std::string part;
    const size_t want = static_cast<size_t>(std::min<uint64_t>(kPart, size - read_to));
    if (!files.Read(path, read_to, want, part, &why)) return fail(why.text);
    if (part.empty()) break;  // cut shorter while it was read
    read_to += part.size();
    carried += part;
    OutputLines got;
    const uint64_t base = lines.end;
    const uint64_t relative = trusted == kTrustEverything ? kTrustEverything
                              : trusted <= base           ? 0
                                                          : trusted - base;
    if (!ParseOutputRecords(carried, format, got, error, relative)) return false;
    for (size_t i = 0; i < got.words.size(); ++i) {
      lines.words.push_back(std::move(got.words[i]));
      lines.lengths.push_back(got.lengths[i]);
    }
    lines.end = base + got.end;
    carried.erase(0, static_cast<size_t>(got.end));
    if (got.unreadable_tail) {
      lines.unreadable_tail = true;
      break;
    }
  }
  lines.size = std::max(size, read_to);
  out = std::move(lines);
  return true;
}

std::optional<OutputFormat> GuessOutputFormat(std::string_view head) {
  if (head.substr(0, 3) == "\xEF\xBB\xBF") return OutputFormat::kCsv;
  const size_t nl = head.find('\n');
  if (nl == std::string_view::npos) return std::nullopt;
  return nl > 0 && head[nl - 1] == '\r' ? OutputFormat::kGbk : OutputFormat::kUtf8;
}

}  // namespace lw

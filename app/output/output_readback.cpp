#include "app/output/output_readback.h"

#include <fstream>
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
                        std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  OutputLines lines;
  lines.size = bytes.size();
  size_t at = 0;
  if (format == OutputFormat::kCsv) {
    // The header comes with the first record, in the same append.
    const std::string preamble = OutputPreamble(format);
    size_t header = 0;
    if (bytes.compare(0, preamble.size(), preamble) == 0) header = preamble.size();
    for (size_t start = header; start < bytes.size();) {
      std::string word;
      size_t next = 0;
      if (!CsvRecord(bytes, start, word, next)) {
        return fail("the output file holds a record that is not CSV of this program");
      }
      if (next == std::string_view::npos) break;
      lines.words.push_back(Utf8ToGbk(word));
      lines.lengths.push_back(next - (lines.words.size() == 1 ? 0 : start));
      start = at = next;
    }
  } else {
    const bool gbk = format == OutputFormat::kGbk;
    for (size_t nl = bytes.find('\n'); nl != std::string::npos; nl = bytes.find('\n', at)) {
      if (gbk && (nl == at || bytes[nl - 1] != '\r')) {
        return fail("the output file holds a line without CR LF");
      }
      const std::string_view line(bytes.data() + at, nl - at - (gbk ? 1 : 0));
      lines.words.push_back(gbk ? std::string(line) : Utf8ToGbk(line));
      lines.lengths.push_back(nl + 1 - at);
      at = nl + 1;
    }
  }
  lines.end = at;
  out = std::move(lines);
  return true;
}

bool ReadOutputLines(const std::filesystem::path& path, uint64_t from, OutputLines& out,
                     std::string* error, OutputFormat format) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  std::ifstream in(path, std::ios::binary);
  if (!in) return fail("cannot open the output file");
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  if (size < 0) return fail("cannot read the output file");
  if (static_cast<uint64_t>(size) < from) return fail("the output file is shorter than recorded");
  std::string bytes(static_cast<size_t>(static_cast<uint64_t>(size) - from), '\0');
  in.seekg(static_cast<std::streamoff>(from));
  if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) {
    return fail("cannot read the output file");
  }
  OutputLines lines;
  if (!ParseOutputRecords(bytes, format, lines, error)) return false;
  lines.end += from;
  lines.size += from;
  out = std::move(lines);
  return true;
}

}  // namespace lw

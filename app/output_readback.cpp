/*
 * Reads the output file from byte `from` to its end in one read and splits it at each LF,
 * requiring a CR right before every LF. Bytes after the last LF count as a cut-off line: they are
 * left out of `words` but counted in `size`.
 */
#include "app/output_readback.h"

#include <fstream>

namespace lw {

bool ReadOutputLines(const std::filesystem::path& path, uint64_t from, OutputLines& out,
                     std::string* error) {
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
  lines.size = static_cast<uint64_t>(size);
  size_t at = 0;
  for (size_t nl = bytes.find('\n'); nl != std::string::npos; nl = bytes.find('\n', at)) {
    if (nl == at || bytes[nl - 1] != '\r')
      return fail("the output file holds a line without CR LF");
    lines.words.emplace_back(bytes, at, nl - 1 - at);
    at = nl + 1;
  }
  // Reading "ab\r\ncd" from offset 10 gives one word "ab" and at = 4, so end = 14 while size = 16.
  lines.end = from + at;
  // Assigned only once every line has read, so a failure leaves `out` as it was.
  out = std::move(lines);
  return true;
}

}  // namespace lw

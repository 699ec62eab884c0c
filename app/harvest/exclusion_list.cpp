/*
 * Turns exclusion-file bytes into a word list by decoding them to UTF-8, trimming each line and
 * skipping blank and "#" lines. LoadExclusionFile reads the file, hands the bytes to that parser,
 * and turns each failure into a sentence naming the file.
 */
#include "app/harvest/exclusion_list.h"

#include "base/path_text.h"
#include "base/text_search.h"
#include "base/whole_file.h"

namespace lw {

bool ParseExclusionText(std::string_view bytes, std::vector<std::string>& words,
                        TextEncoding* encoding, std::string* error) {
  DecodedText decoded;
  if (!DecodeTextFile(bytes, decoded, error)) return false;
  if (encoding) *encoding = decoded.encoding;
  std::vector<std::string> out;
  for (std::string_view line : SplitLines(decoded.utf8)) {
    // "\r" is trimmed as well, so CRLF line ends leave no stray byte on a word; spaces inside a
    // word stay.
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
      line.remove_suffix(1);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
      line.remove_prefix(1);
    // Checked after trimming, so an indented "#" line is skipped too.
    if (line.empty() || line.front() == '#') continue;
    out.emplace_back(line);
  }
  words = std::move(out);
  return true;
}

bool LoadExclusionFile(const std::filesystem::path& path, std::vector<std::string>& words,
                       std::string* notice, std::string* error) {
  std::string bytes;
  if (!ReadWholeFile(path, bytes)) {
    if (error) *error = "cannot read the exclusion file " + PathText(path);
    return false;
  }
  TextEncoding encoding = TextEncoding::kUtf8;
  std::string why;
  if (!ParseExclusionText(bytes, words, &encoding, &why)) {
    if (error) *error = "the exclusion file " + PathText(path) + " cannot be read as text: " + why;
    return false;
  }
  // Set empty for UTF-8, so a reused string keeps no older notice.
  if (notice) {
    *notice = encoding == TextEncoding::kGbk
                  ? "the exclusion file " + PathText(path) + " is not UTF-8: it is read as GBK"
                  : std::string();
  }
  return true;
}

}  // namespace lw

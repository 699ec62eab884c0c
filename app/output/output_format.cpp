/*
 * Maps format names to OutputFormat and back, and builds each format's bytes: the CSV preamble,
 * one record per accepted word, and quoted CSV fields. FormatRecord picks the layout by format;
 * for GBK it also reports, by decoding the GBK bytes back, whether a character was lost.
 */
#include "app/output/output_format.h"

#include "base/codepage.h"

namespace lw {

std::optional<OutputFormat> ParseOutputFormat(std::string_view name) {
  if (name == "gbk") return OutputFormat::kGbk;
  if (name == "utf8") return OutputFormat::kUtf8;
  if (name == "csv") return OutputFormat::kCsv;
  return std::nullopt;
}

std::string_view OutputFormatName(OutputFormat format) {
  switch (format) {
    case OutputFormat::kUtf8:
      return "utf8";
    case OutputFormat::kCsv:
      return "csv";
    default:
      return "gbk";
  }
}

std::string OutputPreamble(OutputFormat format) {
  if (format != OutputFormat::kCsv) return {};
  return "\xEF\xBB\xBFID,word,seed,depth\r\n";
}

std::string CsvField(std::string_view text) {
  // A field with no quote, comma, CR or LF is kept as it is; otherwise a,b becomes "a,b".
  if (text.find_first_of("\",\r\n") == std::string_view::npos) return std::string(text);
  std::string field = "\"";
  for (char c : text) {
    if (c == '"') field += '"';
    field += c;
  }
  field += '"';
  return field;
}

bool GbkHoldsWord(std::string_view word_gbk, std::string_view word_utf8) {
  // The GBK bytes hold the word only when decoding them gives exactly the UTF-8 the service sent.
  return GbkToUtf8Text(word_gbk) == word_utf8;
}

std::string FormatRecord(OutputFormat format, const OutputRecord& record, bool* replaced) {
  if (replaced) *replaced = false;
  switch (format) {
    case OutputFormat::kUtf8:
      return std::string(record.word_utf8) + "\n";
    case OutputFormat::kCsv:
      return std::to_string(record.id) + "," + CsvField(record.word_utf8) + "," +
             CsvField(record.seed_utf8) + "," + std::to_string(record.depth) + "\r\n";
    default:
      if (replaced) *replaced = !GbkHoldsWord(record.word_gbk, record.word_utf8);
      return std::string(record.word_gbk) + "\r\n";
  }
}

}  // namespace lw

// The ways the output file can be written: GBK lines (the default), UTF-8 lines, or a CSV
// table for spreadsheets with each word's seed and depth. A record is the bytes of one
// accepted word, appended whole.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lw {

enum class OutputFormat {
  kGbk,   // the word in GBK, CR LF
  kUtf8,  // the word in UTF-8 without a byte-order mark, LF
  kCsv,   // UTF-8 with a byte-order mark, CR LF, RFC 4180 quoting: ID,word,seed,depth
};

// "gbk", "utf8" or "csv"; nothing for any other name.
std::optional<OutputFormat> ParseOutputFormat(std::string_view name);
std::string_view OutputFormatName(OutputFormat format);

// One accepted word as the output file takes it.
struct OutputRecord {
  int id = 0;                  // its row number
  std::string_view word_gbk;   // as listed
  std::string_view word_utf8;  // as the service sent it
  std::string_view seed_utf8;  // the seed it was found from
  int depth = 0;               // expansions from the seed: 1 for a suggestion of the seed
};

// The bytes a file of the format starts with: the CSV's byte-order mark and header row, else
// nothing.
std::string OutputPreamble(OutputFormat format);

// The bytes of one record. In GBK a character GBK cannot hold is written as "?": `replaced`
// (when given) says whether the word had one.
std::string FormatRecord(OutputFormat format, const OutputRecord& record, bool* replaced = nullptr);

// A CSV field: as it is, or in double quotes with each quote doubled when it holds a quote, a
// comma, a CR or an LF.
std::string CsvField(std::string_view text);

// Whether the GBK form of a word holds every character of its UTF-8 form.
bool GbkHoldsWord(std::string_view word_gbk, std::string_view word_utf8);

}  // namespace lw

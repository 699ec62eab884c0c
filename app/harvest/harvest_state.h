// Where an unfinished harvest stands, and the bytes of the state file that keeps it beside the
// output file so that a harvest stopped, paused or cut off can be continued.
//
// The file is a version line and then records, each framed as
//     TAG SP LENGTH SP CRC32 LF PAYLOAD LF
// (LENGTH in decimal, the CRC-32 of the payload in eight hexadecimal digits), its payload a
// row of fields, each "LENGTH:BYTES,". The records:
//     H  the harvest: output format, the output file's length when it began, the seeds
//     S  a seed begins: its number, the row number of its first word, the output file's length
//     W  words the seed accepted, in order: depth and word for each
//     C  a saved point: expansion cursor, words of the seed covered, next row, output length
// A file is written whole (H, S, the seed's words, C) when a seed begins or a harvest is taken
// up again, and grows by W and C records in between, so a save costs what changed since the
// last one. A save cut off half way leaves a last record that ends past the end of the file:
// it is dropped, and the point before it counts. Anything else that does not read is damage.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/output/output_format.h"

namespace lw {

// The output formats as a state file names them: GBK words, one a line ended by CR LF; UTF-8
// words ended by LF; the CSV table (UTF-8 with a byte-order mark, CR LF).
inline constexpr std::string_view kOutputFormatGbkLines = "gbk-crlf";
inline constexpr std::string_view kOutputFormatUtf8Lines = "utf8-lf";
inline constexpr std::string_view kOutputFormatCsv = "csv-utf8-bom";
std::string_view StateFormatName(OutputFormat format);
// Nothing for a name of none of them.
std::optional<OutputFormat> StateOutputFormat(std::string_view name);
inline constexpr std::string_view kStateMagic = "lw-harvest-state";
inline constexpr int kStateVersion = 1;

struct SavedHarvest {
  std::string format{kOutputFormatGbkLines};
  std::vector<std::string> seeds;  // GBK, as split from the keyword text
  uint64_t base_offset = 0;        // the output file's length when the harvest began
  int seed = 1;                    // the seed in progress, from 1
  int seed_first_row = 1;          // the row number of that seed's first word
  uint64_t seed_offset = 0;        // the output file's length when that seed began
  // The words the seed has accepted, in order (its seen set without the seed itself), and how
  // many expansions from the seed found each (1: a suggestion of the seed itself).
  std::vector<std::string> words;
  std::vector<int> depths;
  // How many members of the seen set's listing (the normalised seed first) were expanded.
  uint64_t cursor = 0;
  int next_row = 1;            // the row number the next accepted word gets
  uint64_t output_length = 0;  // the output file's length at this point
};

// The version line, "lw-harvest-state 1\n".
std::string StateFileHead();
std::string HarvestRecord(std::string_view format, std::span<const std::string> seeds,
                          uint64_t base_offset);
std::string SeedRecord(int seed, int first_row, uint64_t offset);
// Words [from, to) of `words` with their depths.
std::string WordsRecord(std::span<const std::string> words, std::span<const int> depths,
                        size_t from, size_t to);
std::string CheckpointRecord(uint64_t cursor, size_t words, int next_row, uint64_t output_length);
// The whole file for `state`: head, H, S, W (when there are words) and C.
std::string WholeStateFile(const SavedHarvest& state);

// Reads a state file. False, with `error` saying what is wrong in a sentence, when it is not a
// state file of this program, is of another version, is damaged or holds no saved point.
// `torn` (optional) tells whether a last record cut off by an interrupted save was dropped.
bool ParseHarvestState(std::string_view bytes, SavedHarvest& state, std::string* error,
                       bool* torn = nullptr);

}  // namespace lw

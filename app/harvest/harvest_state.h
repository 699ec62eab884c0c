// Where an unfinished harvest stands, and the bytes of the state file that keeps it beside the
// output file so that a harvest stopped, paused or cut off can be continued.
//
// The file is a version line and then records, each framed as
//     TAG SP LENGTH SP CRC32 LF PAYLOAD LF
// (LENGTH in decimal, the CRC-32 of the payload in eight hexadecimal digits), its payload a
// row of fields, each "LENGTH:BYTES,". The records:
//     H  the harvest: output format, the output file's length when it began, the seeds
//     R  the rules the harvest was started with, as name and value fields (version 2)
//     S  a seed begins: its number, the row number of its first word, the output file's length
//     W  words the seed accepted and wrote, in order: depth and word for each
//     X  words the seed took into its seen set without writing them, as W (version 2)
//     C  a saved point: expansion cursor, words of the seed covered, next row, output length
//     E  the harvest has finished: every word is in the output file (version 2)
// A file is written whole (H, R, S, the seed's words, C) when a seed begins or a harvest is
// taken up again, and grows by W, X and C records in between, so a save costs what changed
// since the last one.
//
// A save cut off by a crash or a power cut leaves, after the last good record, a part of a
// record, zeros or an old block of the disk: reading stops at the first record that does not
// read (its frame, its length or its checksum), as a write-ahead log does, and the last saved
// point before it counts. A record whose checksum holds but whose kind is unknown comes from a
// newer version of the program; one that holds but does not agree with the records before it
// is damage.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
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
inline constexpr int kStateVersion = 2;
// The oldest version this one still reads (a harvest saved before an upgrade goes on).
inline constexpr int kOldestStateVersion = 1;

struct SavedHarvest {
  std::string format{kOutputFormatGbkLines};
  std::vector<std::string> seeds;  // GBK, as split from the keyword text
  // The rules the harvest runs by, as name and value: a harvest taken up keeps them.
  std::vector<std::pair<std::string, std::string>> rules;
  uint64_t base_offset = 0;  // the output file's length when the harvest began
  int seed = 1;              // the seed in progress, from 1
  int seed_first_row = 1;    // the row number of that seed's first word
  uint64_t seed_offset = 0;  // the output file's length when that seed began
  // The words the seed has accepted, in order (its seen set without the seed itself), and how
  // many expansions from the seed found each (1: a suggestion of the seed itself).
  std::vector<std::string> words;
  std::vector<int> depths;
  // For each of those words, whether it was written to the output file (W) or only taken into
  // the seen set (X); empty when every one was written.
  std::vector<bool> unwritten;
  // How many members of the seen set's listing (the normalised seed first) were expanded.
  uint64_t cursor = 0;
  int next_row = 1;            // the row number the next accepted word gets
  uint64_t output_length = 0;  // the output file's length at this point
  bool finished = false;       // every word is in the output file; nothing more to do

  // How many of the seed's words are in the output file.
  size_t WrittenWords() const;
};

// The version line, "lw-harvest-state 2\n".
std::string StateFileHead();
std::string HarvestRecord(std::string_view format, std::span<const std::string> seeds,
                          uint64_t base_offset);
std::string RulesRecord(std::span<const std::pair<std::string, std::string>> rules);
std::string SeedRecord(int seed, int first_row, uint64_t offset);
// Words [from, to) of `words` with their depths: written ones (W), or when `unwritten` is
// set, ones only taken into the seen set (X).
std::string WordsRecord(std::span<const std::string> words, std::span<const int> depths,
                        size_t from, size_t to, bool unwritten = false);
std::string CheckpointRecord(uint64_t cursor, size_t words, int next_row, uint64_t output_length);
std::string FinishedRecord();
// The whole file for `state`: head, H, R (when there are rules), S, W and X (runs of words of
// each kind, in order) and C, then E when it has finished.
std::string WholeStateFile(const SavedHarvest& state);

// What is wrong with a state file that cannot be taken up.
enum class StateTrouble {
  kNone,
  kNotOurs,  // not a state file of this program
  kNewer,    // written by a newer version of the program
  kDamaged,  // a record that reads does not agree with those before it
  kNoPoint,  // no saved point (cut off before its first save)
};

// Reads a state file. False, with `error` saying what is wrong in a sentence and `trouble`
// (optional) what kind of trouble it is, when it cannot be taken up. `torn` (optional) tells
// whether bytes after the last good record (a save cut off) were dropped.
bool ParseHarvestState(std::string_view bytes, SavedHarvest& state, std::string* error,
                       bool* torn = nullptr, StateTrouble* trouble = nullptr);

}  // namespace lw

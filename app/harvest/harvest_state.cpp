/*
 * Writes and reads a harvest's state file: a head line of magic and version, then records, each a
 * frame line "T LENGTH CRC32" followed by its payload and a newline, the payload being
 * length-prefixed fields. WholeStateFile writes the harvest record, an optional rules record, the
 * seed record, runs of written (W) and unwritten (X) words, a checkpoint (C) and an optional
 * finished record (E). ParseHarvestState reads records in order through Reader, which checks each
 * against those before it; the first bytes that do not frame as a record end the file as torn, and
 * the state kept is the one at the last checkpoint.
 */
#include "app/harvest/harvest_state.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdio>
#include <limits>
#include <unordered_set>

#include "app/harvest/seed_text.h"
#include "base/crc32.h"

namespace lw {
namespace {

// A field is its byte length in decimal, a colon, the bytes and a comma, so "ab" becomes "2:ab,";
// the length lets a field hold any byte, commas and newlines included.
void AddField(std::string& payload, std::string_view field) {
  payload += std::to_string(field.size());
  payload += ':';
  payload += field;
  payload += ',';
}

void AddNumber(std::string& payload, uint64_t n) {
  AddField(payload, std::to_string(n));
}

std::string Record(char tag, std::string_view payload) {
  char frame[48];
  // The frame names the kind, the payload's length and its CRC-32 as eight hex digits; the payload
  // follows with its own newline, which the reader expects at exactly that length.
  std::snprintf(frame, sizeof frame, "%c %zu %08x\n", tag, payload.size(), Crc32(payload));
  std::string r = frame;
  r.reserve(r.size() + payload.size() + 1);
  r += payload;
  r += '\n';
  return r;
}

// A whole number of at most 19 digits.
bool ParseNumber(std::string_view s, uint64_t& n) {
  // Nineteen digits always fit in uint64_t; longer, empty or partly non-digit text is refused.
  if (s.empty() || s.size() > 19) return false;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
  return ec == std::errc() && end == s.data() + s.size();
}

// The fields of a payload, one after the other.
class Fields {
 public:
  explicit Fields(std::string_view payload) : rest_(payload) {}
  bool Empty() const { return rest_.empty(); }
  bool Next(std::string_view& field) {
    const size_t colon = rest_.find(':');
    uint64_t length = 0;
    // The length prefix must be at most ten characters, parse, fit in what remains, and be
    // followed by a comma exactly where the field ends. Example: for "2:ab,", colon is 1, length
    // 2, and index 4 holds the comma, so the field is "ab" and five bytes are consumed.
    if (colon == std::string_view::npos || colon > 10 ||
        !ParseNumber(rest_.substr(0, colon), length) || length > rest_.size() - colon - 1 ||
        colon + 1 + length >= rest_.size() || rest_[colon + 1 + length] != ',') {
      return false;
    }
    field = rest_.substr(colon + 1, length);
    rest_.remove_prefix(colon + 2 + length);
    return true;
  }
  bool Number(uint64_t& n) {
    std::string_view f;
    return Next(f) && ParseNumber(f, n);
  }
  bool Int(int& n, int least) {
    uint64_t v = 0;
    // Values above INT_MAX or below `least` are refused, so seeds and rows start at 1 and depths
    // at 0.
    if (!Number(v) || v > static_cast<uint64_t>(INT_MAX) || v < static_cast<uint64_t>(least)) {
      return false;
    }
    n = static_cast<int>(v);
    return true;
  }

 private:
  std::string_view rest_;
};

// Builds the state record by record.
class Reader {
 public:
  // Fills the given state directly; ParseHarvestState gives it a fresh one and hands it out only
  // when the whole file reads.
  explicit Reader(SavedHarvest& state) : s_(state) {}

  // Applies one record; false, with `why`, when it does not fit.
  bool Apply(char tag, std::string_view payload, std::string& why) {
    Fields f(payload);
    switch (tag) {
      case 'H':
        return Harvest(f, why);
      case 'R':
        return Rules(f, why);
      case 'S':
        return Seed(f, why);
      case 'W':
        return Words(f, false, why);
      case 'X':
        return Words(f, true, why);
      case 'C':
        return Checkpoint(f, why);
      case 'E':
        return Finished(f, why);
      default:
        why = std::string("an unknown record '") + tag + "'";
        return false;
    }
  }
  // Whether this version knows records of the kind.
  static bool Known(char tag) {
    // Lets the parser tell a record of a newer kind, an intact capital letter not listed here,
    // from a damaged one.
    return std::string_view("HRSWXCE").find(tag) != std::string_view::npos;
  }
  // Whether a saved point stands: the last seed begun has one.
  bool Saved() const { return saved_; }
  // The state at the last saved point.
  void Finish() {
    // Words recorded after the last checkpoint are dropped, so the state ends at the saved point;
    // an unwritten list with no true entry is emptied, since an empty list means every word was
    // written.
    s_.words.resize(covered_);
    s_.depths.resize(covered_);
    s_.unwritten.resize(covered_);
    if (std::find(s_.unwritten.begin(), s_.unwritten.end(), true) == s_.unwritten.end()) {
      s_.unwritten.clear();
    }
  }

 private:
  bool Harvest(Fields& f, std::string& why) {
    std::string_view format;
    uint64_t count = 0;
    // The harvest record must come once and first: rules, seeds and words all require it.
    if (have_harvest_) return Fail(why, "a second harvest record");
    if (!f.Next(format) || format.empty() || !f.Number(s_.base_offset) || !f.Number(count)) {
      return Fail(why, "a harvest record that does not read");
    }
    s_.format = std::string(format);
    s_.seeds.clear();
    for (uint64_t i = 0; i < count; ++i) {
      std::string_view seed;
      if (!f.Next(seed)) return Fail(why, "fewer seeds than the harvest record counts");
      s_.seeds.emplace_back(seed);
    }
    // Fields left over after the counted seeds, or a count of zero, make the record unreadable.
    if (!f.Empty() || s_.seeds.empty()) return Fail(why, "a harvest record that does not read");
    have_harvest_ = true;
    return true;
  }
  bool Rules(Fields& f, std::string& why) {
    // A rules record must follow the harvest record, precede every seed, and not repeat after one
    // that held rules.
    if (!have_harvest_ || have_seed_ || !s_.rules.empty()) {
      return Fail(why, "a rules record out of order");
    }
    while (!f.Empty()) {
      std::string_view name, value;
      if (!f.Next(name) || !f.Next(value) || name.empty()) {
        return Fail(why, "a rules record that does not read");
      }
      s_.rules.emplace_back(name, value);
    }
    return true;
  }
  bool Finished(Fields& f, std::string& why) {
    // Accepted only once the seed in progress has a checkpoint and only with no payload; words or
    // checkpoints after it then fail.
    if (!saved_ || !f.Empty()) return Fail(why, "a finished record out of order");
    s_.finished = true;
    return true;
  }
  bool Seed(Fields& f, std::string& why) {
    int seed = 0, first_row = 0;
    uint64_t offset = 0;
    if (!have_harvest_) return Fail(why, "a seed before the harvest record");
    if (!f.Int(seed, 1) || !f.Int(first_row, 1) || !f.Number(offset) || !f.Empty()) {
      return Fail(why, "a seed record that does not read");
    }
    // Seed numbers must name one of the seeds and rise strictly, the first row may not fall below
    // the next row already recorded, and the offset may not precede the base offset. Example:
    // after a checkpoint with next row 40, a seed starting at row 39 fails.
    if (static_cast<size_t>(seed) > s_.seeds.size() || (have_seed_ && seed <= s_.seed) ||
        (have_seed_ && first_row < s_.next_row) || offset < s_.base_offset) {
      return Fail(why, "a seed record out of order");
    }
    s_.seed = seed;
    s_.seed_first_row = first_row;
    s_.seed_offset = offset;
    s_.next_row = first_row;
    // Only the seed in progress is kept: a new seed replaces the previous seed's words and needs a
    // checkpoint of its own before it counts as saved.
    s_.words.clear();
    s_.depths.clear();
    s_.unwritten.clear();
    // The seed's seen set as taking it up builds it: each word new to it.
    seen_.clear();
    // The normalised seed starts the set, so a recorded word equal to it, like a repeated word,
    // marks the file damaged.
    seen_.insert(NormaliseSeed(s_.seeds[static_cast<size_t>(seed) - 1]));
    have_seed_ = true;
    saved_ = false;
    covered_ = 0;
    return true;
  }
  bool Words(Fields& f, bool unwritten, std::string& why) {
    if (!have_seed_) return Fail(why, "words before a seed record");
    if (s_.finished) return Fail(why, "words after the finished record");
    while (!f.Empty()) {
      int depth = 0;
      std::string_view word;
      if (!f.Int(depth, 0) || !f.Next(word)) return Fail(why, "a words record that does not read");
      if (!seen_.emplace(word).second) return Fail(why, "a word the seed already has");
      s_.depths.push_back(depth);
      s_.words.emplace_back(word);
      // Each word carries whether it was written (W) or only taken into the seen set (X).
      s_.unwritten.push_back(unwritten);
    }
    return true;
  }
  bool Checkpoint(Fields& f, std::string& why) {
    uint64_t cursor = 0, covered = 0, length = 0;
    int next_row = 0;
    if (!have_seed_) return Fail(why, "a saved point before a seed record");
    if (!f.Number(cursor) || !f.Number(covered) || !f.Int(next_row, 1) || !f.Number(length) ||
        !f.Empty()) {
      return Fail(why, "a saved point that does not read");
    }
    if (s_.finished) return Fail(why, "a saved point after the finished record");
    // Counts the covered words that were written; it is 0 when covered exceeds the words recorded,
    // a case the check below refuses, so the count never runs past the end.
    const size_t written =
        covered > s_.words.size()
            ? 0
            : static_cast<size_t>(std::count(
                  s_.unwritten.begin(), s_.unwritten.begin() + static_cast<long>(covered), false));
    // The point must cover no more words than recorded and no fewer than the last point, have a
    // cursor of at most covered + 1 (the seed's own member plus its words), never move its cursor
    // or output length back within a seed, and place next_row after the written covered words.
    // Example: first row 10 and 5 covered words, 1 of them unwritten, require next_row 14.
    if (covered > s_.words.size() || covered < covered_ || cursor > covered + 1 ||
        (saved_ && cursor < s_.cursor) ||
        static_cast<uint64_t>(next_row) != s_.seed_first_row + written || length < s_.seed_offset ||
        (saved_ && length < s_.output_length)) {
      return Fail(why, "a saved point that does not agree with the records before it");
    }
    s_.cursor = cursor;
    // What Finish cuts the words back to if no later checkpoint comes.
    covered_ = static_cast<size_t>(covered);
    s_.next_row = next_row;
    s_.output_length = length;
    saved_ = true;
    return true;
  }
  static bool Fail(std::string& why, const char* text) {
    why = text;
    return false;
  }

  SavedHarvest& s_;
  bool have_harvest_ = false;
  bool have_seed_ = false;
  bool saved_ = false;
  size_t covered_ = 0;
  std::unordered_set<std::string> seen_;
};

}  // namespace

// Any format other than UTF-8 or CSV is named as GBK lines.
std::string_view StateFormatName(OutputFormat format) {
  switch (format) {
    case OutputFormat::kUtf8:
      return kOutputFormatUtf8Lines;
    case OutputFormat::kCsv:
      return kOutputFormatCsv;
    default:
      return kOutputFormatGbkLines;
  }
}

// Inverts StateFormatName by trying each format; an unknown name gives nullopt.
std::optional<OutputFormat> StateOutputFormat(std::string_view name) {
  for (const OutputFormat f : {OutputFormat::kGbk, OutputFormat::kUtf8, OutputFormat::kCsv}) {
    if (name == StateFormatName(f)) return f;
  }
  return std::nullopt;
}

std::string StateFileHead() {
  return std::string(kStateMagic) + " " + std::to_string(kStateVersion) + "\n";
}

std::string HarvestRecord(std::string_view format, std::span<const std::string> seeds,
                          uint64_t base_offset) {
  std::string p;
  AddField(p, format);
  AddNumber(p, base_offset);
  AddNumber(p, seeds.size());
  for (const std::string& seed : seeds)
    AddField(p, seed);
  return Record('H', p);
}

std::string RulesRecord(std::span<const std::pair<std::string, std::string>> rules) {
  std::string p;
  for (const auto& [name, value] : rules) {
    AddField(p, name);
    AddField(p, value);
  }
  return Record('R', p);
}

std::string SeedRecord(int seed, int first_row, uint64_t offset) {
  std::string p;
  AddNumber(p, static_cast<uint64_t>(seed));
  AddNumber(p, static_cast<uint64_t>(first_row));
  AddNumber(p, offset);
  return Record('S', p);
}

std::string WordsRecord(std::span<const std::string> words, std::span<const int> depths,
                        size_t from, size_t to, bool unwritten) {
  std::string p;
  for (size_t i = from; i < to; ++i) {
    // A negative depth is saved as 0, since the reader accepts no depth below 0.
    AddNumber(p, static_cast<uint64_t>(std::max(0, depths[i])));
    AddField(p, words[i]);
  }
  return Record(unwritten ? 'X' : 'W', p);
}

std::string CheckpointRecord(uint64_t cursor, size_t words, int next_row, uint64_t output_length) {
  std::string p;
  AddNumber(p, cursor);
  AddNumber(p, words);
  AddNumber(p, static_cast<uint64_t>(next_row));
  AddNumber(p, output_length);
  return Record('C', p);
}

std::string FinishedRecord() {
  return Record('E', {});
}

size_t SavedHarvest::WrittenWords() const {
  // An empty unwritten list means every word was written.
  return words.size() - static_cast<size_t>(std::count(unwritten.begin(), unwritten.end(), true));
}

std::string WholeStateFile(const SavedHarvest& s) {
  std::string file = StateFileHead();
  file += HarvestRecord(s.format, s.seeds, s.base_offset);
  if (!s.rules.empty()) file += RulesRecord(s.rules);
  file += SeedRecord(s.seed, s.seed_first_row, s.seed_offset);
  // Runs of words of one kind, in order.
  auto unwritten = [&](size_t i) { return i < s.unwritten.size() && s.unwritten[i]; };
  for (size_t from = 0; from < s.words.size();) {
    size_t to = from + 1;
    while (to < s.words.size() && unwritten(to) == unwritten(from))
      ++to;
    file += WordsRecord(s.words, s.depths, from, to, unwritten(from));
    from = to;
  }
  // The checkpoint covers every word written out above.
  file += CheckpointRecord(s.cursor, s.words.size(), s.next_row, s.output_length);
  if (s.finished) file += FinishedRecord();
  return file;
}

bool ParseHarvestState(std::string_view bytes, SavedHarvest& state, std::string* error, bool* torn,
                       StateTrouble* trouble) {
  auto fail = [&](StateTrouble kind, const std::string& why) {
    if (error) *error = why;
    if (trouble) *trouble = kind;
    return false;
  };
  if (torn) *torn = false;
  if (trouble) *trouble = StateTrouble::kNone;
  const size_t head_end = bytes.find('\n');
  // The head is capped at 64 bytes for the checks and for the messages that quote it.
  const std::string_view head = bytes.substr(0, std::min(head_end, size_t{64}));
  const std::string prefix = std::string(kStateMagic) + " ";
  const bool whole_head = head_end != std::string_view::npos;
  if (!whole_head || head.substr(0, prefix.size()) != prefix) {
    // A head cut off by the first save, or zeros in its place, is a save that never happened.
    const std::string_view start = bytes.substr(0, std::min(bytes.size(), prefix.size()));
    // An all-zero file, or a head cut off before its newline whose bytes match the start of the
    // magic and space followed only by digits, counts as a first save that never finished: torn,
    // with no point, rather than a foreign file.
    if (bytes.find_first_not_of('\0') == std::string_view::npos ||
        (!whole_head && prefix.compare(0, start.size(), start) == 0 &&
         bytes.find_first_not_of("0123456789", start.size()) == std::string_view::npos)) {
      if (torn) *torn = true;
      return fail(StateTrouble::kNoPoint, "it holds no saved point (it may have been cut short)");
    }
    return fail(StateTrouble::kNotOurs, "it is not a harvest state file of this program");
  }
  uint64_t version = 0;
  // A version below the oldest one read is reported as not ours; one above the current one as
  // newer, a separate kind of trouble.
  if (!ParseNumber(head.substr(prefix.size()), version) || version < kOldestStateVersion) {
    return fail(StateTrouble::kNotOurs,
                "it was written by another version of the program (" + std::string(head) + ")");
  }
  if (version > static_cast<uint64_t>(kStateVersion)) {
    return fail(StateTrouble::kNewer,
                "it was written by a newer version of the program (" + std::string(head) + ")");
  }
  SavedHarvest s;
  Reader reader(s);
  size_t at = head_end + 1;
  int number = 0;
  while (at < bytes.size()) {
    ++number;
    // Bytes that do not read as a record end the file: a save cut off, or what a power cut left.
    const auto tail = [&] {
      // Marks the file torn; the break that follows keeps every record read so far.
      if (torn) *torn = true;
    };
    const size_t line_end = bytes.find('\n', at);
    if (line_end == std::string_view::npos) {
      tail();
      break;
    }
    // "T LENGTH CRC32"
    const std::string_view frame = bytes.substr(at, line_end - at);
    uint64_t length = 0;
    uint32_t crc = 0;
    const size_t space = frame.find(' ', 2);
    // The frame must be a kind, a space, a decimal length, a space and exactly eight hex digits
    // that parse to the end; twelve bytes is the shortest, for a one-digit length.
    if (frame.size() < 12 || frame[1] != ' ' || space == std::string_view::npos ||
        frame.size() - space != 9 || !ParseNumber(frame.substr(2, space - 2), length) ||
        std::from_chars(frame.data() + space + 1, frame.data() + frame.size(), crc, 16).ptr !=
            frame.data() + frame.size()) {
      tail();
      break;
    }
    const size_t start = line_end + 1;
    // Written as subtractions so a huge length cannot overflow; the payload must fit and be
    // followed by a newline at exactly its end.
    if (length > bytes.size() - start || bytes.size() - start - length < 1 ||
        bytes[start + length] != '\n') {
      tail();
      break;
    }
    const std::string_view payload = bytes.substr(start, length);
    // A checksum mismatch ends the file like a cut-off tail rather than failing it, so the records
    // before it still stand.
    if (Crc32(payload) != crc) {
      tail();
      break;
    }
    // Kinds are capital letters: any other byte there is not a record at all.
    if (frame[0] < 'A' || frame[0] > 'Z') {
      tail();
      break;
    }
    // Checked only after the CRC matched, so only an intact record of an unknown capital kind is
    // taken as written by a newer version.
    if (!Reader::Known(frame[0])) {
      return fail(StateTrouble::kNewer, std::string("it was written by a newer version of the "
                                                    "program (a record of an unknown kind '") +
                                            frame[0] + "')");
    }
    std::string why;
    // A well-framed record that contradicts those before it fails the whole parse as damage;
    // `number` counts records from 1 after the head.
    if (!reader.Apply(frame[0], payload, why)) {
      return fail(StateTrouble::kDamaged,
                  "it is damaged (record " + std::to_string(number) + ": " + why + ")");
    }
    at = start + length + 1;
  }
  // The last seed begun must have a checkpoint; checkpoints of earlier seeds were cleared when it
  // began.
  if (!reader.Saved()) {
    return fail(StateTrouble::kNoPoint, "it holds no saved point (it may have been cut short)");
  }
  reader.Finish();
  // The caller's state is replaced only here, on success; every failure leaves it as it was.
  state = std::move(s);
  return true;
}

}  // namespace lw

// Reading an output file back in each format, records written in each format read back whole,
// and the CSV's quoting read back whole.
// Input: a byte choosing the format, then the file's bytes. The same bytes are also cut into
// words at every \x01 and written as CSV records, which must read back as those words.
#include "app/output/output_format.h"
#include "app/output/output_readback.h"
#include "base/codepage.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const lw::OutputFormat format = static_cast<lw::OutputFormat>(data[0] % 3);
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);

  // Whatever the bytes, the records read lie end to end from the start, within the bytes.
  lw::OutputLines lines;
  std::string error;
  if (lw::ParseOutputRecords(bytes, format, lines, &error)) {
    FUZZ_CHECK(lines.words.size() == lines.lengths.size());
    FUZZ_CHECK(lines.size == bytes.size() && lines.end <= lines.size);
    uint64_t at = 0;
    for (size_t i = 0; i < lines.lengths.size(); ++i) {
      FUZZ_CHECK(lines.lengths[i] > 0);
      at += lines.lengths[i];
      // A GBK line is the word as it stands and CR LF.
      if (format == lw::OutputFormat::kGbk) {
        FUZZ_CHECK(bytes.substr(at - lines.lengths[i], lines.lengths[i]) ==
                   lines.words[i] + "\r\n");
      }
    }
    FUZZ_CHECK(at == lines.end);
  } else {
    FUZZ_CHECK(!error.empty());
  }

  // Words of any bytes written as CSV records (the header first) read back as themselves, and
  // a file cut short reads as the records it holds whole.
  std::vector<std::string> words;
  for (size_t start = 0; start <= bytes.size();) {
    const size_t cut = std::min(bytes.find('\x01', start), bytes.size());
    words.emplace_back(bytes.substr(start, cut - start));
    start = cut + 1;
  }
  std::string file = lw::OutputPreamble(lw::OutputFormat::kCsv);
  std::vector<size_t> ends;
  for (size_t i = 0; i < words.size(); ++i) {
    const std::string gbk = lw::Utf8ToGbk(words[i]);
    file += lw::FormatRecord(lw::OutputFormat::kCsv, {.id = static_cast<int>(i) + 1,
                                                      .word_gbk = gbk,
                                                      .word_utf8 = words[i],
                                                      .seed_utf8 = words[0],
                                                      .depth = static_cast<int>(i)});
    ends.push_back(file.size());
  }
  lw::OutputLines back;
  FUZZ_CHECK(lw::ParseOutputRecords(file, lw::OutputFormat::kCsv, back, &error));
  FUZZ_CHECK(back.words.size() == words.size() && back.end == file.size());
  for (size_t i = 0; i < words.size(); ++i)
    FUZZ_CHECK(back.words[i] == lw::Utf8ToGbk(words[i]));
  // In every format, the records of words a line can hold read back as those words, through
  // the read-back in parts too; and a tail past the trusted point that does not read ends them.
  for (const lw::OutputFormat f :
       {lw::OutputFormat::kGbk, lw::OutputFormat::kUtf8, lw::OutputFormat::kCsv}) {
    std::string all = f == lw::OutputFormat::kCsv ? lw::OutputPreamble(f) : std::string();
    std::vector<std::string> kept;
    for (size_t i = 0; i < words.size(); ++i) {
      const std::string gbk = lw::Utf8ToGbk(words[i]);
      if (f != lw::OutputFormat::kCsv && (gbk.find_first_of("\r\n") != std::string::npos ||
                                          words[i].find_first_of("\r\n") != std::string::npos)) {
        continue;
      }
      all += lw::FormatRecord(f, {.id = static_cast<int>(i) + 1,
                                  .word_gbk = gbk,
                                  .word_utf8 = words[i],
                                  .seed_utf8 = words[0],
                                  .depth = 1});
      kept.push_back(f == lw::OutputFormat::kGbk ? gbk : lw::Utf8ToGbk(lw::GbkToUtf8Text(gbk)));
      if (f != lw::OutputFormat::kGbk) kept.back() = lw::Utf8ToGbk(words[i]);
    }
    lw::OutputLines round;
    FUZZ_CHECK(lw::ParseOutputRecords(all, f, round, &error));
    FUZZ_CHECK(round.words == kept && round.end == all.size());
    lw::OutputLines tail;
    // Any LF ends a UTF-8 line that reads: there, zeros without one are a line cut off.
    const std::string garbage =
        f == lw::OutputFormat::kUtf8 ? std::string("\0\0", 2) : std::string("\0\0\n\"x", 5);
    FUZZ_CHECK(lw::ParseOutputRecords(all + garbage, f, tail, &error, all.size()));
    FUZZ_CHECK(tail.words == kept && tail.end == all.size());
  }

  const size_t cut = data[0] < ends.size() ? ends[data[0]] - 1 : file.size() / 2;
  lw::OutputLines part;
  if (lw::ParseOutputRecords(std::string_view(file).substr(0, cut), lw::OutputFormat::kCsv, part,
                             &error)) {
    FUZZ_CHECK(part.words.size() <= words.size() && part.end <= cut);
    for (size_t i = 0; i < part.words.size(); ++i)
      FUZZ_CHECK(part.words[i] == back.words[i]);
  }
  return 0;
}

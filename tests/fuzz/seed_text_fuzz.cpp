// Reading a seeds file as Windows programs save it (UTF-8, UTF-16 with a byte-order mark, GBK),
// then splitting it into seeds, their normal forms and their characters.
// Input: a seeds file's bytes.
#include "app/harvest/seed_text.h"
#include "app/harvest/text_file.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  lw::DecodedText decoded;
  std::string error;
  if (!lw::DecodeTextFile(bytes, decoded, &error)) {
    // Refused with the line it stopped at.
    FUZZ_CHECK(error.rfind("line ", 0) == 0);
    return 0;
  }
  // Whatever it was, it reads as UTF-8 without a NUL; UTF-8 comes back as it was.
  FUZZ_CHECK(lw::IsUtf8(decoded.utf8));
  FUZZ_CHECK(decoded.utf8.find('\0') == std::string::npos);
  if (lw::IsUtf8(bytes) && bytes.substr(0, 3) != "\xEF\xBB\xBF" &&
      bytes.substr(0, 2) != "\xFF\xFE" && bytes.substr(0, 2) != "\xFE\xFF") {
    FUZZ_CHECK(decoded.encoding == lw::TextEncoding::kUtf8 && decoded.utf8 == bytes);
  }
  const std::string_view file = decoded.utf8;

  const std::string text = lw::SeedFileToKeywordText(file);
  const std::vector<std::string> seeds = lw::SplitSeeds(text);
  // The seeds joined by CR LF give the text back (its last CR LF aside).
  std::string joined;
  for (size_t i = 0; i < seeds.size(); ++i) {
    FUZZ_CHECK(seeds[i].find("\r\n") == std::string::npos);
    if (i) joined += "\r\n";
    joined += seeds[i];
  }
  FUZZ_CHECK(joined == text || joined + "\r\n" == text);

  for (const std::string& seed : seeds) {
    const std::string normal = lw::NormaliseSeed(seed);
    FUZZ_CHECK(normal.size() <= seed.size());
    const std::vector<std::string> characters = lw::SplitIntoCharacters(normal);
    std::string again;
    for (const std::string& c : characters) {
      FUZZ_CHECK(c.size() == 1 || (c.size() == 2 && static_cast<unsigned char>(c[0]) >= 0x80));
      // One-byte characters of the normal form are neither blanks nor capitals.
      if (c.size() == 1) FUZZ_CHECK(c[0] != ' ' && !(c[0] >= 'A' && c[0] <= 'Z'));
      again += c;
    }
    FUZZ_CHECK(again == normal);
    FUZZ_CHECK(lw::NormaliseSeed(normal) == normal);
  }
  return 0;
}

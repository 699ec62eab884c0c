// Splitting a seeds file into seeds, their normal forms and their characters.
// Input: a seeds file (UTF-8).
#include "app/harvest/seed_text.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view file(reinterpret_cast<const char*>(data), size);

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

// traditional_simplified: writes the traditional-to-simplified table from ICU.
//
//   traditional_simplified OUT.inc
#include <cstdio>
#include <fstream>

#include "tools/traditional_simplified/icu_pairs.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: traditional_simplified OUT.inc\n");
    return 2;
  }
  std::vector<char32_t> unmapped;
  const auto pairs = lw::IcuTraditionalSimplifiedPairs(&unmapped);
  // Failing to open the transliterator is the shown way to get no pairs; then nothing is written
  // and the exit code is 1.
  if (pairs.empty()) {
    std::fprintf(stderr, "ICU's Traditional-Simplified transliterator is not available\n");
    return 1;
  }
  // Code points that transliterate to more than one character are only reported here; the table
  // still gets written without them.
  for (char32_t c : unmapped) {
    std::fprintf(stderr, "U+%04X becomes more than one character; left out\n",
                 static_cast<unsigned>(c));
  }
  // Written in binary mode so the table's newlines stay single line feeds on every platform.
  std::ofstream(argv[1], std::ios::binary) << lw::TraditionalSimplifiedTableSource(pairs);
  std::printf("%zu pairs written to %s\n", pairs.size(), argv[1]);
  return 0;
}

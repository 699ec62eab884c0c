// DecodeHiddenText over any text and key. Input: the key, a NUL, then the hidden text.
#include <algorithm>
#include <cctype>

#include "app/setup/hidden_text.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  lw::fuzz::Parts parts(data, size);
  const std::string key = parts.Next();
  const std::string hidden = parts.Rest();

  const std::string plain = lw::DecodeHiddenText(hidden, key);
  FUZZ_CHECK(plain.find('\0') == std::string::npos);
  if (plain.empty()) return 0;
  // Decoded: the text held the mask, start index, salt and check value around the plain bytes.
  FUZZ_CHECK(plain.size() + 10 <= hidden.size() / 2);
  // Digits decode alike in either case.
  std::string upper = hidden, lower = hidden;
  std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
  std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
  FUZZ_CHECK(lw::DecodeHiddenText(upper, key) == plain);
  FUZZ_CHECK(lw::DecodeHiddenText(lower, key) == plain);
  return 0;
}

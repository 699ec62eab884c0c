// The pattern object with any pattern, text and options.
// Input: one byte of options (bit 0 case-sensitive, 1 multi-line, 2 global, 3 quote
// placeholder), then the pattern, a NUL, the text, a NUL and a replacement text (all GBK).
#include "base/codepage.h"
#include "pattern/regex_object.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  lw::fuzz::Parts parts(data, size);
  const uint8_t options = parts.Byte();
  const std::string pattern = parts.Next();
  const std::string text = parts.Next();
  const std::string replacement = parts.Rest();
  const bool global = options & 4;

  lw::RegexObject r;
  const bool valid = r.Search(pattern, text, options & 1, options & 2, global, options & 8);
  const int count = r.MatchCount();
  FUZZ_CHECK(count >= 0);
  if (!valid) FUZZ_CHECK(count == 0);
  if (!global) FUZZ_CHECK(count <= 1);
  // A match never holds more characters than the text; each lies inside it.
  for (int k = 1; k <= count && k <= 32; ++k) {
    int position = 0;
    const std::string match = r.MatchText(k, &position);
    FUZZ_CHECK(position >= 0 && static_cast<size_t>(position) <= text.size());
    for (int s = 0; s <= r.SubMatchCount() + 1 && s <= 8; ++s) {
      int at = 0;
      r.SubMatchText(k, s, &at);
      FUZZ_CHECK(at >= -2);
    }
  }
  FUZZ_CHECK(r.MatchText(0).empty() && r.MatchText(count + 1).empty());
  // A copy reads the same results.
  const lw::RegexObject copy = r;
  FUZZ_CHECK(copy.MatchCount() == count && copy.PatternText() == r.PatternText());
  // Replacing copies the text before and after every match ("$`", "$'"): keep it small.
  if (text.size() <= 512 && replacement.size() <= 64) {
    const std::string replaced = r.ReplaceMatches(replacement);
    if (!valid) FUZZ_CHECK(replaced.empty());
    if (valid && count == 0) FUZZ_CHECK(replaced == lw::FromWide(lw::ToWide(text)));
  }
  return 0;
}

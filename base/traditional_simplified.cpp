/*
 * Maps each traditional Chinese code point in a UTF-16 string to its simplified form through a
 * table compiled into the program, and keeps every other code point as it is.
 * TraditionalToSimplified decodes surrogate pairs into code points. Simplified then looks each one
 * up by binary search, and Append encodes the result back to UTF-16.
 */
#include "base/traditional_simplified.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace lw {
namespace {

struct Pair {
  char32_t traditional;
  char32_t simplified;
};

constexpr Pair kPairs[] = {
#include "base/traditional_simplified_table.inc"
};

// Checked at compile time because lower_bound in Simplified gives wrong answers on an unsorted
// table.
static_assert(std::is_sorted(std::begin(kPairs), std::end(kPairs),
                             [](const Pair& a, const Pair& b) {
                               return a.traditional < b.traditional;
                             }),
              "the table must be in code point order");

char32_t Simplified(char32_t c) {
  auto at = std::lower_bound(std::begin(kPairs), std::end(kPairs), c,
                             [](const Pair& p, char32_t v) { return p.traditional < v; });
  // A code point with no table entry comes back unchanged.
  return at != std::end(kPairs) && at->traditional == c ? at->simplified : c;
}

void Append(std::u16string& out, char32_t c) {
  if (c < 0x10000) {
    out += static_cast<char16_t>(c);
  } else {
    // For U+20000, c becomes 0x10000, so the units are 0xD800 + 0x40 = 0xD840 and 0xDC00 + 0 =
    // 0xDC00.
    c -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (c >> 10));
    out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
  }
}

}  // namespace

std::u16string TraditionalToSimplified(std::u16string_view wide) {
  std::u16string out;
  out.reserve(wide.size());
  for (size_t i = 0; i < wide.size(); ++i) {
    const char16_t unit = wide[i];
    // A high surrogate at the end of the input, or one followed by anything but a low surrogate,
    // counts as lone.
    const bool pair = unit >= 0xD800 && unit < 0xDC00 && i + 1 < wide.size() &&
                      wide[i + 1] >= 0xDC00 && wide[i + 1] <= 0xDFFF;
    if (!pair) {
      // A lone surrogate stays as it is.
      Append(out, (unit >= 0xD800 && unit <= 0xDFFF) ? unit : Simplified(unit));
      continue;
    }
    const char32_t c = 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) +
                       (static_cast<char32_t>(wide[i + 1]) - 0xDC00);
    // Skips the low surrogate just decoded.
    ++i;
    Append(out, Simplified(c));
  }
  return out;
}

}  // namespace lw

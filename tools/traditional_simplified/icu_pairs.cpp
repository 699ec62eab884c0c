/*
 * Builds a traditional-to-simplified table by running ICU's "Traditional-Simplified"
 * transliterator on each non-surrogate code point by itself. It keeps those the transliterator
 * changes into exactly one code point and renders the kept pairs as C initialiser text. Small
 * local helpers do the work: one opens the transliterator under a unique_ptr that closes it, one
 * runs it in place over a UTF-16 buffer, and one encodes a code point as UTF-16. When the
 * transliterator cannot be opened, the pair list comes back empty and the whole-text conversion
 * gives an empty string.
 */
#include "tools/traditional_simplified/icu_pairs.h"

#include <unicode/utrans.h>
#include <unicode/uversion.h>

#include <cstdio>
#include <memory>

namespace lw {
namespace {

struct TransliteratorCloser {
  void operator()(UTransliterator* t) const { utrans_close(t); }
};

std::unique_ptr<UTransliterator, TransliteratorCloser> Open() {
  UErrorCode status = U_ZERO_ERROR;
  UTransliterator* t =
      utrans_openU(u"Traditional-Simplified", -1, UTRANS_FORWARD, nullptr, 0, nullptr, &status);
  if (U_FAILURE(status)) return nullptr;
  return std::unique_ptr<UTransliterator, TransliteratorCloser>(t);
}

// Transliterates in place, so the buffer is first grown to twice its length plus 16 units to leave
// room for longer output; one unit of input gives an 18-unit buffer. `length` comes back as the
// output length and the string is cut to it; any ICU failure answers an empty string.
std::u16string Run(UTransliterator* t, std::u16string text) {
  int32_t length = static_cast<int32_t>(text.size());
  int32_t limit = length;
  text.resize(text.size() * 2 + 16);
  UErrorCode status = U_ZERO_ERROR;
  utrans_transUChars(t, text.data(), &length, static_cast<int32_t>(text.size()), 0, &limit,
                     &status);
  if (U_FAILURE(status)) return {};
  text.resize(static_cast<size_t>(length));
  return text;
}

// Supplementary code points become a surrogate pair: for U+20000, c − 0x10000 is 0x10000, giving
// 0xD800 + 0x40 = 0xD840 and 0xDC00 + 0 = 0xDC00.
std::u16string Utf16(char32_t c) {
  if (c < 0x10000) return std::u16string(1, static_cast<char16_t>(c));
  c -= 0x10000;
  return {static_cast<char16_t>(0xD800 + (c >> 10)), static_cast<char16_t>(0xDC00 + (c & 0x3FF))};
}

}  // namespace

std::vector<std::pair<char32_t, char32_t>> IcuTraditionalSimplifiedPairs(
    std::vector<char32_t>* unmapped) {
  std::vector<std::pair<char32_t, char32_t>> pairs;
  auto t = Open();
  if (!t) return pairs;
  // One opened transliterator serves every call; the loop starts at 1 and skips the surrogate
  // range, which holds no characters of its own.
  for (char32_t c = 1; c <= 0x10FFFF; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    const std::u16string from = Utf16(c);
    const std::u16string to = Run(t.get(), from);
    if (to == from) continue;
    // A result of 0 marks any output that is neither one non-surrogate unit nor one well-formed
    // surrogate pair, such as several characters or an empty string from a failed run.
    char32_t result = 0;
    if (to.size() == 1 && (to[0] < 0xD800 || to[0] > 0xDFFF)) {
      result = to[0];
    } else if (to.size() == 2 && to[0] >= 0xD800 && to[0] < 0xDC00 && to[1] >= 0xDC00 &&
               to[1] <= 0xDFFF) {
      // Reverses Utf16: 0xD840 0xDC00 gives 0x10000 + (0x40 << 10) + 0 = 0x20000.
      result = 0x10000 + ((static_cast<char32_t>(to[0]) - 0xD800) << 10) + (to[1] - 0xDC00);
    }
    if (result == 0) {
      if (unmapped) unmapped->push_back(c);
      continue;
    }
    pairs.emplace_back(c, result);
  }
  return pairs;
}

std::string TraditionalSimplifiedTableSource(
    const std::vector<std::pair<char32_t, char32_t>>& pairs) {
  std::string text =
      "// Traditional Chinese characters and their simplified forms, as ICU " U_ICU_VERSION
      "'s\n"
      "// \"Traditional-Simplified\" transliterator maps each on its own; in code point order.\n"
      "// Made by tools/traditional_simplified (ninja regen-traditional-simplified): do not "
      "edit.\n";
  // 32 bytes hold the longest entry, "{0x10FFFF, 0x10FFFF}," at 21 characters plus the terminator.
  char line[32];
  // Five initialisers per line separated by spaces, with a newline after every fifth and after the
  // last; %04X pads to four hex digits, so supplementary code points print five or six.
  for (size_t i = 0; i < pairs.size(); ++i) {
    std::snprintf(line, sizeof line, "{0x%04X, 0x%04X},", static_cast<unsigned>(pairs[i].first),
                  static_cast<unsigned>(pairs[i].second));
    text += line;
    text += (i % 5 == 4 || i + 1 == pairs.size()) ? "\n" : " ";
  }
  return text;
}

// Opens a new transliterator on each call and runs it over the whole text at once, unlike the
// per-code-point table.
std::u16string IcuTraditionalToSimplified(const std::u16string& text) {
  auto t = Open();
  return t ? Run(t.get(), text) : std::u16string();
}

}  // namespace lw

// Conversions between the program's GBK texts and UTF-16 / UTF-8 / Big5.
//
// Every text the program keeps is a GBK byte string (code page 936). Texts handed to the
// pattern engine, the drawing layer or the window system are UTF-16; texts on the wire are
// UTF-8. Characters a target code page cannot hold become '?'.
//
// Every conversion works through a small buffer and sizes its result exactly: converting a text
// never holds more than the text and its result, whatever their size.
#pragma once

#include <string>
#include <string_view>

#include "base/traditional_simplified.h"

namespace lw {

inline constexpr int kCodePageGbk = 936;
inline constexpr int kCodePageBig5 = 950;
inline constexpr int kCodePageUtf8 = 65001;

// Decodes `text` (up to its first NUL) from `code_page` into UTF-16. The result always has a
// terminator after its last unit (std::u16string::c_str()), so an empty text converts to an
// empty string whose terminator is the only unit.
std::u16string ToWide(std::string_view text, int code_page = kCodePageGbk);

// Encodes `wide` (up to its first NUL unit) into `code_page`.
std::string FromWide(std::u16string_view wide, int code_page = kCodePageGbk);

// Like FromWide, but the result ends before the first character the code page cannot hold.
std::string FromWideUntilUnmappable(std::u16string_view wide, int code_page = kCodePageGbk);

// Decodes `text` (up to its first NUL) from one code page and encodes it into another: the
// same result as FromWide(ToWide(text, from), to), without holding the UTF-16 form whole.
std::string ConvertCodePage(std::string_view text, int from_code_page, int to_code_page);

// The character rule of GBK texts, the one every walk over a GBK text takes: a lead byte
// (0x81-0xFE) followed by a trail byte (0x40-0x7E or 0x80-0xFE) is one two-byte character;
// every other byte is a character of its own ("€" is the single byte 0x80; 0xFF, and a lead
// byte without a trail after it, stand alone). ToWide decodes by the same rule, one UTF-16
// unit for each character, so a GBK text without NUL has as many characters as its UTF-16
// form has units.
inline size_t GbkCharLength(std::string_view gbk, size_t at) {
  auto byte = [&](size_t i) { return static_cast<unsigned char>(gbk[i]); };
  if (at + 1 >= gbk.size() || byte(at) < 0x81 || byte(at) > 0xFE) return 1;
  const unsigned char trail = byte(at + 1);
  return trail >= 0x40 && trail <= 0xFE && trail != 0x7F ? 2 : 1;
}

// The number of characters of a GBK text, by GbkCharLength.
inline size_t GbkCharCount(std::string_view gbk) {
  size_t count = 0;
  for (size_t at = 0; at < gbk.size(); at += GbkCharLength(gbk, at))
    ++count;
  return count;
}

// Shorthands for the conversions the program makes most.
inline std::string Utf8ToGbk(std::string_view utf8) {
  return ConvertCodePage(utf8, kCodePageUtf8, kCodePageGbk);
}
inline std::string GbkToUtf8Text(std::string_view gbk) {
  return ConvertCodePage(gbk, kCodePageGbk, kCodePageUtf8);
}

}  // namespace lw

// Text files as Windows programs save them: read by their byte-order mark, as UTF-8, or as GBK,
// and refused with the line when they fit none.
#include "app/harvest/text_file.h"

#include <gtest/gtest.h>

#include "base/codepage.h"

namespace lw {
namespace {

// Writes the byte-order mark, then each UTF-16 code unit in the chosen byte order. For example,
// 'a' is written as 61 00 when little and 00 61 otherwise. Characters beyond 16 bits are already
// two code units in the u"" literal.
std::string Utf16(const std::u16string& text, bool little) {
  std::string out = little ? "\xFF\xFE" : "\xFE\xFF";
  for (const char16_t c : text) {
    const char lo = static_cast<char>(c & 0xFF), hi = static_cast<char>(c >> 8);
    out += little ? lo : hi;
    out += little ? hi : lo;
  }
  return out;
}

TEST(TextFile, EachWayAFileIsSavedReadsAsItsText) {
  struct Case {
    const char* what;
    std::string bytes;
    std::string utf8;
    TextEncoding encoding;
  };
  // A byte-order mark is dropped from the text. Files without one that read as UTF-8 (including
  // ASCII and an empty file) report kUtf8.
  const Case cases[] = {
      {"UTF-8", "连衣裙\nRed Dress\n", "连衣裙\nRed Dress\n", TextEncoding::kUtf8},
      {"UTF-8 with a mark", "\xEF\xBB\xBF连衣裙\r\n", "连衣裙\r\n", TextEncoding::kUtf8},
      {"ASCII", "a\nb", "a\nb", TextEncoding::kUtf8},
      {"empty", "", "", TextEncoding::kUtf8},
      {"GBK from Notepad", Utf8ToGbk("连衣裙\r\n男士 T恤\r\n"), "连衣裙\r\n男士 T恤\r\n",
       TextEncoding::kGbk},
      {"UTF-16 from Excel", Utf16(u"连衣裙\r\n\U0001F600\r\n", true), "连衣裙\r\n\U0001F600\r\n",
       TextEncoding::kUtf16Le},
      {"UTF-16 big-endian", Utf16(u"连衣裙\n", false), "连衣裙\n", TextEncoding::kUtf16Be},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DecodedText decoded;
    std::string error;
    ASSERT_TRUE(DecodeTextFile(c.bytes, decoded, &error)) << error;
    EXPECT_EQ(decoded.utf8, c.utf8);
    EXPECT_EQ(decoded.encoding, c.encoding);
  }
}

TEST(TextFile, AFileThatFitsNoneIsRefusedNamingTheLine) {
  struct Case {
    const char* what;
    std::string bytes;
    const char* error;
  };
  const Case cases[] = {
      {"a NUL byte", std::string("a\nb\0c\n", 6), "line 2 holds a NUL byte"},
      {"UTF-8 with a mark, then a broken byte",
       "\xEF\xBB\xBF"
       "a\nb\nc\xC3\n",
       "line 3 is not UTF-8"},
      {"neither UTF-8 nor GBK", "a\n\xFF\xFE\xFDx\n", "line 2 is neither UTF-8 nor GBK"},
      {"a GBK lead byte at the end", "a\nb\n\x81", "line 3 is neither UTF-8 nor GBK"},
      {"UTF-16 of odd length", Utf16(u"a\nb", true) + "x", "line 2 is cut off"},
      {"UTF-16 with a lone surrogate", Utf16(u"a\n\xD800z", true), "line 2 holds a broken"},
      {"UTF-16 with a NUL", Utf16(std::u16string(u"a\n\0", 3), true), "line 2 holds a NUL"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DecodedText decoded;
    std::string error;
    EXPECT_FALSE(DecodeTextFile(c.bytes, decoded, &error));
    // Only the start of the message is checked, so a case may give just a prefix.
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
  }
}

TEST(TextFile, Utf8IsCheckedStrictly) {
  EXPECT_TRUE(IsUtf8("连衣裙 \U0010FFFF"));
  // Rejected in turn: two overlong forms, an encoded surrogate, a value above U+10FFFF, a lone
  // continuation byte and a cut-off sequence. U+10FFFF itself passes.
  for (const char* bad :
       {"\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\x80", "\xE4\xBD"}) {
    EXPECT_FALSE(IsUtf8(bad)) << bad;
  }
}

}  // namespace
}  // namespace lw

// The text files a user hands the harvest (the seeds, the exclusion words) as Windows programs
// save them: UTF-8 with or without a byte-order mark, UTF-16 with one (Excel's and Notepad's
// "Unicode"), or the legacy code page of a Chinese Windows, GBK.
#pragma once

#include <string>
#include <string_view>

namespace lw {

enum class TextEncoding { kUtf8, kUtf16Le, kUtf16Be, kGbk };

// "UTF-8", "UTF-16LE", "UTF-16BE" or "GBK".
std::string_view TextEncodingName(TextEncoding encoding);

struct DecodedText {
  std::string utf8;  // the text, without a byte-order mark
  TextEncoding encoding = TextEncoding::kUtf8;
};

// Decodes a text file's bytes: by its byte-order mark when it has one, else as UTF-8 when all of
// it is, else as GBK. False, with `error` naming the line (from 1) and what is wrong there, when
// it holds a NUL byte (or a NUL character) or a line that fits none of them: a UTF-8 file's
// broken sequence, a UTF-16 file's lone surrogate or odd length, a byte GBK has no character for.
bool DecodeTextFile(std::string_view bytes, DecodedText& out, std::string* error);

// Whether `text` is well-formed UTF-8 (no overlong forms, no surrogates, nothing past U+10FFFF).
bool IsUtf8(std::string_view text);

}  // namespace lw

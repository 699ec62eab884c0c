#include "app/harvest/text_file.h"

#include <cstdint>

#include "base/codepage.h"

namespace lw {
namespace {

// The length of the well-formed UTF-8 sequence at `at`, or 0.
size_t Utf8Length(std::string_view s, size_t at) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char b = byte(at);
  if (b < 0x80) return 1;
  size_t n;
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  if (b >= 0xC2 && b <= 0xDF) {
    n = 2;
  } else if (b >= 0xE0 && b <= 0xEF) {
    n = 3;
    if (b == 0xE0) low = 0xA0;   // no overlong form
    if (b == 0xED) high = 0x9F;  // no surrogate
  } else if (b >= 0xF0 && b <= 0xF4) {
    n = 4;
    if (b == 0xF0) low = 0x90;
    if (b == 0xF4) high = 0x8F;  // nothing past U+10FFFF
  } else {
    return 0;
  }
  if (at + n > s.size() || byte(at + 1) < low || byte(at + 1) > high) return 0;
  for (size_t i = 2; i < n; ++i) {
    if (byte(at + i) < 0x80 || byte(at + i) > 0xBF) return 0;
  }
  return n;
}

bool LineError(std::string* error, int line, const std::string& what) {
  if (error) *error = "line " + std::to_string(line) + " " + what;
  return false;
}

bool DecodeUtf16(std::string_view bytes, bool little, std::string& out, std::string* error) {
  int line = 1;
  if (bytes.size() % 2 != 0) {
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
      line += bytes[i + (little ? 0 : 1)] == '\n' && bytes[i + (little ? 1 : 0)] == 0;
    return LineError(error, line, "is cut off in the middle of a UTF-16 character");
  }
  const auto unit = [&](size_t i) {
    const auto lo = static_cast<unsigned char>(bytes[i + (little ? 0 : 1)]);
    const auto hi = static_cast<unsigned char>(bytes[i + (little ? 1 : 0)]);
    return static_cast<uint32_t>(hi << 8 | lo);
  };
  // Checked unit by unit (a NUL, a lone surrogate, each named by its line), then converted as
  // a whole by the code page layer.
  std::u16string wide;
  wide.reserve(bytes.size() / 2);
  for (size_t i = 0; i < bytes.size(); i += 2) {
    const uint32_t c = unit(i);
    if (c == 0) return LineError(error, line, "holds a NUL character");
    if (c >= 0xD800 && c <= 0xDBFF) {
      const uint32_t next = i + 2 < bytes.size() ? unit(i + 2) : 0;
      if (next < 0xDC00 || next > 0xDFFF) {
        return LineError(error, line, "holds a broken UTF-16 character (a lone surrogate)");
      }
      wide += static_cast<char16_t>(c);
      wide += static_cast<char16_t>(next);
      i += 2;
      continue;
    }
    if (c >= 0xDC00 && c <= 0xDFFF) {
      return LineError(error, line, "holds a broken UTF-16 character (a lone surrogate)");
    }
    if (c == '\n') ++line;
    wide += static_cast<char16_t>(c);
  }
  out += FromWide(wide, kCodePageUtf8);
  return true;
}

// The line of `text` where byte `at` lies, from 1.
int LineOf(std::string_view text, size_t at) {
  int line = 1;
  for (size_t i = 0; i < at && i < text.size(); ++i)
    line += text[i] == '\n';
  return line;
}

}  // namespace

std::string_view TextEncodingName(TextEncoding encoding) {
  switch (encoding) {
    case TextEncoding::kUtf8:
      return "UTF-8";
    case TextEncoding::kUtf16Le:
      return "UTF-16LE";
    case TextEncoding::kUtf16Be:
      return "UTF-16BE";
    case TextEncoding::kGbk:
      return "GBK";
  }
  return "?";
}

bool IsUtf8(std::string_view text) {
  for (size_t at = 0; at < text.size();) {
    const size_t n = Utf8Length(text, at);
    if (n == 0) return false;
    at += n;
  }
  return true;
}

bool DecodeTextFile(std::string_view bytes, DecodedText& out, std::string* error) {
  DecodedText decoded;
  if (bytes.substr(0, 2) == "\xFF\xFE" || bytes.substr(0, 2) == "\xFE\xFF") {
    const bool little = bytes[0] == '\xFF';
    decoded.encoding = little ? TextEncoding::kUtf16Le : TextEncoding::kUtf16Be;
    if (!DecodeUtf16(bytes.substr(2), little, decoded.utf8, error)) return false;
    out = std::move(decoded);
    return true;
  }
  const bool bom = bytes.substr(0, 3) == "\xEF\xBB\xBF";
  if (bom) bytes.remove_prefix(3);
  if (const size_t nul = bytes.find('\0'); nul != std::string_view::npos) {
    return LineError(error, LineOf(bytes, nul), "holds a NUL byte");
  }
  // The first byte that is not UTF-8, if any.
  size_t bad = std::string_view::npos;
  for (size_t at = 0; at < bytes.size();) {
    const size_t n = Utf8Length(bytes, at);
    if (n == 0) {
      bad = at;
      break;
    }
    at += n;
  }
  if (bad == std::string_view::npos) {
    decoded.utf8 = std::string(bytes);
    out = std::move(decoded);
    return true;
  }
  // A file that says it is UTF-8 must be.
  if (bom) return LineError(error, LineOf(bytes, bad), "is not UTF-8");
  // GBK: a lead byte and its trail, or a byte of its own below 0x80 (0x80 is the euro sign).
  for (size_t at = 0; at < bytes.size();) {
    const auto b = static_cast<unsigned char>(bytes[at]);
    if (b < 0x81) {
      ++at;
      continue;
    }
    const auto t = at + 1 < bytes.size() ? static_cast<unsigned char>(bytes[at + 1]) : 0;
    if (b == 0xFF || !((t >= 0x40 && t <= 0x7E) || (t >= 0x80 && t <= 0xFE))) {
      return LineError(error, LineOf(bytes, at), "is neither UTF-8 nor GBK");
    }
    at += 2;
  }
  decoded.encoding = TextEncoding::kGbk;
  decoded.utf8 = GbkToUtf8Text(bytes);
  out = std::move(decoded);
  return true;
}

}  // namespace lw

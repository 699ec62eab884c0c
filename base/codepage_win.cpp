// The code-page conversions on the system's own MultiByteToWideChar and WideCharToMultiByte.
// The code pages are always named (936, 950, UTF-8): the system's ANSI code page is not
// necessarily GBK.
#include <windows.h>

#include "base/codepage.h"

namespace lw {
namespace {

// A text is converted piece by piece, so that no count has to fit the system's int and a
// conversion between two code pages never holds the UTF-16 form whole. Pieces end on
// character boundaries: a double-byte character, a UTF-8 sequence or a surrogate pair is never
// cut in two.
constexpr size_t kPiece = 4096;

UINT SystemCodePage(int code_page) {
  switch (code_page) {
    case kCodePageBig5:
      return 950;
    case kCodePageUtf8:
      return CP_UTF8;
    default:
      return 936;
  }
}

std::string_view UpToNul(std::string_view s) {
  return s.substr(0, s.find('\0'));
}
std::u16string_view UpToNul(std::u16string_view s) {
  return s.substr(0, s.find(u'\0'));
}

bool IsHighSurrogate(char16_t c) {
  return c >= 0xD800 && c < 0xDC00;
}
bool IsLowSurrogate(char16_t c) {
  return c >= 0xDC00 && c <= 0xDFFF;
}

// A GBK lead byte without a trail byte after it: a character of its own (GbkCharLength). The
// system would take the next byte with it whatever that byte is, and so count characters
// differently from every walk over the text.
bool IsStrayGbkLead(std::string_view text, size_t at) {
  const auto byte = static_cast<unsigned char>(text[at]);
  return byte >= 0x81 && byte <= 0xFE && GbkCharLength(text, at) == 1;
}

// Where the piece of `text` that starts at `from` ends. A GBK piece holds at least one
// character and also ends before a stray lead byte, which Decode takes on its own.
size_t PieceEnd(std::string_view text, size_t from, UINT code_page) {
  if (code_page == 936) {
    size_t at = from + GbkCharLength(text, from);
    while (at < text.size() && at - from < kPiece && !IsStrayGbkLead(text, at))
      at += GbkCharLength(text, at);
    return at;
  }
  if (text.size() - from <= kPiece) return text.size();
  if (code_page == CP_UTF8) {
    size_t end = from + kPiece;
    // Back to the start of the sequence the cut falls in (at most three continuation bytes).
    for (int i = 0; i < 3 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80; ++i)
      --end;
    return end;
  }
  // A lead byte takes the next byte with it, whatever that byte is.
  size_t at = from;
  while (at < from + kPiece)
    at += IsDBCSLeadByteEx(code_page, static_cast<BYTE>(text[at])) ? 2 : 1;
  return at < text.size() ? at : text.size();
}

// Decodes `text` piece by piece; `sink` receives each piece and the number of UTF-16 units it
// gives, and answers where that many units go (nullptr: only count them).
template <typename Sink>
bool Decode(std::string_view text, UINT code_page, Sink sink) {
  for (size_t from = 0; from < text.size();) {
    if (code_page == 936 && IsStrayGbkLead(text, from)) {
      // Decoded as the replacement character, and the byte after it on its own.
      if (wchar_t* target = sink(1)) *target = 0xFFFD;
      ++from;
      continue;
    }
    const size_t end = PieceEnd(text, from, code_page);
    const char* piece = text.data() + from;
    const int bytes = static_cast<int>(end - from);
    const int units = MultiByteToWideChar(code_page, 0, piece, bytes, nullptr, 0);
    if (units <= 0) return false;
    if (wchar_t* target = sink(static_cast<size_t>(units))) {
      if (MultiByteToWideChar(code_page, 0, piece, bytes, target, units) != units) return false;
    }
    from = end;
  }
  return true;
}

// Encodes `wide` into `code_page`, handing each converted run to `sink(bytes, count)`. Every
// character the code page cannot hold becomes one "?", a surrogate pair included (the system
// writes two for a pair); a lone surrogate holds no character and becomes "?" too. With
// `stop_at_unmappable` the output ends before the first such character. False on a failure.
template <typename Sink>
bool Encode(std::u16string_view wide, UINT code_page, bool stop_at_unmappable, Sink sink) {
  const bool utf8 = code_page == CP_UTF8;
  // WC_NO_BEST_FIT_CHARS: a character without its own code is unmappable, never a look-alike.
  const DWORD flags = utf8 ? 0 : WC_NO_BEST_FIT_CHARS;
  char buffer[kPiece * 3 + 8];
  // Converts units [from, end) that hold no surrogate, or whole pairs for UTF-8. False when it
  // stopped at an unmappable character.
  auto run = [&](size_t from, size_t end) -> int {
    const auto* units = reinterpret_cast<const wchar_t*>(wide.data() + from);
    const int count = static_cast<int>(end - from);
    BOOL used_default = FALSE;
    int n = WideCharToMultiByte(code_page, flags, units, count, buffer, sizeof buffer,
                                utf8 ? nullptr : "?", utf8 ? nullptr : &used_default);
    if (n <= 0) return -1;
    if (!used_default || !stop_at_unmappable) {
      sink(buffer, static_cast<size_t>(n));
      return 1;
    }
    // Find the first character without a code: each unit here is a character of its own.
    for (int i = 0; i < count; ++i) {
      BOOL missing = FALSE;
      n = WideCharToMultiByte(code_page, flags, units + i, 1, buffer, sizeof buffer, "?", &missing);
      if (n <= 0) return -1;
      if (missing) return 0;
      sink(buffer, static_cast<size_t>(n));
    }
    return 0;
  };
  size_t from = 0;
  size_t at = 0;
  while (at < wide.size()) {
    const char16_t c = wide[at];
    const bool pair = IsHighSurrogate(c) && at + 1 < wide.size() && IsLowSurrogate(wide[at + 1]);
    const bool surrogate = IsHighSurrogate(c) || IsLowSurrogate(c);
    if (surrogate && !(pair && utf8)) {
      // A character outside the double-byte code pages, or no character at all.
      if (from < at) {
        const int done = run(from, at);
        if (done <= 0) return done == 0;
      }
      if (stop_at_unmappable) return true;
      sink("?", 1);
      at += pair ? 2 : 1;
      from = at;
      continue;
    }
    at += pair ? 2 : 1;
    if (at - from >= kPiece) {
      const int done = run(from, at);
      if (done <= 0) return done == 0;
      from = at;
    }
  }
  if (from < at) {
    const int done = run(from, at);
    if (done <= 0) return done == 0;
  }
  return true;
}

// Counts what `convert` gives, then fills a result of exactly that size: a result never keeps
// more room than it holds.
template <typename Convert>
std::string Bytes(Convert convert) {
  size_t size = 0;
  if (!convert([&](const char*, size_t n) { size += n; })) return {};
  std::string out;
  out.reserve(size);
  if (!convert([&](const char* p, size_t n) { out.append(p, n); })) return {};
  return out;
}

}  // namespace

std::u16string ToWide(std::string_view text, int code_page) {
  text = UpToNul(text);
  if (text.empty()) return {};
  const UINT cp = SystemCodePage(code_page);
  size_t size = 0;
  if (!Decode(text, cp, [&](size_t n) -> wchar_t* {
        size += n;
        return nullptr;
      })) {
    return {};
  }
  std::u16string out(size, u'\0');
  size_t filled = 0;
  if (!Decode(text, cp, [&](size_t n) {
        wchar_t* target = reinterpret_cast<wchar_t*>(out.data() + filled);
        filled += n;
        return target;
      })) {
    return {};
  }
  return out;
}

std::string FromWide(std::u16string_view wide, int code_page) {
  wide = UpToNul(wide);
  if (wide.empty()) return {};
  const UINT cp = SystemCodePage(code_page);
  return Bytes([&](auto sink) { return Encode(wide, cp, false, sink); });
}

std::string FromWideUntilUnmappable(std::u16string_view wide, int code_page) {
  wide = UpToNul(wide);
  if (wide.empty()) return {};
  const UINT cp = SystemCodePage(code_page);
  return Bytes([&](auto sink) { return Encode(wide, cp, true, sink); });
}

std::string ConvertCodePage(std::string_view text, int from_code_page, int to_code_page) {
  text = UpToNul(text);
  if (text.empty()) return {};
  const UINT from_cp = SystemCodePage(from_code_page);
  const UINT to_cp = SystemCodePage(to_code_page);
  // Each piece of the input is decoded into a small buffer and encoded from there; pieces end
  // on character boundaries, so the result is that of the whole text at once.
  return Bytes([&](auto sink) {
    std::u16string wide;
    wide.reserve(kPiece + 2);
    for (size_t from = 0; from < text.size();) {
      const size_t end = PieceEnd(text, from, from_cp);
      wide = ToWide(text.substr(from, end - from), from_code_page);
      if (wide.empty()) return false;
      if (!Encode(wide, to_cp, false, sink)) return false;
      from = end;
    }
    return true;
  });
}

}  // namespace lw

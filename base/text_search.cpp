#include "base/text_search.h"

#include <algorithm>

#include "base/codepage.h"

namespace lw {
namespace {

unsigned char Fold(unsigned char c) {
  return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c;
}

// Whether `marker` stands at 0-based offset `p` of `text`, comparing character by character
// as the text is made of them.
bool MatchesAt(std::string_view text, size_t p, std::string_view marker, bool ignore_case) {
  if (p + marker.size() > text.size()) return false;
  size_t i = 0;
  while (i < marker.size()) {
    if (GbkCharLength(text, p + i) == 2) {
      // Both bytes exactly, as far as the marker reaches.
      const size_t n = std::min<size_t>(2, marker.size() - i);
      if (text.substr(p + i, n) != marker.substr(i, n)) return false;
      i += 2;
    } else {
      auto c = static_cast<unsigned char>(text[p + i]);
      auto m = static_cast<unsigned char>(marker[i]);
      if (ignore_case ? Fold(c) != Fold(m) : c != m) return false;
      ++i;
    }
  }
  return true;
}

// Calls `found` with the 0-based offset of every occurrence of `marker` from offset `i` on,
// walking the text character by character, until `found` answers false. Only a character whose
// first byte could start the marker is compared in full, so long texts are walked quickly.
template <typename Found>
void ForEachMatch(std::string_view text, std::string_view marker, size_t i, bool ignore_case,
                  Found found) {
  if (marker.empty()) return;
  const auto first = static_cast<unsigned char>(marker[0]);
  const unsigned char other = ignore_case ? (first >= 'a' && first <= 'z'   ? first - 32
                                             : first >= 'A' && first <= 'Z' ? first + 32
                                                                            : first)
                                          : first;
  const size_t n = text.size();
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  while (i < n) {
    const unsigned char c = bytes[i];
    if ((c == first || c == other) && MatchesAt(text, i, marker, ignore_case) && !found(i)) return;
    i += GbkCharLength(text, i);
  }
}

}  // namespace

size_t FindText(std::string_view text, std::string_view marker, size_t start, bool ignore_case) {
  size_t at = 0;
  ForEachMatch(text, marker, start < 1 ? 0 : start - 1, ignore_case, [&](size_t i) {
    at = i + 1;
    return false;
  });
  return at;
}

size_t FindLastText(std::string_view text, std::string_view marker, bool ignore_case) {
  size_t last = 0;
  ForEachMatch(text, marker, 0, ignore_case, [&](size_t i) {
    last = i + 1;
    return true;
  });
  return last;
}

std::string TextBefore(std::string_view text, std::string_view marker, size_t start,
                       bool ignore_case) {
  size_t at = FindText(text, marker, start, ignore_case);
  if (at == 0) return {};
  return std::string(text.substr(0, at - 1));
}

std::string TextBetweenMarkers(std::string_view text, std::string_view start_marker,
                               std::string_view end_marker, size_t start) {
  if (text.empty()) return {};
  size_t a = FindText(text, start_marker, start);
  if (a == 0) return {};
  size_t from = a + start_marker.size();
  size_t b = FindText(text, end_marker, from);
  if (b == 0) return {};
  return std::string(text.substr(from - 1, b - from));
}

std::string AsciiLower(std::string_view text) {
  std::string out(text);
  size_t i = 0;
  while (i < out.size()) {
    size_t len = GbkCharLength(out, i);
    if (len == 1) out[i] = static_cast<char>(Fold(static_cast<unsigned char>(out[i])));
    i += len;
  }
  return out;
}

std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t from = 0;
  while (from < text.size()) {
    size_t end = text.find('\n', from);
    std::string_view line = text.substr(from, end == std::string_view::npos ? end : end - from);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    from = end == std::string_view::npos ? text.size() : end + 1;
  }
  return lines;
}

}  // namespace lw

// Searching in GBK texts, character by character.
//
// Positions are 1-based byte positions and 0 means "not found"; they are sizes, so a text of any
// length is searched whole. The text is walked by the character rule of GBK texts
// (GbkCharLength), so a match can only begin on the first byte of a character. With
// ignore_case, the ASCII letters of one-byte characters compare without case; the bytes of
// two-byte characters always compare exactly.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lw {

// First occurrence of `marker` found from `start` (0 counts as 1), or 0. An empty
// marker is never found.
size_t FindText(std::string_view text, std::string_view marker, size_t start = 1,
                bool ignore_case = false);

// Last occurrence of `marker`, or 0.
size_t FindLastText(std::string_view text, std::string_view marker, bool ignore_case = false);

// The text before the first occurrence of `marker` found from `start`, or "" when there is
// none.
std::string TextBefore(std::string_view text, std::string_view marker, size_t start = 1,
                       bool ignore_case = false);

// The text between the first `start_marker` found from `start` and the next `end_marker` after
// it, with case; "" when either marker is missing or the text is empty.
std::string TextBetweenMarkers(std::string_view text, std::string_view start_marker,
                               std::string_view end_marker, size_t start = 1);

// ASCII letters lower-cased; bytes of two-byte characters unchanged.
std::string AsciiLower(std::string_view text);

// The lines of a text, each without its LF or CR LF ending. A last line without an ending is a
// line too; an empty text has none.
std::vector<std::string_view> SplitLines(std::string_view text);

}  // namespace lw

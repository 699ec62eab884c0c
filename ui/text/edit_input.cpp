/*
 * Stateless helpers for the edit box's input: a per-mode verdict on each typed code, single-line
 * trimming, an input-method test, and conversions between character columns and byte offsets of
 * GBK text, each step sized by GbkCharLength.
 */
#include "ui/text/edit_input.h"

#include <algorithm>

#include "base/codepage.h"

namespace lw::edit {

Typed FilterTyped(int mode, unsigned code, const std::function<bool()>& text_has_point) {
  if (code < 28 || code > 126) return Typed::kDrop;
  switch (mode) {
    case kInteger:
      return (code >= '0' && code <= '9') || code == '-' ? Typed::kInsert : Typed::kDrop;
    case kDecimal:
      if (code < 45 || code > 57) return Typed::kDrop;  // '-', '.', '/' and the digits
      // The callback is asked only here, after the range check, so other keys never scan the text;
      // '.' typed into "1.5" is refused, while into "15" it is inserted.
      if (code == '.' && text_has_point()) return Typed::kRefuse;
      return Typed::kInsert;
    default:
      return Typed::kInsert;
  }
}

std::string FirstLine(std::string_view text) {
  std::string first(text.substr(0, text.find("\r\n")));
  std::erase(first, '\n');
  return first;
}

bool TakesImeResult(std::string_view gbk) {
  return std::any_of(gbk.begin(), gbk.end(),
                     [](char c) { return static_cast<unsigned char>(c) > 128; });
}

int BytesOfColumns(std::string_view gbk, int columns) {
  size_t at = 0;
  for (int i = 0; i < columns && at < gbk.size(); ++i)
    at += GbkCharLength(gbk, at);
  return static_cast<int>(at);
}

int ColumnOfByte(std::string_view gbk, int offset) {
  // Clamping makes a negative offset column 0 and one past the end the character count; for a
  // two-byte character followed by 'a', offset 1 gives 1 and offset 3 gives 2.
  const size_t end = static_cast<size_t>(std::clamp<int>(offset, 0, static_cast<int>(gbk.size())));
  int column = 0;
  for (size_t at = 0; at < end; at += GbkCharLength(gbk, at))
    ++column;
  return column;
}

bool IsWordCharacter(std::string_view character) {
  if (character.size() != 1) return false;
  const char c = character[0];
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

}  // namespace lw::edit

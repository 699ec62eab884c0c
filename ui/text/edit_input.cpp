#include "ui/text/edit_input.h"

#include <algorithm>

namespace lw::edit {
namespace {

// The bytes of the character starting at `at`.
size_t CharacterBytes(std::string_view gbk, size_t at) {
  return static_cast<unsigned char>(gbk[at]) >= 0x80 && at + 1 < gbk.size() ? 2 : 1;
}

}  // namespace

Typed FilterTyped(int mode, unsigned code, std::string_view text) {
  if (code < 28 || code > 126) return Typed::kDrop;
  switch (mode) {
    case kInteger:
      return (code >= '0' && code <= '9') || code == '-' ? Typed::kInsert : Typed::kDrop;
    case kDecimal:
      if (code < 45 || code > 57) return Typed::kDrop;  // '-', '.', '/' and the digits
      if (code == '.' && text.find('.') != std::string_view::npos) return Typed::kRefuse;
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

int CharacterCount(std::string_view gbk) {
  int count = 0;
  for (size_t at = 0; at < gbk.size(); at += CharacterBytes(gbk, at))
    ++count;
  return count;
}

int BytesOfColumns(std::string_view gbk, int columns) {
  size_t at = 0;
  for (int i = 0; i < columns && at < gbk.size(); ++i)
    at += CharacterBytes(gbk, at);
  return static_cast<int>(at);
}

int ColumnOfByte(std::string_view gbk, int offset) {
  const size_t end = static_cast<size_t>(std::clamp<int>(offset, 0, static_cast<int>(gbk.size())));
  int column = 0;
  for (size_t at = 0; at < end; at += CharacterBytes(gbk, at))
    ++column;
  return column;
}

bool IsWordCharacter(std::string_view character) {
  if (character.size() != 1) return false;
  const char c = character[0];
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

}  // namespace lw::edit

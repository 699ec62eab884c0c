// What the edit box makes of what it is given: which typed characters each input mode takes,
// which input-method results it inserts, how columns (characters) of a GBK line map to bytes,
// and which characters a double click takes into a word.
//
// Characters of GBK text are those of GbkCharLength (base/codepage.h): the ones the text is
// drawn with.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace lw::edit {

// Input modes.
inline constexpr int kNormal = 0;
inline constexpr int kReadOnly = 1;
inline constexpr int kPassword = 2;
inline constexpr int kInteger = 3;
inline constexpr int kDecimal = 4;

// What becomes of a typed character (WM_CHAR).
enum class Typed {
  kInsert,  // inserted as a one-character text
  kDrop,    // not a character the box takes, or not in this mode: nothing happens
  kRefuse,  // a second '.' in decimal mode: nothing happens, and the answer is -1
};
// `code` is the character's code; `text_has_point` tells whether the box's text holds a '.'
// (asked only for a '.' in decimal mode, so typing costs nothing in the text's length).
Typed FilterTyped(int mode, unsigned code, const std::function<bool()>& text_has_point);

// What a single-line box takes of a text: the bytes before its first CR LF, without any LF
// (so none can join a CR before the caret into a line break).
std::string FirstLine(std::string_view text);

// Whether an input-method result is inserted: only one with a byte above 128 (plain ASCII
// arrives as typed characters).
bool TakesImeResult(std::string_view gbk);

// The number of bytes of the first `columns` characters (0 for columns <= 0; the whole text
// when it has fewer).
int BytesOfColumns(std::string_view gbk, int columns);
// The column of the character that starts at or holds byte `offset` (the character count of
// the bytes before it, the character holding it counted when it starts before `offset`).
int ColumnOfByte(std::string_view gbk, int offset);

// Whether a character (its bytes) belongs to a word a double click selects: an ASCII digit or
// letter.
bool IsWordCharacter(std::string_view character);

}  // namespace lw::edit

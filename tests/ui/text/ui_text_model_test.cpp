/*
 * Tests for UiTextModel: how SetText stores text and splits it into lines, how lines and byte
 * ranges are read back plain or in display form, and how inserts and deletes keep the line rules.
 * They also cover how edits move bytes (counted by MovedBytes) and how copies behave. Made builds
 * a model through SetText, and Starts sums up its lines as a list of 1-based start positions that
 * each case compares against.
 */
#include "ui/text/ui_text_model.h"

#include <gtest/gtest.h>

#include "tests/ui/text/text_model_kit.h"

namespace lw {
namespace {

using test::EditMeasuring;

const std::string kNi = "\xC4\xE3";  // 你, two GBK bytes

std::vector<int> Starts(const UiTextModel& m) {
  std::vector<int> starts;
  for (int line = 1; line <= m.LineCount(); ++line)
    starts.push_back(m.LineStart(line));
  return starts;
}

// Mode 0 is the plain mode; the mask only matters in kPasswordMode.
UiTextModel Made(std::string_view text, bool multi_line = true, int mode = 0,
                 std::string_view mask = "*") {
  UiTextModel m;
  m.SetText(text, multi_line, mode, mask);
  return m;
}

// `stored` is the exact bytes expected after SetText, and `starts` is the expected start of each
// line.
struct SetTextCase {
  std::string_view name;
  std::string text;
  bool multi_line;
  std::string stored;
  std::vector<int> starts;
};

TEST(UiTextModel, SetTextKeepsCrLfDropsLoneLfAndSplitsLines) {
  const SetTextCase cases[] = {
      {"two breaks leave an empty last line", "a\r\nb\r\n", true, "a\r\nb\r\n", {1, 4, 7}},
      {"single-line keeps the first line", "one\r\ntwo", false, "one", {1}},
      {"lone LF dropped", "a\nb", true, "ab", {1}},
      {"two lone LFs dropped", "a\n\nb", true, "ab", {1}},
      {"CR LF kept", "a\r\nb", true, "a\r\nb", {1, 4}},
      {"lone CR kept inside its line", "a\rb", true, "a\rb", {1}},
      {"empty text has one line", "", true, "", {1}},
      {"LF at the very start dropped", "\n\r\n", true, "\r\n", {1, 3}},
      {"LF after a CR LF dropped", "\r\r\n\nx", true, "\r\r\nx", {1, 4}},
      {"single-line cuts at the raw CR LF", "a\n\r\nb", false, "a", {1}},
      {"single-line of a bare CR LF", "\r\n", false, "", {1}},
      {"a NUL ends the text", std::string("x\0y\r\nz", 6), true, "x", {1}},
      {"GBK bytes kept as they are", kNi + "\r\n" + kNi, true, kNi + "\r\n" + kNi, {1, 5}},
  };
  // Text, RawBytes and ByteLength must all agree on the stored bytes for every case.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    UiTextModel m = Made(c.text, c.multi_line);
    EXPECT_EQ(m.Text(), c.stored);
    EXPECT_EQ(m.RawBytes(), c.stored);
    EXPECT_EQ(m.ByteLength(), static_cast<int>(c.stored.size()));
    EXPECT_EQ(m.LineCount(), static_cast<int>(c.starts.size()));
    EXPECT_EQ(Starts(m), c.starts);
  }
}

// An unset model reports zero lines. Out-of-range lines (zero, negative, one past the last, very
// large) all answer 0, an empty string or an empty box.
TEST(UiTextModel, UnsetStoreAndInvalidLinesAnswerNothing) {
  UiTextModel empty;
  EXPECT_EQ(empty.LineCount(), 0);
  EXPECT_FALSE(empty.IsValidLine(1));
  EXPECT_EQ(empty.LineStart(1), 0);
  EXPECT_EQ(empty.LineText(1), "");
  EXPECT_EQ(empty.LineAtY(5, 1), 0);

  UiTextModel m = Made("ab\r\nxy");
  for (int line : {0, -1, 3, 1 << 30}) {
    SCOPED_TRACE(line);
    EXPECT_FALSE(m.IsValidLine(line));
    EXPECT_EQ(m.LineStart(line), 0);
    EXPECT_EQ(m.LineText(line), "");
    EXPECT_EQ(m.LineText(line, 0, false, true), "");
    EXPECT_EQ(m.LineBox(line), RectF{});
  }
  EXPECT_TRUE(m.IsValidLine(2));
}

TEST(UiTextModel, LineTextTakesTheNaturalOrAGivenLength) {
  UiTextModel m = Made("ab\r\nxy");
  EXPECT_EQ(m.LineText(2), "xy");
  EXPECT_EQ(m.LineText(1), "ab");
  EXPECT_EQ(m.LineText(2, 1, true), "x");
  EXPECT_EQ(m.LineText(2, 0, true), "");
  // A given length reads on past the line's end, but never past the text's end.
  EXPECT_EQ(m.LineText(1, 4, true), "ab\r\n");
  EXPECT_EQ(m.LineText(2, 50, true), "xy");
  // A negative length reads nothing rather than counting back.
  EXPECT_EQ(m.LineText(2, -3, true), "");
}

TEST(UiTextModel, DisplayFormTurnsSpacesToTabsOrMasksEveryCharacter) {
  EXPECT_EQ(Made("a b").LineText(1, 0, false, true), "a\tb");
  EXPECT_EQ(Made("a b").LineText(1), "a b");
  EXPECT_EQ(Made("a b").DisplayText(1), u"a\tb");
  // One double-byte character and one letter are two characters: two masks, not three.
  EXPECT_EQ(Made(kNi + "a", true, UiTextModel::kPasswordMode).LineText(1, 0, false, true), "**");
  // kNi, a space and "a" make three characters, so the two-byte mask "ab" appears three times. The
  // space is masked too, not turned into a tab.
  EXPECT_EQ(Made(kNi + " a", true, UiTextModel::kPasswordMode, "ab").DisplayText(1), u"ababab");
  EXPECT_EQ(Made(kNi + "a", true, UiTextModel::kPasswordMode, kNi).DisplayText(1), u"你你");
  // Other modes show the text itself.
  EXPECT_EQ(Made(kNi + " a", true, 3).DisplayText(1), u"你\ta");
  EXPECT_EQ(Made("x\r\n y", true, UiTextModel::kPasswordMode).LineText(2, 0, false, true), "**");
}

// Positions are boundaries: 2 and 5 take bytes 2 to 4, "bcd". Out-of-range positions are held to
// the text's ends.
TEST(UiTextModel, TextBetweenTakesEitherOrderAndStaysInsideTheText) {
  UiTextModel m = Made("abcdef");
  EXPECT_EQ(m.TextBetween(5, 2), "bcd");
  EXPECT_EQ(m.TextBetween(2, 5), "bcd");
  EXPECT_EQ(m.TextBetween(3, 3), "");
  EXPECT_EQ(m.TextBetween(-4, 100), "abcdef");
}

// For inserts, `a` is the insert position. For deletes, `a` and `b` are the two ends, in either
// order. `multi_line` is passed to the edit itself.
struct EditCase {
  std::string_view name;
  std::string before;
  bool multi_line;
  bool insert;  // else delete
  int a;
  int b;  // delete: the other position
  std::string text;
  std::string after;
  std::vector<int> starts;
};

TEST(UiTextModel, EditsComposeTheTextAndRestoreTheLineRules) {
  const EditCase cases[] = {
      {"typing into a line", "ab\r\ncd", true, true, 2, 0, "x", "axb\r\ncd", {1, 6}},
      {"Enter splits a line", "abcd", true, true, 3, 0, "\r\n", "ab\r\ncd", {1, 5}},
      {"Enter at the end adds an empty line", "ab", true, true, 3, 0, "\r\n", "ab\r\n", {1, 5}},
      {"a typed letter between CR and LF breaks the pair",
       "a\r\nb",
       true,
       true,
       3,
       0,
       "x",
       "a\rxb",
       {1}},
      {"an LF typed after a lone CR makes a pair",
       "a\rb",
       true,
       true,
       3,
       0,
       "\n",
       "a\r\nb",
       {1, 4}},
      {"a CR typed before the LF of a pair", "a\r\nb", true, true, 3, 0, "\r", "a\r\r\nb", {1, 5}},
      {"an LF typed at a line start is dropped",
       "a\r\nb",
       true,
       true,
       4,
       0,
       "\n",
       "a\r\nb",
       {1, 4}},
      {"pasting lines",
       "ab\r\ncd",
       true,
       true,
       2,
       0,
       "1\r\n2\n3\r\n",
       "a1\r\n23\r\nb\r\ncd",
       {1, 5, 9, 12}},
      {"pasting into a single line loses what follows the caret",
       "abcd",
       false,
       true,
       3,
       0,
       "x\r\ny",
       "abx",
       {1}},
      {"Backspace at a line start joins the lines",
       "ab\r\ncd\r\nef",
       true,
       false,
       3,
       5,
       "",
       "abcd\r\nef",
       {1, 7}},
      {"deleting only the CR drops the orphaned LF",
       "ab\r\ncd",
       true,
       false,
       3,
       4,
       "",
       "abcd",
       {1}},
      {"deleting across lines up to an LF drops it",
       "ab\r\ncd\r\nef\r\ngh",
       true,
       false,
       8,
       2,
       "",
       "aef\r\ngh",
       {1, 6}},
      {"deleting from the end back", "ab\r\ncd", true, false, 7, 3, "", "ab", {1}},
      {"equal positions change nothing", "ab\r\ncd", true, false, 4, 4, "", "ab\r\ncd", {1, 5}},
      {"positions outside the text are held to it", "abc", true, false, -5, 99, "", "", {1}},
      {"inserting far beyond the end appends", "abc", true, true, 99, 0, "d", "abcd", {1}},
      {"a NUL ends the inserted text", "ab", true, true, 2, 0, std::string("x\0y", 3), "axb", {1}},
      {"a single-line edit of a multi-line text keeps its first line",
       "ab\r\ncd",
       false,
       true,
       2,
       0,
       "x",
       "axb",
       {1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    UiTextModel m = Made(c.before, true);
    if (c.insert)
      m.InsertText(c.a, c.text, c.multi_line);
    else
      m.DeleteRange(c.a, c.b, c.multi_line);
    EXPECT_EQ(m.Text(), c.after);
    EXPECT_EQ(m.ByteLength(), static_cast<int>(c.after.size()));
    EXPECT_EQ(Starts(m), c.starts);
  }
}

// Edits of a model never given text work on an empty text and still apply the line rules.
TEST(UiTextModel, EditsOfAnUnsetStoreStoreWhatTheyMake) {
  UiTextModel m;
  m.InsertText(1, "a\nb\r\nc", true);
  EXPECT_EQ(m.Text(), "ab\r\nc");
  EXPECT_EQ(m.LineCount(), 2);
  UiTextModel d;
  d.DeleteRange(1, 3, true);
  EXPECT_EQ(d.LineCount(), 1);
  EXPECT_EQ(d.ByteLength(), 0);
}

TEST(UiTextModel, PositionsMapToLinesAndLinesCountCharacters) {
  UiTextModel m = Made("ab\r\n" + kNi + "c\r\n");
  EXPECT_EQ(m.LineOfPosition(1), 1);
  EXPECT_EQ(m.LineOfPosition(3), 1);  // before the CR
  EXPECT_EQ(m.LineOfPosition(4), 1);  // between CR and LF
  EXPECT_EQ(m.LineOfPosition(5), 2);
  EXPECT_EQ(m.LineOfPosition(10), 3);  // the end: the empty last line
  EXPECT_EQ(m.LineOfPosition(0), 0);
  EXPECT_EQ(m.CharCount(1), 2);
  EXPECT_EQ(m.CharCount(2), 2);
  EXPECT_EQ(m.CharCount(3), 0);
}

// MovedBytes counts bytes the model shifts. Reads must leave it unchanged. Typing on at the caret
// must move only a little, but reading every byte as one run moves nearly all of them again.
TEST(UiTextModel, ReadingMovesNoBytesAndTypingOnMovesOnlyItsLine) {
  std::string text;
  for (int i = 0; i < 1000; ++i)
    text += "seed " + std::to_string(i) + "\r\n";
  UiTextModel m = Made(text);
  m.InsertText(1, "x", true);  // room made at the start: every byte after it moves
  const uint64_t moved = m.MovedBytes();
  // Allows up to 16 bytes of slack around the line being typed into.
  EXPECT_GE(moved, text.size() - 16);
  EXPECT_EQ(m.Text(), "x" + text);
  EXPECT_EQ(m.LineText(500), "seed 499");
  EXPECT_EQ(m.TextBetween(1, 3), "xs");
  EXPECT_TRUE(m.Contains('\n'));
  EXPECT_FALSE(m.Contains('.'));
  EXPECT_EQ(m.CharCount(1), 7);
  EXPECT_EQ(m.DisplayText(1), u"xseed\t0");
  EXPECT_EQ(m.MovedBytes(), moved);
  for (int i = 0; i < 8; ++i)
    m.InsertText(2 + i, "y", true);
  // Each of the 8 letters typed one after another may move at most 16 bytes.
  EXPECT_LE(m.MovedBytes() - moved, 8u * 16);
  // All the bytes as one run: the room closes at the end.
  EXPECT_EQ(m.RawBytes(), "xyyyyyyyy" + text);
  EXPECT_GE(m.MovedBytes() - moved, text.size() - 16);
}

// A copy taken after layout must keep its own text, mask, line count and line boxes while the
// original is edited and laid out again.
TEST(UiTextModel, CopiesAreDeepAndIndependent) {
  EditMeasuring kit;
  UiTextModel m = Made("one\r\ntwo", true, UiTextModel::kPasswordMode, "#");
  kit.Layout(m, 3);
  UiTextModel copy = m;
  m.InsertText(1, "x\r\n", true);
  kit.Layout(m, 3);
  EXPECT_EQ(copy.Text(), "one\r\ntwo");
  EXPECT_EQ(copy.LineCount(), 2);
  EXPECT_EQ(copy.MaskText(), "#");
  EXPECT_EQ(copy.LineBox(2).top, static_cast<float>(copy.LineHeight()));
  EXPECT_EQ(m.LineCount(), 3);
}

}  // namespace
}  // namespace lw

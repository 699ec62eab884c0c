// The edit box's keys, typed characters, input modes, clipboard commands and input-method
// results, typed as a user types them on the headless window system.
#include <gtest/gtest.h>

#include "tests/ui/text/edit_fixture.h"

namespace lw::test {
namespace {

using ws::VK_BACK, ws::VK_DELETE, ws::VK_DOWN, ws::VK_END, ws::VK_HOME, ws::VK_LEFT, ws::VK_RETURN,
    ws::VK_RIGHT, ws::VK_UP, ws::VK_CONTROL, ws::VK_SHIFT;

using EditKeysTest = EditTest;

TEST_F(EditKeysTest, AEnterBMakesTwoLinesWithTheCaretAfterB) {
  UiEdit& e = Make();
  Type("a");
  Press(VK_RETURN);
  Type("b");
  EXPECT_EQ(e.Text(), "a\r\nb");
  EXPECT_EQ(e.CurrentSelection(), Sel(2, 1, 2, 1));
  EXPECT_EQ(e.LineCount(), 2);
}

TEST_F(EditKeysTest, EnterInASingleLineBoxDoesNothing) {
  UiEdit& e = Make(SingleLine());
  Type("ab");
  Press(VK_RETURN);
  Type("c");
  EXPECT_EQ(e.Text(), "abc");
  EXPECT_EQ(e.LineCount(), 1);
}

TEST_F(EditKeysTest, BackspaceAtALineStartJoinsItOntoTheLineBefore) {
  UiEdit& e = Make();
  e.Text("abc\r\ndef");
  Press(VK_DOWN);  // line 2, column 0
  Press(VK_BACK);
  EXPECT_EQ(e.Text(), "abcdef");
  EXPECT_EQ(e.CurrentSelection(), Sel(1, 3, 1, 3));  // where line 1 ended
  Press(VK_HOME);
  Press(VK_BACK);  // line 1, column 0: nothing
  EXPECT_EQ(e.Text(), "abcdef");
  Press(VK_END);
  Press(VK_BACK, 2);
  EXPECT_EQ(e.Text(), "abcd");
  // A double-byte character goes whole.
  e.Text(Gbk("a你"), 1);
  Press(VK_BACK);
  EXPECT_EQ(e.Text(), "a");
}

TEST_F(EditKeysTest, DeleteRemovesTheSelectionOnly) {
  UiEdit& e = Make();
  e.Text("abcdef");
  Press(VK_RIGHT, 2);
  Press(VK_DELETE);
  EXPECT_EQ(e.Text(), "abcdef");
  With(VK_SHIFT, VK_RIGHT);
  With(VK_SHIFT, VK_RIGHT);
  Press(VK_DELETE);
  EXPECT_EQ(e.Text(), "abef");
  EXPECT_EQ(e.CurrentSelection(), Sel(1, 2, 1, 2));
}

TEST_F(EditKeysTest, ShiftEndThenCtrlCCopiesTheRestOfTheLine) {
  UiEdit& e = Make();
  e.Text(Gbk("连衣裙 dress\r\nnext"));
  Press(VK_RIGHT, 4);
  With(VK_SHIFT, VK_END);
  EXPECT_EQ(e.CurrentSelection(), Sel(1, 4, 1, 9));
  EXPECT_EQ(e.SelectedText(), "dress");
  With(VK_CONTROL, 'C');
  EXPECT_EQ(backend_->ClipboardAsOthersSeeIt(), "dress");
  // Shift+Home from there takes the line's start; a plain key collapses the selection.
  With(VK_SHIFT, VK_HOME);
  EXPECT_EQ(e.SelectedText(), Gbk("连衣裙 "));
  Press(VK_RIGHT);
  EXPECT_EQ(e.SelectedText(), "");
}

TEST_F(EditKeysTest, CutPasteAndSelectAll) {
  UiEdit& e = Make();
  e.Text("one two");
  Press(VK_END);
  for (int i = 0; i < 3; ++i)
    With(VK_SHIFT, VK_LEFT);
  With(VK_CONTROL, 'X');
  EXPECT_EQ(e.Text(), "one ");
  EXPECT_EQ(backend_->ClipboardAsOthersSeeIt(), "two");
  Press(VK_HOME);
  With(VK_CONTROL, 'V');
  EXPECT_EQ(e.Text(), "twoone ");
  EXPECT_EQ(e.CurrentSelection(), Sel(1, 3, 1, 3));
  e.Text("a\r\nbc\r\nd");
  With(VK_CONTROL, 'A');
  EXPECT_EQ(e.CurrentSelection(), Sel(1, 0, 3, 1));
  EXPECT_EQ(e.SelectedText(), "a\r\nbc\r\nd");
  // Typing replaces the selection.
  Type("z");
  EXPECT_EQ(e.Text(), "z");
  // Other Ctrl keys are not the box's: the host may take them.
  EXPECT_EQ(e.SendEvent(ws::WM_COMMAND, 'Q', 0), -1);
}

TEST_F(EditKeysTest, ReadOnlyRefusesEveryEditAndCtrlXAnswersMinusOne) {
  UiEdit& e = Make(SingleLine(edit::kReadOnly));
  e.Text("keep me");
  With(VK_SHIFT, VK_END);
  EXPECT_EQ(e.SelectedText(), "keep me");
  EXPECT_EQ(e.SendEvent(ws::WM_COMMAND, 'X', 0), -1);
  With(VK_CONTROL, 'X');
  Type("x");
  Press(VK_BACK);
  Press(VK_DELETE);
  backend_->SetForeignClipboard("pasted");
  With(VK_CONTROL, 'V');
  EXPECT_EQ(e.Text(), "keep me");
  // Copying is still allowed.
  With(VK_CONTROL, 'C');
  EXPECT_EQ(backend_->ClipboardAsOthersSeeIt(), "keep me");
}

TEST_F(EditKeysTest, TheCaretStopsAtTheEndsOfTheText) {
  UiEdit& e = Make();
  e.Text("ab\r\nc");
  struct Case {
    std::vector<int> keys;
    UiEdit::Selection after;
  };
  const Case cases[] = {
      {{VK_UP}, Sel(1, 0, 1, 0)},                         // Up on line 1
      {{VK_LEFT}, Sel(1, 0, 1, 0)},                       // Left at the start of line 1
      {{VK_RIGHT, VK_RIGHT, VK_RIGHT}, Sel(2, 0, 2, 0)},  // Right at the end of line 1
      {{VK_DOWN, VK_DOWN}, Sel(2, 0, 2, 0)},              // Down on the last line
      {{VK_END, VK_RIGHT}, Sel(2, 1, 2, 1)},              // Right at the very end
      {{VK_HOME, VK_LEFT}, Sel(1, 2, 1, 2)},              // Left at a line start
      {{VK_UP, VK_END, VK_DOWN}, Sel(2, 1, 2, 1)},        // the column is kept in range
  };
  for (const Case& c : cases) {
    for (int key : c.keys)
      Press(key);
    EXPECT_EQ(e.CurrentSelection(), c.after) << c.keys.size();
  }
  // A single-line box: Up and Down do nothing, Right stops at the end.
  UiEdit& single = Make(SingleLine());
  single.Text("xy");
  Press(VK_RIGHT, 5);
  Press(VK_DOWN);
  EXPECT_EQ(single.CurrentSelection(), Sel(1, 2, 1, 2));
}

TEST_F(EditKeysTest, IntegerAndDecimalModesTakeOnlyTheirCharacters) {
  UiEdit& integer = Make(SingleLine(edit::kInteger));
  Type("1a-2");
  EXPECT_EQ(integer.Text(), "1-2");
  Type("3.5/x ");
  EXPECT_EQ(integer.Text(), "1-235");

  UiEdit& decimal = Make(SingleLine(edit::kDecimal));
  Type("1.2.3");
  EXPECT_EQ(decimal.Text(), "1.23");
  EXPECT_EQ(decimal.SendEvent(ws::WM_CHAR, '.', 1), -1);  // a second '.'
  EXPECT_EQ(decimal.SendEvent(ws::WM_CHAR, '/', 1), 0);
  Type("-9x");
  EXPECT_EQ(decimal.Text(), "1.23/-9");
}

TEST_F(EditKeysTest, OnlyPrintableCharactersAreInsertedAsTyped) {
  UiEdit& e = Make();
  for (unsigned code : {8u, 9u, 13u, 27u, 127u})
    e.SendEvent(ws::WM_CHAR, code, 1);
  EXPECT_EQ(e.Text(), "");
  for (unsigned code : {28u, 32u, 126u})
    e.SendEvent(ws::WM_CHAR, code, 1);
  EXPECT_EQ(e.Text(), "\x1C ~");
}

TEST_F(EditKeysTest, PastingCrLfPutsTheCaretAtTheStartOfTheNextLine) {
  UiEdit& e = Make();
  e.Text("ab");
  Press(VK_RIGHT);
  backend_->SetForeignClipboard("x\ny\n");  // another program's LF line ends
  With(VK_CONTROL, 'V');
  EXPECT_EQ(e.Text(), "ax\r\ny\r\nb");
  EXPECT_EQ(e.CurrentSelection(), Sel(3, 0, 3, 0));
}

TEST_F(EditKeysTest, ASingleLineBoxTakesTheFirstLineOfAPasteAndKeepsWhatFollowsTheCaret) {
  UiEdit& single = Make(SingleLine());
  struct Case {
    std::string_view name;
    std::string before;  // UTF-8, the caret after its first `column` characters
    int column;
    std::string pasted;  // UTF-8, as another program puts it on the clipboard
    std::string after;   // UTF-8
    int caret;
  };
  const Case cases[] = {
      {"CR LF inside a word", "abcd", 2, "x\r\ny", "abxcd", 3},
      {"LF line ends", "abcd", 2, "x\ny\n", "abxcd", 3},
      {"double-byte characters", "连衣裙", 1, "夏季\r\n新款", "连夏季衣裙", 3},
      {"an empty first line", "abcd", 2, "\r\nxy", "abcd", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    single.Text(Gbk(c.before));
    Press(VK_RIGHT, c.column);
    backend_->SetForeignClipboard(c.pasted);
    With(VK_CONTROL, 'V');
    EXPECT_EQ(single.Text(), Gbk(c.after));
    EXPECT_EQ(single.CurrentSelection(), Sel(1, c.caret, 1, c.caret));
    EXPECT_EQ(single.LineCount(), 1);
  }
  // An LF never joins a lone CR before the caret into a line break.
  single.Text("a\rb");
  Press(VK_RIGHT, 2);
  single.Insert("\nz");
  EXPECT_EQ(single.Text(), "a\rzb");
  EXPECT_EQ(single.CurrentSelection(), Sel(1, 3, 1, 3));
}

// An edit box whose text store the test may look into.
class StoreEdit : public UiEdit {
 public:
  using UiEdit::Model;

 protected:
  ~StoreEdit() override = default;
};

TEST_F(EditKeysTest, TypingAtTheTopOfALongTextMovesOnlyTheBytesOfItsLine) {
  struct Case {
    int mode;
    std::string typed;
  };
  for (const Case& c : {Case{edit::kNormal, "abc.d"}, Case{edit::kDecimal, "12.5"}}) {
    SCOPED_TRACE(c.mode);
    std::string text;
    for (int i = 0; i < 2000; ++i)
      text += std::to_string(100000 + i) + "\r\n";  // no '.', so decimal mode takes one
    Control<StoreEdit> e;
    EditOptions o = MultiLine();
    o.input_mode = c.mode;
    o.text = text;
    ASSERT_NE(e.Create(window_, kLeft, kTop, kWidth, kHeight, o), 0u);
    host_->FocusControl(e.Handle(), false);
    Pump();
    // The first character makes room at the start: every byte after it moves once.
    Type(c.typed.substr(0, 1));
    const uint64_t moved = e.Model().MovedBytes();
    EXPECT_GE(moved, text.size());
    // Typing on, and reading the text, move at most the bytes of line 1 for each character.
    Type(c.typed.substr(1));
    const std::string now = e.Text();
    EXPECT_EQ(now.substr(0, 16), (c.typed + text).substr(0, 16));
    EXPECT_EQ(now.size(), c.typed.size() + text.size());
    EXPECT_LE(e.Model().MovedBytes() - moved, 16 * c.typed.size());
    EXPECT_EQ(e.CurrentSelection(), Sel(1, int(c.typed.size()), 1, int(c.typed.size())));
  }
}

TEST_F(EditKeysTest, TheEuroSignIsAOneByteCharacterToTheCaretAsOnScreen) {
  UiEdit& e = Make();
  const std::string euro_a = std::string("\x80") + "a";  // "€a" in GBK: "€" is one byte
  backend_->SetForeignClipboard("€a");
  With(VK_CONTROL, 'V');
  ASSERT_EQ(e.Text(), euro_a);
  EXPECT_EQ(e.CurrentSelection(), Sel(1, 2, 1, 2));  // behind both characters
  // Three places, one step apart, the last where End goes.
  Press(VK_HOME);
  const float start = e.CaretRect().left;
  Press(VK_RIGHT);
  const float between = e.CaretRect().left;
  Press(VK_RIGHT);
  const float behind = e.CaretRect().left;
  EXPECT_EQ(e.CurrentSelection(), Sel(1, 2, 1, 2));
  EXPECT_LT(start, between);
  EXPECT_LT(between, behind);
  Press(VK_HOME);
  Press(VK_END);
  EXPECT_EQ(e.CurrentSelection(), Sel(1, 2, 1, 2));
  EXPECT_EQ(e.CaretRect().left, behind);
  With(VK_SHIFT, VK_LEFT);
  EXPECT_EQ(e.SelectedText(), "a");
  Press(VK_END);
  // Backspace takes the letter only, then the euro sign.
  Press(VK_BACK);
  EXPECT_EQ(e.Text(), "\x80");
  EXPECT_EQ(e.CurrentSelection(), Sel(1, 1, 1, 1));
  Press(VK_BACK);
  EXPECT_EQ(e.Text(), "");
}

TEST_F(EditKeysTest, TheInputMethodsResultIsInsertedOnlyWithADoubleByteCharacter) {
  UiEdit& e = Make();
  Type("a你好");
  EXPECT_EQ(e.Text(), Gbk("a你好"));
  EXPECT_EQ(e.CurrentSelection(), Sel(1, 3, 1, 3));
  // A result of plain ASCII comes as characters already.
  ws::Msg ascii{window_, ws::WM_IME_COMPOSITION, 0, ws::GCS_RESULTSTR};
  ascii.ime_text = std::make_shared<const std::string>("abc");
  ws::DispatchMessage(ascii);
  EXPECT_EQ(e.Text(), Gbk("a你好"));
  ws::Msg chinese = ascii;
  chinese.ime_text = std::make_shared<const std::string>(Gbk("裙x"));
  ws::DispatchMessage(chinese);
  EXPECT_EQ(e.Text(), Gbk("a你好裙x"));
}

TEST_F(EditKeysTest, ModesWithoutTheInputMethodTakeItFromTheWindowWhileFocused) {
  Control<Box> other;
  other.Make(window_, {300, 200, 40, 40});
  for (int mode :
       {edit::kNormal, edit::kReadOnly, edit::kPassword, edit::kInteger, edit::kDecimal}) {
    UiEdit& e = Make(SingleLine(mode));
    EXPECT_EQ(ws::ImeEnabled(window_), mode == edit::kNormal) << mode;
    Type("你");
    EXPECT_EQ(e.Text(), mode == edit::kNormal ? Gbk("你") : "") << mode;
    host_->FocusControl(other.Handle(), false);
    Pump();
    EXPECT_TRUE(ws::ImeEnabled(window_)) << mode;
  }
}

TEST_F(EditKeysTest, PasswordModeShowsMasksAndKeepsItsTextToItself) {
  UiEdit& e = Make(SingleLine(edit::kPassword));
  Type("abc");
  Press(VK_BACK);
  Type("d");
  EXPECT_EQ(e.Text(), "abd");
  backend_->SetForeignClipboard("before");
  With(VK_CONTROL, 'A');
  With(VK_CONTROL, 'C');
  With(VK_SHIFT, VK_HOME);  // no selection by keys either
  EXPECT_EQ(e.SelectedText(), "");
  EXPECT_EQ(backend_->ClipboardAsOthersSeeIt(), "before");
}

TEST_F(EditKeysTest, EveryChangeOfTheTextIsReported) {
  UiEdit& e = Make();
  int changes = 0;
  ControlHandle told = 0;
  e.SetChangeHandler([&](ControlHandle, ControlHandle edit) {
    ++changes;
    told = edit;
  });
  Type("ab");
  Press(VK_BACK);
  e.Text("new");
  Press(VK_LEFT);  // no change
  EXPECT_EQ(changes, 4);
  EXPECT_EQ(told, e.Handle());
}

}  // namespace
}  // namespace lw::test

// The edit box and the mouse: clicks, double and triple clicks, dragging, the wheel, and the
// focus leaving, made as a user makes them on the headless window system.
#include <gtest/gtest.h>

#include <vector>

#include "tests/ui/text/edit_fixture.h"
#include "ui/menus/edit_context_menu.h"
#include "ui/menus/ui_popup_menu.h"

namespace lw::test {
namespace {

using EditMouseTest = EditTest;

// The shared context menu as a right click opens it: the states of its entries when it showed.
struct MenuSeen {
  bool shown = false;
  std::vector<int> states;
};

TEST_F(EditMouseTest, AClickPutsTheCaretBeforeOrAfterTheCharacterByItsHalf) {
  UiEdit& e = Make();
  e.Text(Gbk("abc连衣裙\r\nxy"));
  const PointF before_c = PointOf(1, 2), after_c = PointOf(1, 3);
  const float middle = (before_c.x + after_c.x) / 2;
  ClickAt(middle - 1, before_c.y);
  EXPECT_EQ(e.CurrentSelection(), Sel(1, 2, 1, 2));
  ClickAt(middle + 1, before_c.y);
  EXPECT_EQ(e.CurrentSelection(), Sel(1, 3, 1, 3));
  // Right of the line's end: at its end; below the last line: on the last line.
  ClickAt(kLeft + kWidth - 20, before_c.y);
  EXPECT_EQ(e.CurrentSelection(), Sel(1, 6, 1, 6));
  ClickAt(kLeft + 5, kTop + kHeight - 6);
  EXPECT_EQ(e.CurrentSelection().caret_line, 2);
  // On the frame, outside the text: the caret stays.
  Press(ws::VK_END);
  ClickAt(kLeft + 1, kTop + 1);
  EXPECT_EQ(e.CurrentSelection(), Sel(2, 2, 2, 2));
}

TEST_F(EditMouseTest, ADoubleClickSelectsAWordAndAThirdClickSoonAfterTheLine) {
  UiEdit& e = Make();
  e.Text("x abc123 def\r\nnext");
  const PointF p = PointOf(1, 4);
  ws::headless::DoubleClickIn(window_, int(p.x + 1), int(p.y));
  Pump();
  EXPECT_EQ(e.SelectedText(), "abc123");
  EXPECT_EQ(e.CurrentSelection(), Sel(1, 2, 1, 8));
  backend_->AdvanceTime(300);
  ws::headless::ClickIn(window_, int(p.x + 1), int(p.y));
  Pump();
  EXPECT_EQ(e.CurrentSelection(), Sel(1, 0, 1, 12));
  // Later than 500 ms it is a plain click again.
  backend_->AdvanceTime(600);
  ws::headless::ClickIn(window_, int(p.x + 1), int(p.y));
  Pump();
  EXPECT_EQ(e.SelectedText(), "");
}

TEST_F(EditMouseTest, ADoubleClickOnAChineseCharacterSelectsThatCharacter) {
  UiEdit& e = Make();
  e.Text(Gbk("连衣裙"));
  const PointF p = PointOf(1, 1);
  ws::headless::DoubleClickIn(window_, int(p.x + 2), int(p.y));  // left half of 衣
  Pump();
  EXPECT_EQ(e.SelectedText(), Gbk("衣"));
}

TEST_F(EditMouseTest, DraggingSelectsInEitherDirectionTheSameCharacters) {
  UiEdit& e = Make();
  e.Text("abcdefgh\r\nijkl");
  const PointF a = PointOf(1, 2), b = PointOf(1, 5);
  ws::headless::MoveMouseIn(window_, int(a.x), int(a.y));
  ws::headless::MouseDownIn(window_, int(a.x), int(a.y));
  ws::headless::MoveMouseIn(window_, int(b.x), int(b.y));
  ws::headless::MouseUpIn(window_, int(b.x), int(b.y));
  Pump();
  EXPECT_EQ(e.CurrentSelection(), Sel(1, 2, 1, 5));
  backend_->AdvanceTime(1000);
  ws::headless::MoveMouseIn(window_, int(b.x), int(b.y));
  ws::headless::MouseDownIn(window_, int(b.x), int(b.y));
  ws::headless::MoveMouseIn(window_, int(a.x), int(a.y));
  ws::headless::MouseUpIn(window_, int(a.x), int(a.y));
  Pump();
  EXPECT_EQ(e.CurrentSelection(), Sel(1, 5, 1, 2));
  EXPECT_EQ(e.SelectedText(), "cde");
  // Down onto the next line, and on past the box's bottom: the last line.
  backend_->AdvanceTime(1000);
  ws::headless::MouseDownIn(window_, int(a.x), int(a.y));
  ws::headless::MoveMouseIn(window_, int(a.x), kTop + kHeight + 40);
  ws::headless::MouseUpIn(window_, int(a.x), kTop + kHeight + 40);
  Pump();
  EXPECT_EQ(e.CurrentSelection().anchor_line, 1);
  EXPECT_EQ(e.CurrentSelection().caret_line, 2);
}

TEST_F(EditMouseTest, OneWheelNotchScrollsThreeLineHeights) {
  UiEdit& e = Make();
  e.Text("short");
  ws::headless::Wheel(100, 100, -120);
  Pump();
  EXPECT_EQ(e.VerticalOffset(), 0);  // the text fits
  std::string text;
  for (int i = 0; i < 40; ++i)
    text += "line " + std::to_string(i) + "\r\n";
  e.Text(text);
  const int step = UiEdit::kWheelLines * e.LineHeight();
  ASSERT_GT(step, 30);
  ws::headless::Wheel(100, 100, -120);
  Pump();
  EXPECT_EQ(e.VerticalOffset(), -step);
  EXPECT_EQ(e.VerticalBar().Position(), step);
  ws::headless::Wheel(100, 100, -120);
  Pump();
  ws::headless::Wheel(100, 100, 120);
  Pump();
  EXPECT_EQ(e.VerticalOffset(), -step);
  // Never past either end.
  for (int i = 0; i < 40; ++i)
    ws::headless::Wheel(100, 100, -120);
  Pump();
  EXPECT_EQ(e.VerticalOffset(), static_cast<int>(-(e.TotalHeight() - e.TextRect().height)));
  for (int i = 0; i < 40; ++i)
    ws::headless::Wheel(100, 100, 120);
  Pump();
  EXPECT_EQ(e.VerticalOffset(), 0);
}

TEST_F(EditMouseTest, LosingTheFocusCollapsesTheSelectionOntoTheCaretAndStopsTheBlinking) {
  UiEdit& e = Make();
  Control<Box> other;
  other.Make(window_, {300, 200, 40, 40});
  e.Text("select me");
  Press(ws::VK_END);
  for (int i = 0; i < 2; ++i)
    With(ws::VK_SHIFT, ws::VK_LEFT);
  ASSERT_EQ(e.SelectedText(), "me");
  ClickAt(310, 210);
  EXPECT_EQ(e.CurrentSelection(), Sel(1, 7, 1, 7));
  // No caret drawn any more: the box's pixels stay as they are however long it waits.
  const gfx::Bitmap before = Shown();
  backend_->RecordFrames(window_, true);
  for (int i = 0; i < 4; ++i) {
    backend_->AdvanceTime(UiEdit::kBlinkMs);
    Pump();
  }
  EXPECT_TRUE(backend_->RecordedFrames(window_).empty());
  EXPECT_EQ(Shown().GetPixel(kLeft + 10, kTop + 10), before.GetPixel(kLeft + 10, kTop + 10));
}

TEST_F(EditMouseTest, ADoubleClickBindingCanEmptyTheBox) {
  UiEdit& e = Make();
  e.Text("seed one\r\nseed two");
  int bound = 0;
  e.BindEvent(ev::kDoubleClickBinding,
              [&](ControlHandle, ControlHandle edit, uint32_t, ws::WParam, ws::LParam) {
                ++bound;
                static_cast<UiEdit*>(UiControl::FromHandle(edit))->Text("");
              });
  ws::headless::DoubleClickIn(window_, kLeft + 20, kTop + 10);
  Pump();
  EXPECT_EQ(bound, 1);
  EXPECT_EQ(e.Text(), "");
  EXPECT_EQ(e.CurrentSelection(), Sel(1, 0, 1, 0));
  Type("again");
  EXPECT_EQ(e.Text(), "again");
}

class EditMenuTest : public EditTest {
 protected:
  void TearDown() override {
    EditContextMenu().SetShownRoutine(nullptr);
    EditTest::TearDown();
  }
  // A right click inside the box: the menu's entries as it shows; then it is closed.
  MenuSeen RightClick() {
    MenuSeen seen;
    UiPopupMenu& menu = EditContextMenu();
    menu.SetShownRoutine([&](ws::Hwnd w, bool) {
      seen.shown = true;
      for (int entry = 1; entry <= 5; ++entry)
        seen.states.push_back(menu.ItemState(entry));
      ws::PostMessage(w, ws::WM_CLOSE, 0, 0);
    });
    ClickAt(kLeft + 30, kTop + 10, 3);  // the right button
    menu.SetShownRoutine(nullptr);
    return seen;
  }
};

TEST_F(EditMenuTest, TheEntriesFollowTheSelectionTheModeAndTheClipboard) {
  struct Case {
    const char* what;
    int mode;
    const char* text;
    bool select;
    const char* clipboard;
    std::vector<int> states;  // cut, copy, paste, select all
  };
  const Case cases[] = {
      {"nothing selected, empty clipboard", edit::kNormal, "abc", false, "", {-1, -1, -1, 1}},
      {"selected, text to paste", edit::kNormal, "abc", true, "x", {0, 0, 0, 1}},
      {"read-only", edit::kReadOnly, "abc", true, "x", {-1, 0, -1, 1}},
      {"empty box", edit::kNormal, "", false, "x", {-1, -1, 0, -1}},
  };
  for (const Case& c : cases) {
    EditOptions o = MultiLine();
    o.input_mode = c.mode;
    UiEdit& e = Make(o);
    e.Text(c.text);
    if (c.select) With(ws::VK_CONTROL, 'A');
    ws::SetClipboardText(c.clipboard);
    const MenuSeen seen = RightClick();
    ASSERT_TRUE(seen.shown) << c.what;
    ASSERT_EQ(seen.states.size(), 5u);
    const std::vector<int> entries = {seen.states[0], seen.states[1], seen.states[2],
                                      seen.states[4]};
    EXPECT_EQ(entries, c.states) << c.what;
  }
}

// What a chosen entry sends: its command to the host window, which hands it to the box.
TEST_F(EditMenuTest, ChosenCommandsActOnTheFocusedBox) {
  UiEdit& e = Make();
  e.Text("abc\r\ndef");
  auto choose = [&](int command) {
    ws::SendMessage(window_, ws::WM_COMMAND, static_cast<ws::WParam>(command), 0);
    Pump();
  };
  choose(edit_menu::kSelectAll);
  EXPECT_EQ(e.SelectedText(), "abc\r\ndef");
  choose(edit_menu::kCopy);
  EXPECT_EQ(ws::GetClipboardText(), "abc\r\ndef");
  choose(edit_menu::kCut);
  EXPECT_EQ(e.Text(), "");
  choose(edit_menu::kPaste);
  choose(edit_menu::kPaste);
  EXPECT_EQ(e.Text(), "abc\r\ndefabc\r\ndef");
}

TEST_F(EditMenuTest, APasswordBoxShowsNoMenu) {
  UiEdit& e = Make(SingleLine(edit::kPassword));
  e.Text("secret");
  EXPECT_FALSE(RightClick().shown);
}

}  // namespace
}  // namespace lw::test

// What the edit box's tests share: a plain host on the headless window system with one edit
// box, and the user's typing and clicking through the window system's input entry.
#pragma once

#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "base/codepage.h"
#include "tests/ui/host_fixture.h"
#include "ui/text/ui_edit.h"

namespace lw::test {

class EditTest : public HostTest {
 protected:
  // Where the box goes in the window: the keyword box's size.
  static constexpr int kLeft = 20, kTop = 30, kWidth = 130, kHeight = 108;

  void SetUp() override {
    HostTest::SetUp();
    if (HasFatalFailure()) return;
    AttachPlain();
  }
  void TearDown() override {
    edit_.reset();
    HostTest::TearDown();
  }

  static EditOptions MultiLine(int scroll_mode = 2) {
    EditOptions o;
    o.multi_line = 1;
    o.scroll_mode = scroll_mode;
    o.font_name = Utf8ToGbk("微软雅黑");
    return o;
  }
  static EditOptions SingleLine(int mode = 0) {
    EditOptions o;
    o.input_mode = mode;
    return o;
  }

  // A multi-line box unless told otherwise, given the focus.
  UiEdit& Make(EditOptions o = MultiLine(), RectF rect = {kLeft, kTop, kWidth, kHeight}) {
    edit_ = std::make_unique<Control<UiEdit>>();
    EXPECT_NE(
        edit_->Create(window_, int(rect.left), int(rect.top), int(rect.width), int(rect.height), o),
        0u);
    host_->FocusControl(edit_->Handle(), false);
    Pump();
    return *edit_;
  }
  // Typed text (UTF-8): ASCII as characters, anything else as an input-method result.
  void Type(std::string_view utf8) {
    ws::headless::Type(utf8);
    Pump();
  }
  void Press(int vk, int times = 1) {
    for (int i = 0; i < times; ++i) {
      ws::headless::PressKey(vk);
      Pump();
    }
  }
  // A key with a modifier (VK_CONTROL, VK_SHIFT) held down.
  void With(int modifier, int vk) {
    ws::headless::KeyDown(modifier);
    Press(vk);
    ws::headless::KeyUp(modifier);
    Pump();
  }
  // Clicks at a point of the window; the virtual clock then moves on past a double click.
  void ClickAt(float x, float y, int button = 1) {
    ws::headless::ClickIn(window_, int(x), int(y), button);
    Pump();
    backend_->AdvanceTime(1000);
  }
  // Where the caret stands in the window after it is put at (line, column) with the keys.
  PointF PointOf(int line, int column) {
    const int now = edit_->CurrentSelection().caret_line;
    Press(line < now ? ws::VK_UP : ws::VK_DOWN, std::abs(line - now));
    Press(ws::VK_HOME);
    Press(ws::VK_RIGHT, column);
    const RectF caret = edit_->CaretRect();
    return {kLeft + caret.left, kTop + caret.top + caret.height / 2};
  }
  std::string Gbk(std::string_view utf8) { return Utf8ToGbk(utf8); }
  UiEdit::Selection Sel(int anchor_line, int anchor_column, int caret_line, int caret_column) {
    return {anchor_line, anchor_column, caret_line, caret_column};
  }

  std::unique_ptr<Control<UiEdit>> edit_;
};

}  // namespace lw::test

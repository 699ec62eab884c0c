// Labels and buttons changed by a worker while the host composes, as the harvest worker
// changes the status label and the start button. Runs under ThreadSanitizer too.
#include "base/codepage.h"
#include "tests/ui/controls/controls_fixture.h"
#include "ui/controls/ui_button.h"
#include "ui/controls/ui_label.h"
#include "ui/controls/ui_panel.h"

namespace lw::test {
namespace {

// A worker changes a label's text, a button's state, caption and colour, a panel's caption and a
// new label's font 40 times, while the second lambda redraws the whole window and hit-tests (300,
// 200). Afterwards the last values must stand, and each event the two noting controls got must
// have come on the test's own thread.
TEST_F(HostTest, AWorkerChangesALabelsTextAndAButtonsStateWhileTheHostComposes) {
  AttachPlain(255);
  Control<Noting<UiLabel>> status;
  Control<Noting<UiButton>> start;
  Control<UiPanel> panel;
  Control<UiLabel> made_by_worker;
  status.CreateLabel(window_, 16, 293, 385, 20, Utf8ToGbk("运行状态："));
  start.CreateButton(window_, 272, 168, 130, 58, Utf8ToGbk("开始采集(&S)"));
  panel.CreatePanel(window_, 10, 10, 250, 120, "Group");
  const std::string done = Utf8ToGbk("运行状态：任务完成");
  ASSERT_TRUE(OnWorker(
      [&] {
        // Made from the worker with the panel as parent, which the check after the run confirms.
        EXPECT_NE(made_by_worker.CreateLabel(panel.Handle(), 20, 40, 100, 20, "made"), 0u);
        for (int i = 0; i < 40; ++i) {
          const std::string text = Utf8ToGbk("运行状态：") + std::to_string(i);
          // Only i = 0, 10, 20 and 30 pass the extra 0 and start a cross-fade; the other texts are
          // set at once.
          if (i % 10 == 0) {
            status.SetText(text, 0);  // a cross-fade
          } else {
            status.SetText(text);
          }
          // With no argument SetText reads the text back, and it must already be the new one.
          EXPECT_EQ(status.SetText(), text);
          // Odd i disables the button; Paint(i % 4) steps the state through 0 to 3, and State must
          // follow it even while disabled.
          start.Disabled(i % 2);
          start.Paint(i % 4);
          EXPECT_EQ(start.State(), i % 4);
          start.SetText(i % 3 ? Utf8ToGbk("停止采集(&T)") : Utf8ToGbk("开始采集(&S)"));
          // Alpha 0xD2 stays fixed, and i goes into the low byte so each pass sets a different
          // colour.
          start.TextColor(0xD2000000 + static_cast<gfx::Argb>(i));
          panel.SetCaption(std::to_string(i));
          made_by_worker.FontSize(12.0f + static_cast<float>(i % 3));
        }
        status.SetText(done);
        start.Disabled(0);
        start.SetText(Utf8ToGbk("开始采集(&S)"));
      },
      [&] {
        host_->RedrawRect({0, 0, float(kWidth), float(kHeight)}, true);
        host_->HitTest(300, 200);
      }));
  // Six 60 ms frames, more than the four that a fade takes.
  for (int i = 0; i < 6; ++i) {  // a cross-fade still running ends
    backend_->AdvanceTime(60);
    Pump();
  }
  EXPECT_EQ(status.SetText(), done);
  EXPECT_EQ(start.Disabled(), 0);
  // (300, 200) lies inside the button's (272, 168, 130, 58), so enabled again it takes the hit.
  EXPECT_EQ(host_->HitTest(300, 200), start.Handle());
  EXPECT_EQ(host_->AccessKeys().back(), (std::pair<ControlHandle, int>{start.Handle(), 'S'}));
  EXPECT_EQ(made_by_worker.Parent(), panel.Handle());
  for (auto id : status.threads)
    EXPECT_EQ(id, std::this_thread::get_id());
  for (auto id : start.threads)
    EXPECT_EQ(id, std::this_thread::get_id());
  // The window shows the last text.
  Control<UiLabel> same;
  // An invisible label with the same text and rectangle, whose own image must match the window's
  // coverage pixel for pixel.
  same.CreateLabel(window_, 16, 293, 385, 20, done, {.visible = 0});
  const gfx::Bitmap shown = Shown();
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 385; ++x)
      ASSERT_EQ(gfx::AlphaOf(shown.GetPixel(16 + x, 293 + y)) > 0,
                gfx::AlphaOf(same.Image().GetPixel(x, y)) > 0)
          << x << "," << y;
}

TEST_F(HostTest, AWorkerGetsACopyOfAControlsStringFormatNotTheControlsOwn) {
  AttachPlain(255);
  Control<UiButton> button;
  button.CreateButton(window_, 20, 20, 100, 30, "&Save");
  ASSERT_TRUE(OnWorker(
      [&] {
        auto format = button.StringFormat();
        ASSERT_TRUE(format);
        EXPECT_EQ(format->hotkey_prefix, gfx::HotkeyPrefix::kShow);
        // What the worker does with its answer is none of the button's business.
        format->hotkey_prefix = gfx::HotkeyPrefix::kNone;
        format->flags = 0;
        // Changing the copy leaves the button's own kShow and kNoWrap as they were.
        EXPECT_EQ(button.StringFormat()->hotkey_prefix, gfx::HotkeyPrefix::kShow);
        EXPECT_EQ(button.StringFormat()->flags, gfx::kNoWrap);
        // And the answer outlives the format the button had.
        button.StringFormat(std::make_unique<gfx::StringFormat>());
        EXPECT_EQ(format->hotkey_prefix, gfx::HotkeyPrefix::kNone);
      },
      [&] { button.Repaint(); }));
  // The default format the worker handed in was adopted, so the prefix is kNone now.
  EXPECT_EQ(button.StringFormat()->hotkey_prefix, gfx::HotkeyPrefix::kNone);
}

}  // namespace
}  // namespace lw::test

// The result list on a real X server, as a user meets it: rows selected and copied with
// Ctrl+A and Ctrl+C, a few and 10^5 of them (the INCR protocol), read by another program
// (xclip) byte for byte, and the context menu opened with the right button, read from the
// screen where it opens and chosen with the mouse.
// clang-format off
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/codepage.h"
#include "tests/support/test_support.h"
#include "tests/ui/controls/menu_rows.h"
#include "tests/ui/core/x11_fixture.h"
#include "tests/ui/timer_script.h"
#include "ui/menus/ui_popup_menu.h"
#include "ui/assembly/start_toolkit.h"
#include "ui/core/toolkit.h"
#include "ui/core/ui_host.h"
#include "ui/text/ui_list_view.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>
// clang-format on

namespace lw::ws {
namespace {

constexpr int kLeft = 100, kTop = 100;
constexpr float kListLeft = 12, kListTop = 30;

class X11ListViewTest : public X11Fixture {
 protected:
  void SetUp() override {
    StartServer();
    if (HasFatalFailure() || IsSkipped()) return;
    StartBackend();
    StartToolkit();
    RegisterToolkitClass("Lw_Host");
    CreateParams p;
    p.class_name = "Lw_Host";
    p.title = Utf8ToGbk("结果列表");
    p.style = WS_POPUP;
    p.rect = {kLeft, kTop, kLeft + 300, kTop + 320};
    window_ = CreateWindow(p);
    host_ = std::make_unique<UiHost>();
    AttachParams a;
    a.window = window_;
    a.frame_flags = 0;
    a.corner_style = 1;
    ASSERT_TRUE(host_->Attach(a));
    ShowWindow(window_, SW_SHOW);
    // The main window's result list.
    ASSERT_NE(list_.CreateListView(
                  window_, kListLeft, kListTop, 255, 257,
                  {.grid = 3, .single_selection = 0, .copy_column = 2, .context_menu = 1}),
              0u);
    list_.AddColumn(0, "ID", 45, 1);
    list_.AddColumn(0, Utf8ToGbk("长尾词列表"), 196, 1);
    host_->FocusControl(list_.Handle(), false);
    const Window x = FindXWindow("结果列表");
    ASSERT_TRUE(PumpUntil([&] {
      Window focus;
      int revert;
      XGetInputFocus(probe_, &focus, &revert);
      return focus == x;
    }));
    Pump(100);
  }

  void TearDown() override {
    list_.Destroy();
    host_.reset();
    if (IsWindow(window_)) DestroyWindow(window_);
    X11Fixture::TearDown();
  }

  // Rows numbered from 1 with the words `Word(i)`.
  static std::string Word(int i) { return "连衣裙女夏季 雪纺 " + std::to_string(i); }
  void Fill(int count) {
    for (int i = 1; i <= count; ++i) {
      const int row = list_.InsertRow();
      list_.SetCellText(row, 1, std::to_string(i));
      list_.SetCellText(row, 2, Utf8ToGbk(Word(i)));
    }
    Pump(100);
  }
  // The words of rows `first` to `last` as another program gets them: UTF-8, LF between.
  static std::string Expected(int first, int last) {
    std::string text;
    for (int i = first; i <= last; ++i) {
      if (i > first) text += '\n';
      text += Word(i);
    }
    return text;
  }
  // A key with Ctrl held, at a person's pace.
  void Ctrl(unsigned long keysym) {
    FakeKey(XK_Control_L, true);
    Pump(50);
    TypeKey(keysym);
    Pump(50);
    FakeKey(XK_Control_L, false);
    Pump(100);
  }
  // The screen point of the middle of `row`'s word.
  PointI RowPoint(int row) {
    const ListViewMetrics m = list_.Metrics();
    const RectF box = list_.RowRect(row);
    return {kLeft + static_cast<int>(kListLeft + m.view.left + 45 + 98),
            kTop + static_cast<int>(kListTop + m.view.top + box.top + box.height / 2)};
  }

  Hwnd window_ = 0;
  std::unique_ptr<UiHost> host_;
  Control<UiListView> list_;
};

TEST_F(X11ListViewTest, SelectedRowsCopiedWithCtrlCPasteInAnotherProgram) {
  Fill(5);
  // Rows 2 to 4: a click, then Shift and a click.
  FakeClick(RowPoint(2).x, RowPoint(2).y);
  Pump(100);
  FakeKey(XK_Shift_L, true);
  Pump(50);
  FakeClick(RowPoint(4).x, RowPoint(4).y);
  Pump(50);
  FakeKey(XK_Shift_L, false);
  Pump(100);
  ASSERT_EQ(list_.SelectionCount(), 3);
  Ctrl(XK_c);
  EXPECT_EQ(PasteElsewhere(), Expected(2, 4));
}

TEST_F(X11ListViewTest, AHundredThousandRowsGoOutWholeInPieces) {
  constexpr int kRows = 100000;
  Fill(kRows);
  ASSERT_EQ(list_.RowCount(), kRows);
  Ctrl(XK_a);
  ASSERT_EQ(list_.SelectionCount(), kRows);
  Ctrl(XK_c);
  const std::string expected = Expected(1, kRows);
  ASSERT_GT(expected.size(), 2'000'000u);
  // Too large for one request: it goes through INCR.
  EXPECT_EQ(AnswerType(), "INCR");
  const std::string pasted = PasteElsewhere();
  EXPECT_EQ(pasted.size(), expected.size());
  EXPECT_TRUE(pasted == expected);
}

// The share of pixels of the menu's face that are dark (its texts), and how much of it differs
// from what the screen showed there before.
struct MenuOnScreen {
  double dark = 0;
  double changed = 0;
};

TEST_F(X11ListViewTest, TheRightButtonOpensTheMenuOnTheScreenAndCopyAllCopiesEveryRow) {
  Fill(3);
  const PointI at = RowPoint(1);
  // What the screen shows where the menu opens (down and right of the pointer) before it.
  const RectI area{at.x, at.y, at.x + 150, at.y + 120};
  const test::ScreenImage before = GrabScreen(area);
  ASSERT_FALSE(before.Empty());
  UiPopupMenu& menu = list_.ContextMenu();
  Hwnd opened = 0;
  std::vector<int> states;
  menu.SetShownRoutine([&](Hwnd w, bool) {
    opened = w;
    for (int entry = 1; entry <= menu.ItemCount(); ++entry)
      states.push_back(menu.ItemState(entry));
  });
  MenuOnScreen seen;
  // The menu runs its own loop: the script reads the screen and chooses while it is open.
  test::TimerScript script(window_, 20, 20000);
  script
      .Until("the menu on the screen",
             [&] {
               if (!opened || !IsWindowVisible(opened)) return false;
               const RectI r = GetWindowRect(opened);
               if (r.left < area.left || r.top < area.top || r.right > area.right ||
                   r.bottom > area.bottom) {
                 ADD_FAILURE() << "the menu opened away from the pointer";
                 return true;
               }
               const test::ScreenImage now = GrabScreen(r);
               const test::ScreenImage was =
                   test::Crop(before, r.left - area.left, r.top - area.top, r.width(), r.height());
               if (now.Empty() || was.Empty()) return false;
               int dark = 0;
               for (uint32_t px : now.pixels) {
                 if (((px >> 16) & 0xFF) < 96 && ((px >> 8) & 0xFF) < 96 && (px & 0xFF) < 96)
                   ++dark;
               }
               seen.dark = double(dark) / double(now.pixels.size());
               seen.changed = test::ShareDiffering(now, was, 24);
               return seen.dark > 0.01 && seen.changed > 0.25;
             })
      .Do([&] {
        // "复制全部", clicked where it is on the screen.
        const PointI p = test::MenuRowCentre(opened, 1);
        FakeClick(p.x, p.y);
      });
  script.OnTimeout([&] {
    if (opened && IsWindow(opened)) DestroyWindow(opened);
  });
  script.Start();
  FakeClick(at.x, at.y, 3);
  const bool closed = PumpUntil([&] { return opened && !IsWindow(opened); }, 20000);
  script.Stop();
  menu.SetShownRoutine(nullptr);
  ASSERT_NE(opened, 0u) << "no menu opened";
  EXPECT_TRUE(closed);
  // Row 1 right-clicked is selected: every entry has something to act on.
  EXPECT_EQ(states, (std::vector<int>{0, 0, 0}));
  EXPECT_GT(seen.dark, 0.01) << "no text drawn on the menu";
  EXPECT_GT(seen.changed, 0.25) << "the screen did not show the menu";
  Pump(100);
  EXPECT_EQ(PasteElsewhere(), Expected(1, 3));
}

}  // namespace
}  // namespace lw::ws

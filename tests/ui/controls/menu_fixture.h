// What the menu tests share: an owner window with a host and a control on it, the menus a test
// opens (noted by their shown routine), where their items lie, and running a menu's loop with a
// script of user input.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/codepage.h"
#include "tests/ui/controls/controls_fixture.h"
#include "tests/ui/controls/menu_rows.h"
#include "tests/ui/timer_script.h"
#include "ui/menus/ui_menu_item.h"
#include "ui/menus/ui_popup_menu.h"

namespace lw::test {

// GBK of a UTF-8 literal.
inline std::string G(const char* utf8) {
  return Utf8ToGbk(utf8);
}

class MenuTest : public HostTest {
 protected:
  // The owner's theme colour (0x00BBGGRR): a dark blue.
  static constexpr uint32_t kTheme = 0x8C5A28;

  void SetUp() override {
    HostTest::SetUp();
    AttachParams p;
    p.frame_flags = 0;
    p.corner_style = 1;
    p.opacity = 255;
    p.background_color = kTheme;
    Attach(p);  // the owner: (50, 50) to (464, 376)
    box_ = std::make_unique<Control<Box>>();
    box_->Make(window_, {20, 20, 100, 60});
  }
  void TearDown() override {
    box_.reset();
    HostTest::TearDown();
  }

  struct Opened {
    ws::Hwnd window;
    bool popup;
    RectI rect;
  };
  // Notes every window `menu` opens; with `close`, each is closed as soon as it is made.
  void Watch(UiPopupMenu& menu, bool close = false) {
    menu.SetShownRoutine([this, close](ws::Hwnd w, bool popup) {
      opened.push_back({w, popup, ws::GetWindowRect(w)});
      if (close) ws::PostMessage(w, ws::WM_CLOSE, 0, 0);
    });
  }
  // Opens `menu` at (x, y), or at the cursor, and closes it at once: where it was.
  RectI PlaceOf(UiPopupMenu& menu, int x = 0, int y = 0) {
    Watch(menu, true);
    menu.Popup(window_, x, y);
    menu.SetShownRoutine(nullptr);
    return opened.empty() ? RectI{} : opened.back().rect;
  }
  bool IsOpen(size_t i) const { return i < opened.size() && ws::IsWindow(opened[i].window); }
  ws::Hwnd Window(size_t i) const { return i < opened.size() ? opened[i].window : 0; }

  // The item control of row `row` (from 0, as shown) of a menu window.
  static UiMenuItem* ItemAt(ws::Hwnd menu, int row) { return MenuRow(menu, row); }
  static int ItemCount(ws::Hwnd menu) { return MenuRowCount(menu); }
  // The centre of that item on the screen.
  static ws::PointI ItemPoint(ws::Hwnd menu, int row) {
    EXPECT_NE(MenuRow(menu, row), nullptr) << "no row " << row;
    return MenuRowCentre(menu, row);
  }
  static void MoveTo(ws::Hwnd menu, int row) {
    ws::PointI p = ItemPoint(menu, row);
    ws::headless::MoveMouse(p.x, p.y);
  }
  static void ClickOn(ws::Hwnd menu, int row) {
    ws::PointI p = ItemPoint(menu, row);
    ws::headless::Click(p.x, p.y);
  }

  // Runs `show` (which opens a menu and returns when it is gone) with `script` going. Should
  // the script run out of time, the menus still open are destroyed so that `show` returns.
  void RunWith(TimerScript& script, const std::function<void()>& show) {
    script.OnTimeout([this] {
      for (const Opened& o : opened) {
        if (ws::IsWindow(o.window)) ws::DestroyWindow(o.window);
      }
    });
    script.Start();
    show();
    script.Stop();
  }

  std::unique_ptr<Control<Box>> box_;
  std::vector<Opened> opened;
};

}  // namespace lw::test

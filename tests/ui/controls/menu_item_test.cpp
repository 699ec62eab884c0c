// The menu items as a user meets them on the headless window system: resting on a submenu
// item, moving on, Esc, the activation leaving the menus, choosing commands and routines,
// access keys, disabled items, and how an item looks.
#include <functional>
#include <optional>
#include <string>

#include "assets/embedded.h"
#include "tests/ui/controls/menu_fixture.h"
#include "ui/core/draw_helpers.h"

namespace lw::test {
namespace {

// A menu of a command (row 0), a separator (row 1), a submenu item (row 2) and a disabled
// command (row 3); its submenu holds two commands.
class MenuUseTest : public MenuTest {
 protected:
  // The submenu is filled before the root adds it as row 2. The two Watch calls then make
  // opened[0] the root window and opened[1] its submenu, which Root() and Sub() rely on.
  void SetUp() override {
    MenuTest::SetUp();
    sub_.AddItem(G("子项一(&Y)"), {}, 0, menu_item::kCommand, false, [this] { ++sub_runs_; });
    // This row carries 77 instead of a routine; choosing it is expected to reach the owner's box
    // as WM_COMMAND with a wParam of 77.
    sub_.AddItem(G("子项二"), {}, 0, menu_item::kCommand, true, 77);
    menu_.AddItem(G("打开(&O)"), {}, 0, menu_item::kCommand, false, [this] { ++runs_; });
    menu_.AddItem("", {}, 0, menu_item::kSeparator);
    menu_.AddItem(G("更多(&M)"), {}, 0, menu_item::kSubmenu, false, sub_);
    // The disabled row has a routine as well, so that disabled_runs_ can prove it never ran.
    menu_.AddItem(G("不可用(&D)"), {}, menu_item::kDisabled, menu_item::kCommand, false,
                  [this] { ++disabled_runs_; });
    Watch(menu_);
    Watch(sub_);
    // The commands that reach the owner: its focused control gets them.
    box_->BindEvent(ws::WM_COMMAND,
                    [this](ControlHandle, ControlHandle, uint32_t, ws::WParam w, ws::LParam l) {
                      // Each command records whether any menu was still open and which window was
                      // in the foreground at the moment it arrived.
                      commands_.push_back({w, l, AnyMenuOpen(), ws::GetForegroundWindow()});
                    });
  }
  bool AnyMenuOpen() const {
    for (size_t i = 0; i < opened.size(); ++i) {
      if (IsOpen(i)) return true;
    }
    return false;
  }
  // Opens the menu with the cursor on the owner's box, so the box takes the commands.
  void Open(TimerScript& script) {
    // The cursor is put over the box, and Popup without coordinates opens the menu there. The box
    // thus becomes the control the commands are sent to.
    ws::headless::MoveMouseIn(window_, 40, 40);
    // RunWith returns only once the menu's loop has ended, with the script driving the input
    // meanwhile.
    RunWith(script, [&] { menu_.Popup(window_); });
  }
  ws::Hwnd Root() const { return Window(0); }
  ws::Hwnd Sub() const { return Window(1); }
  // The root's "Lw_Ui_Sub" property names the submenu window it currently has open.
  ws::Hwnd SubOf(ws::Hwnd menu) const {
    return static_cast<ws::Hwnd>(ws::GetProp(menu, "Lw_Ui_Sub"));
  }
  // Only opened[1] is checked, so in tests that open further submenus this tells whether the first
  // one is still open.
  bool SubOpen() const { return IsOpen(1); }

  struct Command {
    ws::WParam w;
    ws::LParam l;
    bool menus_open;
    ws::Hwnd foreground;
  };
  UiPopupMenu menu_, sub_;
  int runs_ = 0, sub_runs_ = 0, disabled_runs_ = 0;
  std::vector<Command> commands_;
};

TEST_F(MenuUseTest, RestingOnASubmenuItemFor500MsOpensItsSubmenu) {
  uint64_t t0 = 0;
  std::optional<bool> before, after;
  TimerScript script(window_);
  script.Until("the menu", [&] { return IsOpen(0); })
      .Do([&] {
        MoveTo(Root(), 2);
        // The clock starts after the cursor reaches row 2, so both readings are measured from the
        // rest.
        t0 = ws::GetTickCount();
      })
      .Until("490 ms on",
             [&] {
               // The condition waits without recording until 490 ms have passed. Closed at 490 ms
               // and open at 510 ms places the opening delay at about 500 ms.
               if (ws::GetTickCount() < t0 + 490) return false;
               before = SubOpen();
               return true;
             })
      .Until("510 ms on",
             [&] {
               if (ws::GetTickCount() < t0 + 510) return false;
               // Besides being open, the submenu must be the one recorded on the root.
               after = SubOpen() && SubOf(Root()) == Sub();
               return true;
             })
      .Do([] { ws::headless::ActivateElsewhere(); });
  Open(script);
  EXPECT_EQ(before, false);
  EXPECT_EQ(after, true);
  EXPECT_FALSE(AnyMenuOpen());
  EXPECT_EQ(runs_ + sub_runs_, 0);
}

TEST_F(MenuUseTest, TheOpeningItemKeepsTheHighlightWhileTheMouseIsInItsSubmenu) {
  std::optional<bool> opener_focused, opener_hot;
  ControlHandle opener = 0;
  TimerScript script(window_);
  script.Until("the menu", [&] { return IsOpen(0); })
      .Do([&] { MoveTo(Root(), 2); })
      .Until("the submenu", [&] { return SubOpen(); })
      .Wait(200)
      .Do([&] { MoveTo(Sub(), 0); })
      .Wait(600)  // long enough for any timer of the menu to have fired
      .Do([&] {
        UiMenuItem* item = ItemAt(Root(), 2);
        opener = item->Handle();
        // While the mouse is in the submenu, the root's host keeps its focus on the opening item.
        opener_focused = UiHost::FromWindow(Root())->FocusedControl() == opener;
        // Painted with the highlight: the owner's theme colour at alpha 225.
        const gfx::Argb c = item->Image().GetPixel(4, 11);
        // The theme 0x8C5A28 is 0x00BBGGRR, with blue 0x8C above red 0x28. The highlight therefore
        // shows blue over red at an alpha of about 225.
        opener_hot = std::abs(int(gfx::AlphaOf(c)) - 225) <= 2 && gfx::BlueOf(c) > gfx::RedOf(c);
      })
      .Do([] { ws::headless::ActivateElsewhere(); });
  Open(script);
  EXPECT_EQ(opener_focused, true);
  EXPECT_EQ(opener_hot, true);
  EXPECT_TRUE(opened.size() >= 2);
}

TEST_F(MenuUseTest, MovingToAnotherItemMovesTheHighlightAndClosesTheSubmenu) {
  std::optional<bool> highlight_moved, open_at_490, open_later, root_open;
  TimerScript script(window_);
  uint64_t t0 = 0;
  script.Until("the menu", [&] { return IsOpen(0); })
      .Do([&] { ClickOn(Root(), 2); })  // a click opens it at once
      .Until("the submenu", [&] { return SubOpen(); })
      .Wait(200)
      .Do([&] {
        // The cursor goes back to the command on row 0 while the submenu is open, and the timing
        // starts there.
        MoveTo(Root(), 0);
        t0 = ws::GetTickCount();
      })
      .Wait(10)
      .Do([&] {
        // At once: the command is hot, the submenu item lost the focus and the highlight.
        highlight_moved = ItemAt(Root(), 0)->LastHot() && !ItemAt(Root(), 2)->LastHot() &&
                          UiHost::FromWindow(Root())->FocusedControl() == 0;
      })
      .Until("490 ms on",
             [&] {
               if (ws::GetTickCount() < t0 + 490) return false;
               // The submenu is still open at 490 ms but closed by 800 ms, while the root stays
               // open. The highlight moves at once, but the submenu closes only after a delay.
               open_at_490 = SubOpen();
               return true;
             })
      .Until("800 ms on",
             [&] {
               if (ws::GetTickCount() < t0 + 800) return false;
               open_later = SubOpen();
               root_open = IsOpen(0);
               return true;
             })
      .Do([] { ws::headless::ActivateElsewhere(); });
  Open(script);
  EXPECT_EQ(highlight_moved, true);
  EXPECT_EQ(open_at_490, true);
  EXPECT_EQ(open_later, false);
  EXPECT_EQ(root_open, true);
  EXPECT_EQ(opened.size(), 2u) << "no other submenu opened";
}

TEST_F(MenuUseTest, RestingOnAnotherSubmenuItemSwitchesSubmenus) {
  UiPopupMenu other;
  other.AddItem(G("别的"));
  Watch(other);
  menu_.AddItem(G("另一个"), {}, 0, menu_item::kSubmenu, false, other);  // row 4
  std::optional<bool> switched;
  TimerScript script(window_);
  script.Until("the menu", [&] { return IsOpen(0); })
      .Do([&] { MoveTo(Root(), 2); })
      .Until("the first submenu", [&] { return SubOpen(); })
      .Wait(200)
      .Do([&] { MoveTo(Root(), 4); })
      .Until("the second submenu", [&] { return IsOpen(2); })
      .Do([&] {
        // The first submenu is closed, the root's "Lw_Ui_Sub" names the new window, and its
        // "Lw_Ui_Act" holds the handle of row 4, the item that opened it.
        switched = !SubOpen() && SubOf(Root()) == Window(2) &&
                   ws::GetProp(Root(), "Lw_Ui_Act") == ItemAt(Root(), 4)->Handle();
      })
      .Do([] { ws::headless::ActivateElsewhere(); });
  Open(script);
  EXPECT_EQ(switched, true);
  EXPECT_FALSE(AnyMenuOpen());
}

TEST_F(MenuUseTest, SwitchingBetweenSubmenusKeepsOneLoopPerMenuOfTheChain) {
  UiPopupMenu other;
  other.AddItem(G("别的"));
  Watch(other);
  menu_.AddItem(G("另一个"), {}, 0, menu_item::kSubmenu, false, other);  // row 4
  struct Case {
    const char* what;
    std::function<void(ws::Hwnd, int)> go;  // to the row of the menu
  };
  const Case cases[] = {
      {"clicking", [](ws::Hwnd menu, int row) { ClickOn(menu, row); }},
      {"resting", [](ws::Hwnd menu, int row) { MoveTo(menu, row); }},
  };
  for (const Case& c : cases) {
    // Clearing the record makes the indices start again from the root for each way of moving.
    opened.clear();
    std::vector<int> depths;
    TimerScript script(window_);
    script.Until("the menu", [&] { return IsOpen(0); });
    // Six switches between the two submenu items, each submenu waited for in turn.
    for (size_t shown = 1; shown <= 7; ++shown) {
      // Odd turns go to row 2 and even ones to row 4: one opening followed by six switches.
      const int row = shown % 2 ? 2 : 4;
      script.Do([&, row] { c.go(Root(), row); })
          .Until("submenu " + std::to_string(shown) + " by " + c.what,
                 [&, shown, row] {
                   // opened[0] is the root, so after turn n there must be n + 1 windows. For
                   // example, turn 3 expects the root plus three submenus, showing that each
                   // switch opens exactly one new window.
                   return opened.size() == shown + 1 && IsOpen(shown) &&
                          SubOf(Root()) == Window(shown) &&
                          ws::GetProp(Root(), "Lw_Ui_Act") == ItemAt(Root(), row)->Handle();
                 })
          .Do([&] { depths.push_back(UiPopupMenu::LoopDepth()); });
    }
    script.Do([] { ws::headless::ActivateElsewhere(); });
    Open(script);
    EXPECT_EQ(depths, std::vector<int>(7, 2)) << c.what;
    EXPECT_FALSE(AnyMenuOpen()) << c.what;
    // Once everything has closed, no menu loop is left running.
    EXPECT_EQ(UiPopupMenu::LoopDepth(), 0) << c.what;
  }
}

TEST_F(MenuUseTest, EscInASubmenuClosesOnlyIt) {
  std::optional<bool> root_after_first, root_active;
  TimerScript script(window_);
  script.Until("the menu", [&] { return IsOpen(0); })
      .Do([&] { ClickOn(Root(), 2); })
      .Until("the submenu", [&] { return SubOpen() && ws::GetForegroundWindow() == Sub(); })
      .Do([] { ws::headless::PressKey(ws::VK_ESCAPE); })
      .Until("the submenu closed", [&] { return !SubOpen(); })
      .Wait(100)
      .Do([&] {
        root_after_first = IsOpen(0);
        root_active = ws::GetForegroundWindow() == Root();
        // With the root active again, a second Esc closes it as well, letting Open return.
        ws::headless::PressKey(ws::VK_ESCAPE);
      });
  Open(script);
  EXPECT_EQ(root_after_first, true);
  EXPECT_EQ(root_active, true);
  EXPECT_FALSE(AnyMenuOpen());
  EXPECT_EQ(runs_ + sub_runs_, 0);
  // Esc chose nothing, so no command reached the owner.
  EXPECT_TRUE(commands_.empty());
}

TEST_F(MenuUseTest, TheActivationMovingOutsideTheChainClosesAllOfIt) {
  TimerScript script(window_);
  script.Until("the menu", [&] { return IsOpen(0); })
      .Do([&] { ClickOn(Root(), 2); })
      .Until("the submenu", [&] { return SubOpen(); })
      .Wait(200)
      .Do([] { ws::headless::ActivateElsewhere(); });
  Open(script);  // returns: the loops have ended
  EXPECT_FALSE(AnyMenuOpen());
  EXPECT_TRUE(commands_.empty());
}

TEST_F(MenuUseTest, APressOnTheOwnerClosesTheChainAndReachesTheOwner) {
  TimerScript script(window_);
  script.Until("the menu", [&] { return IsOpen(0); })
      .Do([&] { ClickOn(Root(), 2); })
      .Until("the submenu", [&] { return SubOpen(); })
      .Wait(200)
      .Do([&] { ws::headless::ClickIn(window_, 380, 300); });
  Open(script);
  EXPECT_FALSE(AnyMenuOpen());
  EXPECT_EQ(ws::GetForegroundWindow(), window_);
  // The press was not swallowed by the closing chain: the owner received a button-down.
  EXPECT_GT(Passed(ws::WM_LBUTTONDOWN), 0);
}

TEST_F(MenuUseTest, AChosenCommandReachesTheOwnerAfterTheChainHasClosed) {
  TimerScript script(window_);
  script.Until("the menu", [&] { return IsOpen(0); })
      .Do([&] { ClickOn(Root(), 2); })
      .Until("the submenu", [&] { return SubOpen(); })
      .Wait(200)
      .Do([&] { ClickOn(Sub(), 1); });
  Open(script);
  ASSERT_EQ(commands_.size(), 1u);
  // 77 is the value given to the second submenu row in SetUp.
  EXPECT_EQ(commands_[0].w, 77u);
  // The owner's control that was under the mouse when the menu opened.
  EXPECT_EQ(commands_[0].l, static_cast<ws::LParam>(box_->Handle()));
  // The chain had closed and the owner was in the foreground again before the command arrived.
  EXPECT_FALSE(commands_[0].menus_open);
  EXPECT_EQ(commands_[0].foreground, window_);
  EXPECT_EQ(runs_ + sub_runs_, 0);
}

TEST_F(MenuUseTest, AChosenRoutineRunsOnceAndTheMenusClose) {
  TimerScript script(window_);
  // Row 0 has a routine instead of a command value, so choosing it runs the routine and sends no
  // WM_COMMAND.
  script.Until("the menu", [&] { return IsOpen(0); }).Do([&] { ClickOn(Root(), 0); });
  Open(script);
  EXPECT_EQ(runs_, 1);
  EXPECT_FALSE(AnyMenuOpen());
  EXPECT_TRUE(commands_.empty());
  EXPECT_EQ(ws::GetForegroundWindow(), window_);
}

TEST_F(MenuUseTest, ALetterWorksAsAnAccessKeyInEachMenu) {
  TimerScript script(window_);
  script.Until("the menu", [&] { return IsOpen(0); })
      .Do([] { ws::headless::PressKey('M'); })  // "更多(&M)" opens its submenu
      .Until("the submenu", [&] { return SubOpen() && ws::GetForegroundWindow() == Sub(); })
      .Do([] { ws::headless::PressKey('Y'); });  // "子项一(&Y)"
  Open(script);
  EXPECT_EQ(sub_runs_, 1);
  EXPECT_EQ(runs_, 0);
  EXPECT_FALSE(AnyMenuOpen());
}

TEST_F(MenuUseTest, ADisabledItemTakesNeitherClickNorAccessKey) {
  std::optional<bool> still_open, hit;
  TimerScript script(window_);
  script.Until("the menu", [&] { return IsOpen(0); })
      .Do([&] {
        ws::PointI p = ItemPoint(Root(), 3);
        const RectI at = ws::GetWindowRect(Root());
        // HitTest takes coordinates relative to the menu window, so the screen point is offset by
        // the window's top-left corner. A result of 0 means no control answers there.
        hit = UiHost::FromWindow(Root())->HitTest(float(p.x - at.left), float(p.y - at.top)) != 0;
        ws::headless::Click(p.x, p.y);
        // 'D' is the access key of the disabled row.
        ws::headless::PressKey('D');
      })
      .Wait(300)
      .Do([&] {
        // The root stayed open 300 ms after both inputs: neither one chose anything.
        still_open = IsOpen(0);
        // Esc closes the root so that Open returns.
        ws::headless::PressKey(ws::VK_ESCAPE);
      });
  Open(script);
  EXPECT_EQ(hit, false);
  EXPECT_EQ(still_open, true);
  EXPECT_EQ(disabled_runs_, 0);
}

TEST_F(MenuUseTest, TheOwnerGoingWhileTheMenuIsOpenEndsItsLoops) {
  TimerScript script(window_);
  script.Until("the menu", [&] { return IsOpen(0); })
      .Do([&] { ClickOn(Root(), 2); })
      .Until("the submenu", [&] { return SubOpen(); })
      .Do([&] {
        // The box and the host are released before the window they sit on is destroyed, while the
        // submenu is open.
        box_.reset();
        host_.reset();
        ws::DestroyWindow(window_);
      });
  Open(script);
  EXPECT_FALSE(AnyMenuOpen());
  EXPECT_FALSE(ws::IsWindow(window_));
}

TEST_F(MenuUseTest, AMenuToldToQuitCloses) {
  TimerScript script(window_);
  script.Until("the menu", [&] { return IsOpen(0); })
      .Do([&] { ClickOn(Root(), 2); })
      .Until("the submenu", [&] { return SubOpen(); })
      .Do([] { ws::PostQuitMessage(3); });
  Open(script);
  EXPECT_FALSE(AnyMenuOpen());
  EXPECT_EQ(runs_ + sub_runs_, 0);
}

// How the items look. `menu` is shown once with the given accent; `look` reads its items.
class MenuLookTest : public MenuTest {
 protected:
  void Look(UiPopupMenu& menu, const std::function<void(ws::Hwnd)>& look) {
    // The routine runs `look` on the new window and then asks it to close. Popup returns only
    // after that, so the by-reference captures stay valid.
    menu.SetShownRoutine([&](ws::Hwnd w, bool) {
      look(w);
      ws::PostMessage(w, ws::WM_CLOSE, 0, 0);
    });
    menu.Popup(window_, 100, 100);
  }
};

// A 16 × 16 red picture.
std::vector<uint8_t> RedIcon() {
  return BmpFile(16, 16, [](int, int) { return 0xFF0000u; });
}
bool Reddish(gfx::Argb c) {
  // These bounds accept the red icon's pixels and reject the grey and dark ink of text and marks.
  return gfx::AlphaOf(c) > 100 && gfx::RedOf(c) > 200 && gfx::GreenOf(c) < 60;
}

TEST_F(MenuLookTest, TheCheckMarkTakesThePlaceOfTheIcon) {
  UiPopupMenu menu;
  menu.AddItem(G("图标"), RedIcon());
  menu.AddItem(G("选中"), RedIcon(), menu_item::kChecked);
  auto mark = LoadImageFromBytes(assets::CheckMark(), false, false);
  ASSERT_NE(mark, nullptr);
  // At 20 × 20, the mark fills the square from (2, 1) to (22, 21) exactly.
  ASSERT_EQ(mark->Width(), 20);
  ASSERT_EQ(mark->Height(), 20);
  // A well covered pixel of the mark.
  std::optional<std::pair<int, int>> ink;
  // The first pixel in row order with alpha above 200 serves as the reference point of the mark.
  for (int y = 0; y < 20 && !ink; ++y) {
    for (int x = 0; x < 20 && !ink; ++x) {
      if (gfx::AlphaOf(mark->Frame().GetPixel(x, y)) > 200) ink = {{x, y}};
    }
  }
  ASSERT_TRUE(ink);
  const RectI square{2, 1, 22, 21};
  Look(menu, [&](ws::Hwnd w) {
    const gfx::Bitmap& plain = ItemAt(w, 0)->Image();
    const gfx::Bitmap& checked = ItemAt(w, 1)->Image();
    // The icon, centred in the square: (4, 3) to (20, 19).
    EXPECT_EQ(InkBox(plain, Reddish, square), (RectI{4, 3, 20, 19}));
    // The checked row shows no red inside the square, so the mark replaced the icon instead of
    // covering it.
    EXPECT_FALSE(InkBox(checked, Reddish, square));
    const gfx::Argb want = mark->Frame().GetPixel(ink->first, ink->second);
    // The mark is drawn unscaled at the square's corner, so mark pixel (x, y) lands at (2 + x, 1 +
    // y). The icon is centred differently: (20 − 16) / 2 = 2 further in.
    const gfx::Argb got = checked.GetPixel(2 + ink->first, 1 + ink->second);
    EXPECT_NEAR(gfx::AlphaOf(got), gfx::AlphaOf(want), 3);
    EXPECT_NEAR(gfx::BlueOf(got), gfx::BlueOf(want), 3);
    EXPECT_NEAR(gfx::RedOf(got), gfx::RedOf(want), 3);
  });
}

TEST_F(MenuLookTest, AnItemDrawsItsTextRightOfTheStripeAndASubmenuItemItsArrow) {
  UiPopupMenu sub;
  UiPopupMenu menu;
  menu.SetMinWidth(160);
  menu.AddItem(G("命令"));
  menu.AddItem("", {}, 0, menu_item::kSeparator);
  menu.AddItem(G("更多"), {}, 0, menu_item::kSubmenu, false, sub);
  Look(menu, [&](ws::Hwnd w) {
    // The text: dark ink from x 30, inside the item.
    const gfx::Bitmap& command = ItemAt(w, 0)->Image();
    auto text = InkBox(command, DarkInk);
    ASSERT_TRUE(text);
    EXPECT_GE(text->left, 30);
    EXPECT_LT(text->left, 34);
    // With a minimum width of 160, the text ends at or before x 144.
    EXPECT_LE(text->right, 144);
    // Nothing else in the item: no highlight, no arrow.
    EXPECT_FALSE(InkBox(command, Drawn, RectI{0, 0, 29, 22}));
    // The separator: one line in its colour along row 1, ending 3 pixels short of the right.
    const gfx::Bitmap& line = ItemAt(w, 1)->Image();
    auto box = InkBox(line, Drawn);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->top, 1);
    EXPECT_EQ(box->bottom, 2);
    EXPECT_EQ(box->left, 0);
    EXPECT_NEAR(box->right, line.Width() - 2, 1);
    const gfx::Argb ink = line.GetPixel(20, 1);
    EXPECT_NEAR(gfx::RedOf(ink), 0xB7, 2);
    EXPECT_NEAR(gfx::GreenOf(ink), 0xC3, 2);
    EXPECT_NEAR(gfx::BlueOf(ink), 0xCC, 2);
    EXPECT_GT(gfx::AlphaOf(ink), 240);
    // The arrow of the submenu item, at the right: grey, at (W − 8 … W − 5, H/2 ± 4).
    const gfx::Bitmap& more = ItemAt(w, 2)->Image();
    const int iw = more.Width();
    // Only the rightmost 12 columns are searched, where the arrow is drawn.
    auto arrow = InkBox(more, Drawn, RectI{iw - 12, 0, iw, 22});
    ASSERT_TRUE(arrow);
    EXPECT_GE(arrow->left, iw - 9);
    EXPECT_LE(arrow->right, iw - 3);
    EXPECT_GE(arrow->top, 5);
    EXPECT_LE(arrow->bottom, 16);
    // A point near the arrow's tip must be covered and dark.
    const gfx::Argb tip = more.GetPixel(iw - 7, 10);
    EXPECT_GT(gfx::AlphaOf(tip), 60);
    EXPECT_LT(gfx::RedOf(tip), 40);
  });
}

TEST_F(MenuLookTest, TheHotItemTakesItsHighlightOrTheOwnersThemeColour) {
  struct Case {
    const char* what;
    gfx::Argb highlight;
    gfx::Argb fill;   // what the item is filled with
    bool white_text;  // on a dark highlight
  };
  const Case cases[] = {
      {"derived: the owner's theme at alpha 225", 0, Argb(kTheme, 225), true},
      {"a light highlight of its own", 0xE6FFE0A0, 0xE6FFE0A0, false},
      {"a dark highlight of its own", 0xFF202020, 0xFF202020, true},
  };
  for (const Case& c : cases) {
    UiPopupMenu menu;
    menu.SetMinWidth(160);
    // The last argument is the item's own highlight, where 0 asks for the colour derived from the
    // owner.
    menu.AddItem(G("命令"), {}, 0, 0, false, {}, std::nullopt, 0, 0, c.highlight);
    Look(menu, [&](ws::Hwnd w) {
      UiMenuItem* item = ItemAt(w, 0);
      // Painting the item as hot directly shows the highlight without moving the mouse.
      item->Paint(true);
      const gfx::Bitmap& img = item->Image();
      const gfx::Argb fill = img.GetPixel(10, 11);
      EXPECT_NEAR(gfx::AlphaOf(fill), gfx::AlphaOf(c.fill), 2) << c.what;
      EXPECT_NEAR(gfx::RedOf(fill), gfx::RedOf(c.fill), 2) << c.what;
      EXPECT_NEAR(gfx::BlueOf(fill), gfx::BlueOf(c.fill), 2) << c.what;
      // The frame: the same colour at 82 % of its alpha, alone on the bottom row.
      const gfx::Argb frame = img.GetPixel(60, 21);
      // The frame's alpha is the fill's times 0.82. The derived fill of 225 gives 184, and 0xE6,
      // which is 230, gives 188.
      EXPECT_NEAR(gfx::AlphaOf(frame), int(gfx::AlphaOf(c.fill) * 0.82), 3) << c.what;
      // The text in white or black, whichever reads on the highlight.
      auto white = InkBox(img, [](gfx::Argb p) {
        return gfx::RedOf(p) > 235 && gfx::GreenOf(p) > 235 && gfx::BlueOf(p) > 235;
      });
      auto black = InkBox(img, [](gfx::Argb p) {
        return gfx::AlphaOf(p) > 200 && gfx::RedOf(p) < 30 && gfx::GreenOf(p) < 30;
      });
      EXPECT_EQ(bool(white), c.white_text) << c.what;
      // Exactly one of white or black text appears, depending on whether the highlight is dark.
      EXPECT_EQ(bool(black), !c.white_text) << c.what;
      EXPECT_TRUE(item->LastHot());
      item->Paint(false);
      EXPECT_FALSE(item->LastHot());
      // Painting the item as not hot clears LastHot and leaves the former fill pixel fully
      // transparent.
      EXPECT_EQ(gfx::AlphaOf(item->Image().GetPixel(10, 11)), 0) << c.what;
    });
  }
}

}  // namespace
}  // namespace lw::test

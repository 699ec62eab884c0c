// The popup menu: its item records, the size and place of its window, the window's
// properties, its background, and the edit boxes' shared menu.
#include <algorithm>

#include "tests/ui/controls/menu_fixture.h"
#include "ui/core/draw_helpers.h"
#include "ui/menus/edit_context_menu.h"

namespace lw::test {
namespace {

// Four records, one of each kind (a command with an icon and a routine, a separator, a submenu
// with its own colours and effect, a command carrying a number), are checked by index; indices run
// from 1, so with four items 1..4 are valid and 0, 5 and -1 are not.
TEST(PopupMenuItems, TheOperationsKeepTheRecordsInOrder) {
  UiPopupMenu menu;
  UiPopupMenu sub;
  const std::vector<uint8_t> icon = {1, 2, 3};
  // The empty lambda fills the record's action.routine, which the check at `first` reads as set.
  menu.AddItem(G("打开(&O)"), icon, 0, menu_item::kCommand, false, [] {});
  menu.AddItem("", {}, 0, menu_item::kSeparator);
  // The arguments after `sub` are, in order, the text colour, the effect, the glow colour and the
  // highlight colour, as the record fields checked below show; the submenu is stored as its
  // handle, sub.Self().
  menu.AddItem(G("更多"), {}, menu_item::kChecked, menu_item::kSubmenu, false, sub, 0xFF102030,
               effect::kGlow, 0x11223344, 0x55667788);
  // `true, 42` sets command_flag and puts 42 in action.command instead of a routine.
  menu.AddItem(G("退出"), {}, menu_item::kDisabled, menu_item::kCommand, true, 42);
  ASSERT_EQ(menu.ItemCount(), 4);
  // A menu's handle is its own address, and FromHandle turns a live handle back into the object.
  EXPECT_EQ(menu.Self(), reinterpret_cast<MenuHandle>(&menu));
  EXPECT_EQ(UiPopupMenu::FromHandle(sub.Self()), &sub);

  // Item answers something that converts to false for a bad index (see the loop below); here it is
  // copied so the checks read a snapshot.
  MenuItemRecord first = *menu.Item(1);
  EXPECT_EQ(first.text, ToWide(G("打开(&O)")));
  EXPECT_EQ(first.icon, icon);
  EXPECT_TRUE(first.action.routine);
  // No text colour was given for this item, so it holds kDefaultTextColor.
  EXPECT_EQ(first.text_color, kDefaultTextColor);
  MenuItemRecord third = *menu.Item(3);
  EXPECT_EQ(third.action.submenu, sub.Self());
  EXPECT_EQ(third.text_color, 0xFF102030u);
  EXPECT_EQ(third.text_effect, effect::kGlow);
  EXPECT_EQ(third.glow_color, 0x11223344u);
  EXPECT_EQ(third.highlight_color, 0x55667788u);
  MenuItemRecord fourth = *menu.Item(4);
  EXPECT_TRUE(fourth.command_flag);
  EXPECT_EQ(fourth.action.command, 42);

  // The accessors, and what an invalid index answers.
  EXPECT_EQ(menu.ItemText(1), G("打开(&O)"));
  // The two-argument form sets the text and answers the new value; the wide getter below reads the
  // same text back.
  EXPECT_EQ(menu.ItemText(1, G("关闭(&C)")), G("关闭(&C)"));
  EXPECT_EQ(menu.ItemTextWide(1), ToWide(G("关闭(&C)")));
  // Item 2 is the separator; it still takes a text, and the setter answers what it stored.
  EXPECT_EQ(menu.ItemTextWide(2, u"x"), u"x");
  EXPECT_EQ(menu.ItemState(4), menu_item::kDisabled);
  // ItemState with a second argument sets the state and answers it: 1 here, replacing kDisabled.
  EXPECT_EQ(menu.ItemState(4, 1), 1);
  EXPECT_EQ(menu.ItemIcon(1), icon);
  EXPECT_EQ(menu.ItemIcon(1, std::vector<uint8_t>{9}), std::vector<uint8_t>{9});
  // Every accessor given a bad index answers 0 or empty whatever value it was handed, and changes
  // nothing, as the count of 4 afterwards confirms.
  for (int bad : {0, 5, -1}) {
    EXPECT_FALSE(menu.IsValidIndex(bad)) << bad;
    EXPECT_EQ(menu.ItemState(bad, 3), 0) << bad;
    EXPECT_EQ(menu.ItemText(bad, "a"), "") << bad;
    EXPECT_TRUE(menu.ItemTextWide(bad, u"a").empty()) << bad;
    EXPECT_TRUE(menu.ItemIcon(bad, std::vector<uint8_t>{1}).empty()) << bad;
    EXPECT_FALSE(menu.RemoveItem(bad)) << bad;
    EXPECT_FALSE(menu.Item(bad)) << bad;
  }
  EXPECT_EQ(menu.ItemCount(), 4);

  // Removing keeps the order of the others.
  EXPECT_TRUE(menu.RemoveItem(2));
  ASSERT_EQ(menu.ItemCount(), 3);
  EXPECT_EQ(menu.ItemText(2), G("更多"));
  EXPECT_EQ(menu.ItemText(3), G("退出"));
  // After Clear even index 1 is out of range.
  menu.Clear();
  EXPECT_EQ(menu.ItemCount(), 0);
  EXPECT_FALSE(menu.IsValidIndex(1));
}

// SetAccentColor writes the accent into each item whose highlight colour is 0 at that moment,
// separators included, and leaves items with a colour of their own alone.
TEST(PopupMenuItems, TheAccentColourReachesOnlyItemsWithoutAHighlightOfTheirOwn) {
  UiPopupMenu menu;
  menu.AddItem("a");
  // The last argument, 0xFF00FF00, is this item's own highlight colour; std::nullopt leaves its
  // text colour at the default.
  menu.AddItem("b", {}, 0, 0, false, {}, std::nullopt, 0, 0, 0xFF00FF00);
  menu.AddItem("", {}, 0, menu_item::kSeparator);
  menu.SetAccentColor(0);  // no colour: nothing changes
  EXPECT_EQ(menu.Item(1)->highlight_color, 0u);
  // Items 1 (a command) and 3 (a separator) had 0 and take the accent; item 2 keeps its own green.
  menu.SetAccentColor(0xFF3366CC);
  EXPECT_EQ(menu.AccentColor(), 0xFF3366CCu);
  EXPECT_EQ(menu.Item(1)->highlight_color, 0xFF3366CCu);
  EXPECT_EQ(menu.Item(2)->highlight_color, 0xFF00FF00u);
  EXPECT_EQ(menu.Item(3)->highlight_color, 0xFF3366CCu);
  // A second accent finds no item whose highlight colour is still 0.
  menu.SetAccentColor(0xFF000080);
  // Item 1 already holds the first accent, so the second one passes it by.
  EXPECT_EQ(menu.Item(1)->highlight_color, 0xFF3366CCu);
  // An item added later keeps its own 0.
  menu.AddItem("c");
  // The accent is applied only when it is set: AccentColor is still non-zero, yet a later item
  // keeps 0.
  EXPECT_EQ(menu.Item(4)->highlight_color, 0u);
}

// A handle outlives its menu: once the menu is destroyed, FromHandle answers nullptr for it, as it
// does for 0.
TEST(PopupMenuItems, AHandleOfAMenuThatIsGoneNamesNone) {
  MenuHandle handle;
  {
    UiPopupMenu gone;
    handle = gone.Self();
    EXPECT_EQ(UiPopupMenu::FromHandle(handle), &gone);
  }
  EXPECT_EQ(UiPopupMenu::FromHandle(handle), nullptr);
  EXPECT_EQ(UiPopupMenu::FromHandle(0), nullptr);
}

TEST_F(MenuTest, TheSizeComesFromTheItems) {
  const char* texts[] = {"打开", "另存为文件(&S)", "关闭", "退出(&X)"};
  int widest = 0;
  for (const char* t : texts)
    widest = std::max(widest, MenuTextWidth(ToWide(G(t))));
  // The texts are measured in the default font: a 12-pixel font puts 7 characters and the
  // brackets of "另存为文件(&S)" well over 60 pixels.
  EXPECT_GT(widest, 60);
  // The longer text really measures wider, so the widest one decides the width below.
  EXPECT_GT(MenuTextWidth(ToWide(G(texts[1]))), MenuTextWidth(ToWide(G(texts[0]))));

  struct Case {
    const char* what;
    int min_width;
    bool submenu;  // the last item opens a submenu
    bool hidden;   // a hidden item is added
    int width;     // -1: the widest text + 50
    int height;
    int submenu_allowance;
  };
  // Worked height: four entries and three separators give 16 + 4 × 22 + 3 × 3 = 113 in every case;
  // widths are the widest text + 50, plus 15 for a submenu when no minimum is set, while a minimum
  // below 50 becomes 50 and one of 200 stays 200.
  const Case cases[] = {
      {"four items and three separators", 0, false, false, -1, 113, 0},
      {"a hidden item takes no room", 0, false, true, -1, 113, 0},
      {"a submenu item adds 15", 0, true, false, -1, 113, 15},
      {"a minimum of 30 counts as 50", 30, false, false, 50, 113, 0},
      {"a minimum width: no text measured, no submenu allowance", 30, true, false, 50, 113, 0},
      {"a minimum of 1", 1, false, false, 50, 113, 0},
      {"a minimum of 50 and above stands", 200, true, false, 200, 113, 0},
  };
  UiPopupMenu sub;
  for (const Case& c : cases) {
    UiPopupMenu menu;
    menu.SetMinWidth(c.min_width);
    for (int i = 0; i < 4; ++i) {
      // A separator goes before every item but the first: four entries, three separators.
      if (i > 0) menu.AddItem("", {}, 0, menu_item::kSeparator);
      if (i == 3 && c.submenu) {
        menu.AddItem(G(texts[i]), {}, 0, menu_item::kSubmenu, false, sub);
      } else {
        menu.AddItem(G(texts[i]));
      }
    }
    // The hidden item's text is longer than any other, so an unchanged width and height show it is
    // not measured.
    if (c.hidden) menu.AddItem(G("隐藏的很长很长很长很长的项"), {}, menu_item::kHidden);
    opened.clear();
    RectI r = PlaceOf(menu, 100, 100);
    EXPECT_EQ(r.height(), c.height) << c.what;
    // For the first case, a widest text of, say, 70 gives 120; a submenu case adds 15 to that.
    EXPECT_EQ(r.width(), (c.width < 0 ? widest + 50 : c.width) + c.submenu_allowance) << c.what;
  }
}

TEST_F(MenuTest, AHiddenItemIsNotShownAndTheItemsStackFromTheTop) {
  UiPopupMenu menu;
  menu.AddItem(G("一"));
  menu.AddItem(G("二"), {}, menu_item::kHidden);
  menu.AddItem("", {}, 0, menu_item::kSeparator);
  menu.AddItem(G("三"), {}, menu_item::kDisabled);
  std::vector<RectF> rects;
  std::vector<int> disabled;
  // The shown routine reads each row the open window holds, then posts WM_CLOSE so Popup returns
  // to the test.
  menu.SetShownRoutine([&](ws::Hwnd w, bool) {
    for (int row = 0; row < ItemCount(w); ++row) {
      rects.push_back(ItemAt(w, row)->CurrentRect());
      disabled.push_back(ItemAt(w, row)->Disabled());
    }
    ws::PostMessage(w, ws::WM_CLOSE, 0, 0);
  });
  menu.SetMinWidth(120);
  menu.Popup(window_, 200, 200);
  // Three rows for four items: the hidden one gets no row.
  ASSERT_EQ(rects.size(), 3u);
  // Entries start 8 down and 8 in, 120 − 2 × 8 = 104 wide and 22 high; the separator starts at 30
  // = 8 + 22, indented to x 33 and 3 high, so the next entry starts at 33.
  EXPECT_EQ(rects[0], (RectF{8, 8, 104, 22}));
  EXPECT_EQ(rects[1], (RectF{33, 30, 80, 3}));
  EXPECT_EQ(rects[2], (RectF{8, 33, 104, 22}));
  // Only the kDisabled item reports Disabled.
  EXPECT_EQ(disabled, (std::vector<int>{0, 0, 1}));
}

TEST_F(MenuTest, APopupOpensAtTheCursorAndTurnsAtTheWorkAreasEdges) {
  backend_->SetWorkArea({0, 0, 800, 600});
  UiPopupMenu menu;
  menu.SetMinWidth(120);
  for (int i = 0; i < 4; ++i)
    menu.AddItem(G("项目"));  // 16 + 4 × 22 = 104 high
  const int w = 120, h = 104;
  struct Case {
    const char* what;
    int cx, cy;  // the cursor
    int x, y;    // given, or 0
    RectI at;
  };
  // A place of 0, 0 means at the cursor. At 780 the menu would end at 900, past 800, so it opens
  // left of the cursor; at 685 it would end at 805 and still opens to the right; at y 590 it would
  // end at 694, past 600, so it opens above, from 591 − 104 = 487 + 4... that is y 491 to 595, 5
  // below the cursor. A place given explicitly is used even off the work area.
  const Case cases[] = {
      {"at the cursor", 300, 200, 0, 0, {300, 200, 300 + w, 200 + h}},
      {"20 from the right edge: left of the cursor", 780, 200, 0, 0, {780 - w, 200, 780, 200 + h}},
      {"just fits on the right", 800 - w + 5, 200, 0, 0, {685, 200, 685 + w, 200 + h}},
      {"near the bottom: above the cursor", 300, 590, 0, 0, {300, 590 - h + 5, 300 + w, 595}},
      {"near both", 790, 560, 0, 0, {790 - w, 560 - h + 5, 790, 565}},
      {"a given place stands", 300, 200, 790, 590, {790, 590, 790 + w, 590 + h}},
  };
  for (const Case& c : cases) {
    ws::headless::MoveMouse(c.cx, c.cy);
    EXPECT_EQ(PlaceOf(menu, c.x, c.y), c.at) << c.what;
  }
}

TEST_F(MenuTest, APopupTurnsAtTheEdgesOfTheMonitorItOpensOn) {
  // Two monitors side by side, the second less high: a popup at the cursor keeps to the
  // monitor the cursor is on.
  backend_->SetWorkAreas({{0, 0, 800, 600}, {800, 0, 1600, 500}});
  UiPopupMenu menu;
  menu.SetMinWidth(120);
  for (int i = 0; i < 4; ++i)
    menu.AddItem(G("项目"));
  const int w = 120, h = 104;
  // The cursor is on the second monitor, which ends at 1600 and 500: 1580 + 120 and 480 + 104 both
  // pass its edges, so the menu turns left and upwards.
  ws::headless::MoveMouse(1580, 480);
  EXPECT_EQ(PlaceOf(menu, 0, 0), (RectI{1580 - w, 480 - h + 5, 1580, 485}));
  ws::headless::MoveMouse(780, 480);  // on the first: room below
  // On the first monitor 480 + 104 = 584 fits above 600, so only the horizontal turn happens.
  EXPECT_EQ(PlaceOf(menu, 0, 0), (RectI{780 - w, 480, 780, 480 + h}));
}

TEST_F(MenuTest, TheMenuWindowIsAToolWindowOfItsOwnWithTheChainsProperties) {
  UiPopupMenu sub;
  sub.AddItem(G("子项"));
  UiPopupMenu menu;
  menu.AddItem(G("更多"), {}, 0, menu_item::kSubmenu, false, sub);
  menu.SetAccentColor(0xFF20A040);
  Watch(menu);
  Watch(sub);
  struct Seen {
    std::string title;
    uint32_t style, ex_style;
    ws::Hwnd owner;
    uintptr_t flags, root, event, accent, parent_sub, parent_act;
    bool topmost;
    int opacity;
  };
  std::vector<Seen> seen;
  auto note = [&](ws::Hwnd w) {
    ws::Hwnd owner = ws::GetOwner(w);
    seen.push_back({ws::GetWindowText(w), ws::GetStyle(w), ws::GetExStyle(w), owner,
                    ws::GetProp(w, "Lw_Wnd_Flags"), ws::GetProp(w, "Lw_Ui_Host"),
                    ws::GetProp(w, "Lw_Ui_Event"), ws::GetProp(w, "Lw_Ui_pWnd"),
                    ws::GetProp(owner, "Lw_Ui_Sub"), ws::GetProp(owner, "Lw_Ui_Act"),
                    ws::IsTopmost(w), UiHost::FromWindow(w)->Opacity()});
  };
  // The cursor rests on the owner's box when the menu opens.
  ws::headless::MoveMouseIn(window_, 40, 40);
  // The handle of the root's first item, the one that opens the submenu, to compare with the
  // root's Lw_Ui_Act property.
  ControlHandle opener = 0;
  TimerScript script(window_);
  // Clicking item 0 of the open root opens the submenu; activating another window then closes
  // both, which ends Popup.
  script.Until("the menu", [&] { return IsOpen(0); })
      .Do([&] {
        note(Window(0));
        opener = ItemAt(Window(0), 0)->Handle();
        ClickOn(Window(0), 0);
      })
      .Until("the submenu", [&] { return IsOpen(1); })
      .Do([&] {
        note(Window(1));
        ws::headless::ActivateElsewhere();
      });
  RunWith(script, [&] { menu.Popup(window_); });
  ASSERT_EQ(seen.size(), 2u);
  // Window(0) is the root menu's window and Window(1) the submenu's, in the order they opened.
  const ws::Hwnd root = Window(0), submenu = Window(1);
  for (const Seen& s : seen) {
    EXPECT_EQ(s.title, "Lw_Ui_Menu");
    EXPECT_TRUE(s.style & ws::WS_POPUP);
    EXPECT_FALSE(s.style & ws::WS_SYSMENU);
    EXPECT_EQ(s.ex_style & (ws::WS_EX_TOPMOST | ws::WS_EX_TOOLWINDOW | ws::WS_EX_LAYERED),
              ws::WS_EX_TOPMOST | ws::WS_EX_TOOLWINDOW | ws::WS_EX_LAYERED);
    EXPECT_TRUE(s.topmost);
    EXPECT_EQ(s.opacity, 240);
    EXPECT_EQ(s.flags, 1u);
    // Lw_Ui_Host names the root menu's window in both, the submenu's as well.
    EXPECT_EQ(s.root, root);
  }
  EXPECT_EQ(seen[0].owner, window_);
  // Lw_Ui_Event holds the owner's control that was under the mouse when the menu opened.
  EXPECT_EQ(seen[0].event, box_->Handle());
  // Lw_Ui_pWnd carries the menu's accent colour; the background painter reads the accent from it.
  EXPECT_EQ(seen[0].accent, 0xFF20A040u);
  EXPECT_EQ(seen[1].owner, root);
  EXPECT_EQ(seen[1].event, 0u);  // the root's only
  // The parent's properties name the submenu window it opened and the item that opened it.
  EXPECT_EQ(seen[1].parent_sub, submenu);
  EXPECT_EQ(seen[1].parent_act, opener);
  // The owner's control under the mouse took the owner's focus.
  EXPECT_EQ(host_->FocusedControl(), box_->Handle());
  // Both windows are destroyed once the chain closes.
  EXPECT_FALSE(ws::IsWindow(root));
  EXPECT_FALSE(ws::IsWindow(submenu));
}

// The left and right columns of the face, middle row, of a frame: their alpha.
std::pair<int, int> EdgeAlphas(const gfx::Bitmap& frame) {
  const int y = frame.Height() / 2;
  // Columns 8 and width − 9 lie 8 pixels in from each side, the first and last columns of the
  // face, inside the shadow.
  return {gfx::AlphaOf(frame.GetPixel(8, y)), gfx::AlphaOf(frame.GetPixel(frame.Width() - 9, y))};
}

TEST_F(MenuTest, ASubmenuOpensBesideItsItemAndTurnsAtTheWorkAreasEdges) {
  backend_->SetWorkArea({0, 0, 800, 600});
  UiPopupMenu sub;
  sub.SetMinWidth(100);
  for (int i = 0; i < 3; ++i)
    sub.AddItem(G("子项"));  // 100 × 82
  UiPopupMenu menu;
  menu.SetMinWidth(150);
  menu.AddItem(G("第一"));
  menu.AddItem(G("更多"), {}, 0, menu_item::kSubmenu, false, sub);  // item top 30
  struct Case {
    const char* what;
    int x, y;  // the parent menu's place (150 × 60)
    RectI at;
    bool to_left;
  };
  // A 100 × 82 submenu beside a 150 × 60 parent at (100, 100) overlaps it by 10 (x 240) and starts
  // 7 above the item at 130 (y 123); at x 600 it would end at 840, past 800, so it ends at 610
  // instead, 10 into the parent; at y 530 it would end past 600, so it ends at 589, 7 below the
  // item's bottom at 582.
  const Case cases[] = {
      {"right of the parent, level with the item", 100, 100, {240, 123, 340, 205}, false},
      {"near the right edge: left of the parent", 600, 100, {510, 123, 610, 205}, true},
      {"near the bottom: upwards from the item", 100, 530, {240, 507, 340, 589}, false},
  };
  for (const Case& c : cases) {
    opened.clear();
    Watch(menu);
    std::vector<gfx::Bitmap> shown_frames, closing_frames;
    // A submenu's shown routine gets popup false, and each submenu's frames are recorded from the
    // moment it shows.
    sub.SetShownRoutine([&](ws::Hwnd w, bool popup) {
      EXPECT_FALSE(popup);
      opened.push_back({w, popup, ws::GetWindowRect(w)});
      backend_->RecordFrames(w, true);
    });
    TimerScript script(window_);
    script.Until("the menu", [&] { return IsOpen(0); })
        .Do([&] { ClickOn(Window(0), 1); })
        .Until("the submenu", [&] { return IsOpen(1) && ws::IsWindowVisible(Window(1)); })
        .Wait(300)
        .Do([&] {
          shown_frames = backend_->RecordedFrames(Window(1));
          // The first Escape closes the submenu only; the second, after it has gone, closes the
          // parent so Popup returns.
          ws::headless::PressKey(ws::VK_ESCAPE);
        })
        .Until("closing",
               [&] {
                 // Read while the window still is: its close effect is under way.
                 if (!IsOpen(1)) return true;
                 // The recording keeps growing, so the frames read last hold the shown frames
                 // first and the closing ones after them.
                 closing_frames = backend_->RecordedFrames(Window(1));
                 return false;
               })
        .Do([&] { ws::headless::PressKey(ws::VK_ESCAPE); });
    RunWith(script, [&] { menu.Popup(window_, c.x, c.y); });
    ASSERT_EQ(opened.size(), 2u) << c.what;
    EXPECT_EQ(opened[1].rect, c.at) << c.what;
    // The submenu slides out of the parent: revealed from the edge next to it first, and it
    // closes back into it.
    ASSERT_GT(shown_frames.size(), 5u) << c.what;
    // Frame 3 is mid-slide: the edge nearer the parent is further revealed than the far one.
    auto [left, right] = EdgeAlphas(shown_frames[3]);
    if (c.to_left) {
      EXPECT_GT(right, left) << c.what << ": shown from the right edge";
    } else {
      EXPECT_GT(left, right) << c.what << ": shown from the left edge";
    }
    ASSERT_GT(closing_frames.size(), shown_frames.size() + 5) << c.what;
    // The fifth frame after those already recorded when Escape was pressed, mid-close.
    std::tie(left, right) = EdgeAlphas(closing_frames[shown_frames.size() + 4]);
    if (c.to_left) {
      EXPECT_GT(right, left) << c.what << ": the part near the parent stays longest";
    } else {
      EXPECT_GT(left, right) << c.what << ": the part near the parent stays longest";
    }
  }
}

TEST_F(MenuTest, ASubmenuIsNotShownWithoutAFocusedItemInItsParent) {
  UiPopupMenu sub;
  sub.AddItem(G("子项"));
  Watch(sub, true);  // should it show, it closes at once: the test fails, it does not hang
  UiPopupMenu menu;
  menu.AddItem(G("第一"));
  // Starts true so the test also fails if the shown routine never runs.
  bool shown_without_focus = true;
  menu.SetShownRoutine([&](ws::Hwnd w, bool) {
    sub.ShowAsSubmenu(w);  // no item of `w` has the focus
    // `opened` stays empty only if the submenu never showed.
    shown_without_focus = !opened.empty();
    ws::PostMessage(w, ws::WM_CLOSE, 0, 0);
  });
  menu.Popup(window_, 100, 100);
  EXPECT_FALSE(shown_without_focus);
}

TEST_F(MenuTest, AMenuShownOffTheUiThreadIsReportedAndNotShown) {
  UiPopupMenu menu;
  menu.AddItem(G("项目"));
  Watch(menu, true);  // a menu shown all the same closes at once
  ReportCatcher reports;
  struct Case {
    const char* what;
    ws::Hwnd owner;
  };
  const Case cases[] = {{"without an owner", 0}, {"with the owner", window_}};
  for (const Case& c : cases) {
    // OnWorker answers true once the worker has run; Popup there reports the wrong thread and
    // shows nothing.
    ASSERT_TRUE(OnWorker([&] { menu.Popup(c.owner, 100, 100); })) << c.what;
    EXPECT_TRUE(opened.empty()) << c.what;
  }
  // One report for each case, whether or not an owner was given.
  EXPECT_EQ(reports.Reports().size(), 2u);
  // On the UI thread both show.
  for (const Case& c : cases)
    menu.Popup(c.owner, 100, 100);
  EXPECT_EQ(opened.size(), 2u);
  // Shown on the UI thread, no new report is made.
  EXPECT_EQ(reports.Reports().size(), 2u);
}

TEST_F(MenuTest, TheDefaultBackgroundHasAShadowAndAnAccentStripe) {
  ws::CreateParams p;
  p.class_name = "Lw_Ui";
  p.owner = window_;
  p.rect = {0, 0, 120, 80};
  // A bare window whose Lw_Ui_Host names itself stands in for a menu window, which the painter
  // reads together with Lw_Ui_pWnd.
  const ws::Hwnd menu_window = ws::CreateWindow(p);
  ws::SetProp(menu_window, "Lw_Ui_Host", menu_window);
  gfx::Bitmap b(120, 80);
  gfx::Graphics g(b);
  auto paint = [&](uintptr_t accent) {
    ws::SetProp(menu_window, "Lw_Ui_pWnd", accent);
    g.Clear(0xFF000000);  // the painter clears first
    UiPopupMenu::PaintDefaultBackground(menu_window, g, 120, 80);
  };
  paint(0xFFE01010);  // red, alpha dropped
  // The corner and x 1 lie outside the shadow's rings and stay fully transparent.
  EXPECT_EQ(gfx::AlphaOf(b.GetPixel(0, 0)), 0);
  EXPECT_EQ(gfx::AlphaOf(b.GetPixel(1, 40)), 0);
  // The white face at alpha 234; the shadow's rings fade outwards from its edge.
  gfx::Argb face = b.GetPixel(80, 40);
  EXPECT_NEAR(gfx::AlphaOf(face), 234, 2);
  EXPECT_GT(gfx::RedOf(face), 250);
  EXPECT_GT(gfx::BlueOf(face), 250);
  // Alphas from x 6 outwards to x 2: the face's edge and then the shadow's rings.
  std::vector<int> rings;
  for (int x = 6; x >= 2; --x)
    rings.push_back(gfx::AlphaOf(b.GetPixel(x, 40)));
  EXPECT_GT(rings[0], rings[1]) << "the face's edge over the second ring";
  EXPECT_GT(rings[1], rings[2]);
  EXPECT_GT(rings[2], rings[3]);
  EXPECT_GT(rings[3], rings[4]);
  // At x 2 the shadow has faded out completely.
  EXPECT_EQ(rings[4], 0);
  // The stripe (8, 8, 24, 64) takes the accent.
  gfx::Argb stripe = b.GetPixel(20, 40);
  EXPECT_GT(gfx::RedOf(stripe), gfx::GreenOf(stripe) + 40);
  EXPECT_GT(gfx::RedOf(stripe), gfx::BlueOf(stripe) + 40);
  // Without an accent of its own: the owner's theme colour, a dark blue.
  paint(0);
  stripe = b.GetPixel(20, 40);
  EXPECT_GT(gfx::BlueOf(stripe), gfx::RedOf(stripe) + 40);
  ws::DestroyWindow(menu_window);
}

TEST_F(MenuTest, ABackgroundRoutinePaintsInPlaceOfTheDefault) {
  UiPopupMenu menu;
  menu.AddItem(G("项目"));
  int calls = 0;
  menu.SetBackgroundRoutine([&](ws::Hwnd, gfx::Graphics& g, int w, int h) {
    ++calls;
    g.Clear(0xFF00FF00);
    // 100 from the minimum width; 38 = 16 + 22 for the one item.
    EXPECT_EQ(w, 100);
    EXPECT_EQ(h, 38);
  });
  menu.SetMinWidth(100);
  gfx::Bitmap shown;
  TimerScript script(window_);
  // This shown routine only records the window; the script closes it after a frame has been
  // presented.
  menu.SetShownRoutine([&](ws::Hwnd w, bool) { opened.push_back({w, true, {}}); });
  script.Until("shown", [&] { return IsOpen(0) && backend_->PresentCount(Window(0)) > 0; }).Do([&] {
    shown = backend_->PresentedFrame(Window(0));
    ws::PostMessage(Window(0), ws::WM_CLOSE, 0, 0);
  });
  RunWith(script, [&] { menu.Popup(window_, 10, 10); });
  EXPECT_GE(calls, 1);
  ASSERT_FALSE(shown.IsNull());
  // The corner, which the default background leaves transparent, holds the routine's green in the
  // presented frame.
  EXPECT_EQ(shown.GetPixel(2, 2) & 0x00FFFFFF, 0x00FF00u);
}

TEST_F(MenuTest, TheEditBoxesMenuHoldsItsFiveEntriesAfterStartUp) {
  UiPopupMenu& menu = EditContextMenu();
  ASSERT_EQ(menu.ItemCount(), 5);
  struct Entry {
    const char* text;
    int type;
    int command;
  };
  // Each command number is the character code of its key: 88 'X', 67 'C', 86 'V' and 65 'A', the
  // edit_menu constants checked below.
  const Entry entries[] = {{"剪切(&T)", menu_item::kCommand, 88},
                           {"复制(&C)", menu_item::kCommand, 67},
                           {"粘贴(&P)", menu_item::kCommand, 86},
                           {"", menu_item::kSeparator, 0},
                           {"全部选择(&A)", menu_item::kCommand, 65}};
  for (int i = 1; i <= 5; ++i) {
    const Entry& e = entries[i - 1];
    MenuItemRecord item = *menu.Item(i);
    EXPECT_EQ(menu.ItemText(i), G(e.text)) << i;
    EXPECT_EQ(item.type, e.type) << i;
    // None of the five starts disabled, checked or hidden.
    EXPECT_EQ(item.state, 0) << i;
    if (e.type == menu_item::kCommand) {
      EXPECT_TRUE(item.command_flag) << i;
      EXPECT_EQ(item.action.command, e.command) << i;
    }
  }
  EXPECT_EQ(edit_menu::kCut, 'X');
  EXPECT_EQ(edit_menu::kCopy, 'C');
  EXPECT_EQ(edit_menu::kPaste, 'V');
  EXPECT_EQ(edit_menu::kSelectAll, 'A');
  // A second start-up adds nothing.
  StartToolkit();
  // Starting the toolkit again does not add the five entries a second time.
  EXPECT_EQ(menu.ItemCount(), 5);
}

}  // namespace
}  // namespace lw::test

// Keys pressed in an open menu, as a user meets them in the edit box's menu: a letter or a
// digit is an access key, any other key is not, whatever its key code.
#include "tests/ui/controls/menu_fixture.h"
#include "ui/menus/edit_context_menu.h"
#include "ui/text/ui_edit.h"

namespace lw::test {
namespace {

// Key codes of keys that are no letters, yet share their codes with the capitals' or the
// small letters' character codes.
constexpr int kNumpad1 = 0x61;  // 'a'
constexpr int kNumpad0 = 0x60;  // '`'
constexpr int kF1 = ws::VK_F1;  // 'p'
constexpr int kF5 = 0x74;       // 't'

class MenuKeysTest : public MenuTest {
 protected:
  static constexpr int kLeft = 150, kTop = 100;

  void SetUp() override {
    MenuTest::SetUp();
    edit_ = std::make_unique<Control<UiEdit>>();
    EditOptions o;
    o.multi_line = 1;
    ASSERT_NE(edit_->Create(window_, kLeft, kTop, 130, 108, o), 0u);
    Watch(EditContextMenu());
  }
  void TearDown() override {
    // The menu is the process's: showing it for the box set its entries' states, which the
    // next test of the same process (all of them, under Wine) must not find.
    UiPopupMenu& menu = EditContextMenu();
    menu.SetShownRoutine(nullptr);
    for (int i = 1; i <= menu.ItemCount(); ++i)
      menu.ItemState(i, 0);
    edit_.reset();
    MenuTest::TearDown();
  }

  // "abc def" with "def" selected, and "x" on the clipboard: every entry of the menu would
  // change what the box shows.
  void Prepare() {
    edit_->Text("abc def", 1);
    host_->FocusControl(edit_->Handle(), false);
    Pump();
    for (int i = 0; i < 3; ++i) {
      ws::headless::KeyDown(ws::VK_SHIFT);
      ws::headless::PressKey(ws::VK_LEFT);
      ws::headless::KeyUp(ws::VK_SHIFT);
      Pump();
    }
    ws::SetClipboardText("x");
    ASSERT_EQ(edit_->SelectedText(), "def");
  }
  // A right click in the box opens its menu; `key` is pressed in it. Answers whether the menu
  // was still open 100 ms later (it is then closed with Esc).
  bool PressInMenu(int key) {
    opened.clear();
    bool still_open = false;
    TimerScript script(window_);
    script.Until("the menu", [&] { return IsOpen(0); })
        .Do([&] { ws::headless::PressKey(key); })
        .Wait(100)
        .Do([&] {
          still_open = IsOpen(0);
          if (still_open) ws::headless::PressKey(ws::VK_ESCAPE);
        });
    RunWith(script, [&] {
      ws::headless::ClickIn(window_, kLeft + 30, kTop + 10, 3);
      Pump();
    });
    backend_->AdvanceTime(1000);  // past a double click
    return still_open;
  }

  std::unique_ptr<Control<UiEdit>> edit_;
};

TEST_F(MenuKeysTest, AKeyThatIsNoLetterOrDigitRunsNoEntry) {
  struct Case {
    const char* what;
    int key;
  };
  const Case cases[] = {
      {"F1, the code of 'p' (paste)", kF1},
      {"F5, the code of 't' (cut)", kF5},
      {"numpad 1, the code of 'a' (select all)", kNumpad1},
      {"numpad 0", kNumpad0},
      {"F12", ws::VK_F12},
  };
  for (const Case& c : cases) {
    Prepare();
    EXPECT_TRUE(PressInMenu(c.key)) << c.what;
    EXPECT_EQ(edit_->Text(), "abc def") << c.what;
    EXPECT_EQ(edit_->SelectedText(), "def") << c.what;
    EXPECT_EQ(ws::GetClipboardText(), "x") << c.what;
  }
}

TEST_F(MenuKeysTest, TheLetterOfAnEntryRunsIt) {
  Prepare();
  EXPECT_FALSE(PressInMenu('T'));  // "剪切(&T)"
  EXPECT_EQ(edit_->Text(), "abc ");
  EXPECT_EQ(ws::GetClipboardText(), "def");
  Prepare();
  EXPECT_FALSE(PressInMenu('A'));  // "全部选择(&A)"
  EXPECT_EQ(edit_->SelectedText(), "abc def");
}

TEST_F(MenuKeysTest, ADigitIsAnAccessKey) {
  UiPopupMenu menu;
  int runs = 0;
  menu.AddItem(G("第&2项"), {}, 0, menu_item::kCommand, false, [&] { ++runs; });
  Watch(menu);
  TimerScript script(window_);
  script.Until("the menu", [&] { return IsOpen(0); }).Do([] { ws::headless::PressKey('2'); });
  RunWith(script, [&] { menu.Popup(window_, 100, 100); });
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(IsOpen(0));
}

}  // namespace
}  // namespace lw::test

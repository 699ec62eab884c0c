// The edit box on a real X server, as a user meets it: keys typed through XTest, Chinese
// through a real input method (pinyin), text pasted from another program (xclip), small and
// several megabytes, and the context menu opened with the right button.
// clang-format off
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/codepage.h"
#include "tests/support/test_support.h"
#include "tests/ui/core/x11_fixture.h"
#include "tests/ui/core/x11_pinyin.h"
#include "ui/menus/edit_context_menu.h"
#include "ui/menus/ui_menu_item.h"
#include "ui/menus/ui_popup_menu.h"
#include "ui/assembly/start_toolkit.h"
#include "ui/core/toolkit.h"
#include "ui/core/ui_host.h"
#include "ui/text/ui_edit.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>
// clang-format on

namespace lw::ws {
namespace {

constexpr int kLeft = 100, kTop = 100;
constexpr RectI kEditBox{20, 30, 20 + 240, 30 + 140};

class X11EditTest : public X11Fixture {
 protected:
  void SetUp() override {
    if (with_pinyin_) {
      if (std::string missing = test::Pinyin::Missing(); !missing.empty()) {
        LW_SKIP_OR_FAIL(missing + " is missing");
      }
    }
    StartServer();
    if (HasFatalFailure() || IsSkipped()) return;
    if (with_pinyin_) {
      std::string why;
      ASSERT_TRUE(pinyin_.Start(probe_, why)) << why;
    }
    StartBackend();
    StartToolkit();
    RegisterToolkitClass("Lw_Host");
    CreateParams p;
    p.class_name = "Lw_Host";
    p.title = Utf8ToGbk("编辑框");
    p.style = WS_POPUP;
    p.rect = {kLeft, kTop, kLeft + 300, kTop + 200};
    window_ = CreateWindow(p);
    host_ = std::make_unique<UiHost>();
    AttachParams a;
    a.window = window_;
    a.frame_flags = 0;
    a.corner_style = 1;
    ASSERT_TRUE(host_->Attach(a));
    ShowWindow(window_, SW_SHOW);
    EditOptions o;
    o.multi_line = 1;
    o.scroll_mode = 2;
    ASSERT_NE(
        edit_.Create(window_, kEditBox.left, kEditBox.top, kEditBox.width(), kEditBox.height(), o),
        0u);
    host_->FocusControl(edit_.Handle(), false);
    // Shown and holding the X server's keyboard focus, which typed keys need.
    const Window x = FindXWindow("编辑框");
    ASSERT_TRUE(PumpUntil([&] {
      Window focus;
      int revert;
      XGetInputFocus(probe_, &focus, &revert);
      return focus == x;
    }));
    Pump(100);
  }

  void TearDown() override {
    edit_.Destroy();
    host_.reset();
    if (IsWindow(window_)) DestroyWindow(window_);
    X11Fixture::TearDown();
    if (with_pinyin_ && !pinyin_.Stop()) ADD_FAILURE() << "the input method did not stop";
  }

  // A key with Ctrl held, at a person's pace: the backend's key state is the latest the
  // server sent, not the one of the key message being handled.
  void Ctrl(unsigned long keysym) {
    FakeKey(XK_Control_L, true);
    Pump(50);
    TypeKey(keysym);
    Pump(50);
    FakeKey(XK_Control_L, false);
  }

  bool with_pinyin_ = false;
  test::Pinyin pinyin_;
  Hwnd window_ = 0;
  std::unique_ptr<UiHost> host_;
  Control<UiEdit> edit_;
};

TEST_F(X11EditTest, KeysTypedReachTheTextWithTheirLineBreaks) {
  for (unsigned long k : {XK_a, XK_b, XK_c, XK_Return, XK_1, XK_2, XK_BackSpace, XK_3})
    TypeKey(k);
  ASSERT_TRUE(PumpUntil([&] { return edit_.Text() == "abc\r\n13"; })) << edit_.Text();
  EXPECT_EQ(edit_.LineCount(), 2);
  EXPECT_EQ(edit_.CurrentSelection(), (UiEdit::Selection{2, 2, 2, 2}));
}

// 10^5 seed lines: several megabytes, more than one request can carry.
std::string SeedLines(int count, const char* eol) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    text += "连衣裙女夏季 " + std::to_string(i);
    if (i + 1 < count) text += eol;
  }
  return text;
}

TEST_F(X11EditTest, TextCopiedInAnotherProgramPastesWithCrLf) {
  CopyElsewhere("连衣裙\n女装 2\n");
  Ctrl(XK_v);
  const std::string expected = Utf8ToGbk("连衣裙\r\n女装 2\r\n");
  ASSERT_TRUE(PumpUntil([&] { return edit_.Text() == expected; })) << edit_.Text();
  EXPECT_EQ(edit_.CurrentSelection(), (UiEdit::Selection{3, 0, 3, 0}));
}

TEST_F(X11EditTest, AHundredThousandLinesPasteWhole) {
  const std::string utf8 = SeedLines(100000, "\n");
  ASSERT_GT(utf8.size(), 1'000'000u);
  CopyElsewhere(utf8);
  Ctrl(XK_v);
  ASSERT_TRUE(PumpUntil([&] { return edit_.LineCount() == 100000; }, 60000)) << edit_.LineCount();
  const std::string text = edit_.Text();
  const std::string expected = Utf8ToGbk(SeedLines(100000, "\r\n"));
  EXPECT_EQ(text.size(), expected.size());
  EXPECT_TRUE(text == expected);
  // The caret after the last character, shown in view.
  EXPECT_EQ(edit_.CurrentSelection().caret_line, 100000);
  EXPECT_LT(edit_.VerticalOffset(), -edit_.LineHeight() * 99000);
}

TEST_F(X11EditTest, TextCopiedFromTheBoxPastesInAnotherProgram) {
  edit_.Text(Utf8ToGbk("雪纺\r\nchiffon"));
  Ctrl(XK_a);
  Ctrl(XK_c);
  Pump(200);
  EXPECT_EQ(PasteElsewhere(), "雪纺\nchiffon");
}

TEST_F(X11EditTest, TheRightButtonOpensTheMenuAndSelectAllSelectsTheWholeText) {
  edit_.Text("abc\r\ndef");
  UiPopupMenu& menu = EditContextMenu();
  Hwnd opened = 0;
  std::string label;
  menu.SetShownRoutine([&](Hwnd w, bool) {
    opened = w;
    // The last row: "select all". Clicked where it is on the screen.
    UiHost* host = UiHost::FromWindow(w);
    UiMenuItem* item = nullptr;
    for (ControlHandle h = host ? host->FirstControl() : 0; h;
         h = UiControl::FromHandle(h)->NextSibling()) {
      item = dynamic_cast<UiMenuItem*>(UiControl::FromHandle(h));
    }
    if (!item) {
      PostMessage(w, WM_CLOSE, 0, 0);
      return;
    }
    label = menu.ItemText(edit_menu::kSelectAllEntry);
    const RectI at = GetWindowRect(w);
    const RectF r = item->CurrentRect();
    FakeClick(at.left + int(r.left + r.width / 2), at.top + int(r.top + r.height / 2));
  });
  // The right button over the box: the menu runs its own loop until it closes.
  FakeClick(kLeft + kEditBox.left + 30, kTop + kEditBox.top + 10, 3);
  const bool closed = PumpUntil([&] { return opened && !IsWindow(opened); }, 10000);
  menu.SetShownRoutine(nullptr);
  ASSERT_NE(opened, 0u) << "no menu opened";
  EXPECT_TRUE(closed);
  EXPECT_EQ(label, Utf8ToGbk("全部选择(&A)"));
  Pump(100);
  EXPECT_EQ(edit_.SelectedText(), "abc\r\ndef");
}

class X11EditPinyinTest : public X11EditTest {
 protected:
  X11EditPinyinTest() { with_pinyin_ = true; }
};

TEST_F(X11EditPinyinTest, PinyinTypedAsAUserDoesPutsChineseInTheText) {
  Pump(300);  // the input method learns of the focus
  ASSERT_TRUE(pinyin_.SwitchOn([this](int ms) { Pump(static_cast<uint64_t>(ms)); }))
      << "pinyin could not be switched on";
  for (unsigned long k : {XK_n, XK_i, XK_h, XK_a, XK_o})
    TypeKey(k);
  Pump(300);
  EXPECT_EQ(edit_.Text(), "");  // the letters went to the input method
  TypeKey(XK_space);
  const std::string expected = Utf8ToGbk("你好");
  ASSERT_TRUE(PumpUntil([&] { return edit_.Text() == expected; })) << edit_.Text();
  EXPECT_EQ(edit_.CurrentSelection(), (UiEdit::Selection{1, 2, 1, 2}));
}

}  // namespace
}  // namespace lw::ws

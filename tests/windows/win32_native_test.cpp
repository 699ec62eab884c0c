// The Win32 window system's native side on user32 and imm32, on a real desktop (under Wine, an
// X server's): layered windows whose pixels show on the screen with their alpha, the wait and
// its wake-up, native input turned into reports, the input method, the clipboard, top-most and
// tool windows, placement and close requests, and the system's values.
#include <windows.h>
// After windows.h:
#include <gtest/gtest.h>
#include <imm.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/test_support.h"
#include "ui/core/window/win32_native.h"
#include "ui/core/window/win32_system.h"

namespace lw::ws::win32 {
namespace {

using namespace std::chrono_literals;

struct Recorder : NativeEvents {
  std::vector<std::string> seen;
  std::vector<RectI> placed;
  std::string text;
  void PointerMotion(WindowId over, int x, int y) override {
    last_motion = {static_cast<int>(over), x, y};
  }
  void PointerButton(WindowId over, int button, bool down, int x, int y) override {
    seen.push_back("button " + std::to_string(over) + " " + std::to_string(button) +
                   (down ? " down " : " up ") + std::to_string(x) + "," + std::to_string(y));
  }
  void PointerWheel(WindowId, int delta, int, int) override {
    seen.push_back("wheel " + std::to_string(delta));
  }
  void PointerLeft(WindowId id) override { seen.push_back("left " + std::to_string(id)); }
  void Key(int vk, bool down) override {
    seen.push_back("key " + std::to_string(vk) + (down ? " down" : " up"));
  }
  void Text(const std::string& utf8) override { text += utf8; }
  void Activated(WindowId id) override { seen.push_back("activate " + std::to_string(id)); }
  void SyncKeys(bool, bool, bool, bool, bool) override {}
  void Placed(WindowId, const RectI& rect) override { placed.push_back(rect); }
  void CloseRequest(WindowId id) override { seen.push_back("close " + std::to_string(id)); }
  void StateChanged(WindowId, bool, bool) override {}
  void ModalTick() override {}
  void ScaleChanged(WindowId id, double scale, const RectI& suggested) override {
    seen.push_back("scale " + std::to_string(id) + " " + std::to_string(scale));
    placed.push_back(suggested);
  }

  bool Saw(const std::string& what) const {
    for (const std::string& s : seen)
      if (s == what) return true;
    return false;
  }
  struct {
    int over = 0, x = 0, y = 0;
  } last_motion;
};

// A colour of the screen at (x, y), 0x00RRGGBB, as the desktop shows it.
uint32_t ScreenColour(int x, int y) {
  HDC screen = GetDC(nullptr);
  const COLORREF c = GetPixel(screen, x, y);
  ReleaseDC(nullptr, screen);
  return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
}

class Win32NativeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    native_ = NativeWindows::Open(&events_, &error);
    ASSERT_NE(native_, nullptr) << error;
  }
  void TearDown() override { native_.reset(); }

  // A shown window at `rect`, filled with `fill` (premultiplied), whose top-left `cut` × `cut`
  // pixels are fully transparent.
  HWND Make(WindowId id, RectI rect, uint32_t fill, int cut = 0, NativeLook look = {}) {
    EXPECT_TRUE(native_->Create(id, rect, look, 0, "测试"));
    uint32_t* pixels = native_->Pixels(id, rect.width(), rect.height());
    EXPECT_NE(pixels, nullptr);
    for (int y = 0; y < rect.height(); ++y)
      for (int x = 0; x < rect.width(); ++x)
        pixels[y * rect.width() + x] = x < cut && y < cut ? 0 : fill;
    native_->Update(id, {0, 0, rect.width(), rect.height()}, 255);
    native_->Show(id, true, true);
    Serve(300ms);
    return reinterpret_cast<HWND>(native_->NativeHandle(id));
  }
  // Serves native messages for a while.
  void Serve(std::chrono::milliseconds span) {
    const auto end = std::chrono::steady_clock::now() + span;
    while (std::chrono::steady_clock::now() < end)
      native_->Wait(10);
  }
  template <class Condition>
  bool ServeUntil(Condition condition) {
    const auto end = std::chrono::steady_clock::now() + 10s;
    while (!condition()) {
      if (std::chrono::steady_clock::now() > end) return false;
      native_->Wait(10);
    }
    return true;
  }

  Recorder events_;
  std::unique_ptr<NativeWindows> native_;
};

TEST_F(Win32NativeTest, AMoveToAMonitorOfAnotherScaleIsReportedWithTheSuggestedPlace) {
  // Wine gives every monitor one scale and never sends WM_DPICHANGED: the message is sent
  // here as Windows sends it when a window crosses to a monitor of 150 %.
  const HWND hwnd = Make(4, {40, 40, 140, 120}, 0xFF808080u);
  RECT suggested{60, 50, 210, 170};
  SendMessageW(hwnd, 0x02E0, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
  ASSERT_TRUE(ServeUntil([&] { return events_.Saw("scale 4 " + std::to_string(1.5)); }));
  EXPECT_EQ(events_.placed.back(), (RectI{60, 50, 210, 170}));
  // The scale of the monitor a rectangle is on: the system's under Wine, 1 or more.
  EXPECT_GE(native_->ScaleAt({40, 40, 140, 120}), 1.0);
}

TEST_F(Win32NativeTest, AWakeFromAnotherThreadEndsTheWaitAtOnce) {
  Make(1, {40, 40, 100, 100}, 0xFF808080u);
  std::thread waker([this] {
    std::this_thread::sleep_for(100ms);
    native_->Wake();
  });
  const auto start = std::chrono::steady_clock::now();
  native_->Wait(30'000);  // nothing else comes: only the wake ends it
  const auto waited = std::chrono::steady_clock::now() - start;
  waker.join();
  EXPECT_LT(waited, 10s);
}

TEST_F(Win32NativeTest, ALayeredWindowShowsItsPixelsAndIsCutWhereTheyAreTransparent) {
  const uint32_t desktop = ScreenColour(205, 205);
  Make(1, {200, 200, 264, 264}, 0xFFC03020u, /*cut=*/16);
  EXPECT_EQ(ScreenColour(240, 240), 0xC03020u);
  // The transparent corner shows what lies below: the desktop.
  EXPECT_EQ(ScreenColour(205, 205), desktop);
  EXPECT_NE(desktop, 0xC03020u);

  // A part presented again changes only there.
  uint32_t* pixels = native_->Pixels(1, 64, 64);
  for (int y = 40; y < 50; ++y)
    for (int x = 40; x < 50; ++x)
      pixels[y * 64 + x] = 0xFF2060E0u;
  native_->Update(1, {40, 40, 50, 50}, 255);
  Serve(200ms);
  EXPECT_EQ(ScreenColour(245, 245), 0x2060E0u);
  EXPECT_EQ(ScreenColour(230, 230), 0xC03020u);
}

TEST_F(Win32NativeTest, PressesKeysAndTypedTextBecomeReports) {
  HWND hwnd = Make(7, {300, 100, 400, 200}, 0xFF808080u);
  native_->Activate(7);
  Serve(300ms);
  SetCursorPos(350, 150);
  INPUT input[6] = {};
  input[0].type = INPUT_MOUSE;
  input[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  input[1].type = INPUT_MOUSE;
  input[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  input[2].type = INPUT_KEYBOARD;
  input[2].ki.wVk = 'A';
  input[3].type = INPUT_KEYBOARD;
  input[3].ki.wVk = 'A';
  input[3].ki.dwFlags = KEYEVENTF_KEYUP;
  // A character that no key makes, as a Unicode packet: 好.
  input[4].type = INPUT_KEYBOARD;
  input[4].ki.wScan = 0x597D;
  input[4].ki.dwFlags = KEYEVENTF_UNICODE;
  input[5].type = INPUT_KEYBOARD;
  input[5].ki.wScan = 0x597D;
  input[5].ki.dwFlags = KEYEVENTF_UNICODE | KEYEVENTF_KEYUP;
  ASSERT_EQ(SendInput(6, input, sizeof(INPUT)), 6u);
  ASSERT_TRUE(ServeUntil([&] { return events_.text.find("好") != std::string::npos; }))
      << events_.text;
  EXPECT_TRUE(events_.Saw("button 7 1 down 350,150"));
  EXPECT_TRUE(events_.Saw("button 7 1 up 350,150"));
  EXPECT_TRUE(events_.Saw("key 65 down"));
  EXPECT_TRUE(events_.Saw("key 65 up"));
  EXPECT_EQ(events_.text, "a好");
  EXPECT_EQ(GetForegroundWindow(), hwnd);
}

TEST_F(Win32NativeTest, AnInputMethodResultIsReportedAsText) {
  HWND hwnd = Make(3, {100, 300, 200, 360}, 0xFF808080u);
  native_->Activate(3);
  Serve(200ms);
  HIMC context = ImmGetContext(hwnd);
  ASSERT_NE(context, nullptr);
  const std::wstring result = L"\x4f60\x597d";  // 你好
  ImmSetOpenStatus(context, TRUE);
  ASSERT_TRUE(ImmSetCompositionStringW(context, SCS_SETSTR, const_cast<wchar_t*>(result.c_str()),
                                       static_cast<DWORD>(result.size() * 2), nullptr, 0));
  ASSERT_TRUE(ImmNotifyIME(context, NI_COMPOSITIONSTR, CPS_COMPLETE, 0));
  ImmReleaseContext(hwnd, context);
  ASSERT_TRUE(ServeUntil([&] { return !events_.text.empty(); }));
  Serve(100ms);
  EXPECT_EQ(events_.text, "你好");  // once: no WM_IME_CHAR after the result
}

TEST_F(Win32NativeTest, TheInputMethodIsSwitchedOffAndBackAndOpensAtTheCaret) {
  HWND hwnd = Make(3, {100, 300, 200, 360}, 0xFF808080u);
  native_->SetImePosition(3, 130, 345);
  HIMC context = ImmGetContext(hwnd);
  ASSERT_NE(context, nullptr);
  COMPOSITIONFORM form{};
  ASSERT_TRUE(ImmGetCompositionWindow(context, &form));
  ImmReleaseContext(hwnd, context);
  EXPECT_EQ(form.dwStyle, static_cast<DWORD>(CFS_POINT));
  EXPECT_EQ(form.ptCurrentPos.x, 30);  // window pixels
  EXPECT_EQ(form.ptCurrentPos.y, 45);

  native_->SetImeEnabled(3, false);
  EXPECT_EQ(ImmGetContext(hwnd), nullptr);
  native_->SetImeEnabled(3, true);
  context = ImmGetContext(hwnd);
  EXPECT_NE(context, nullptr);
  if (context) ImmReleaseContext(hwnd, context);
}

TEST_F(Win32NativeTest, TheClipboardHoldsUnicodeTextWithCrLf) {
  ASSERT_TRUE(SetClipboardUtf8("第一行\n第二行"));
  ASSERT_TRUE(OpenClipboard(nullptr));
  HANDLE data = GetClipboardData(CF_UNICODETEXT);
  ASSERT_NE(data, nullptr);
  const std::wstring raw(static_cast<const wchar_t*>(GlobalLock(data)));
  GlobalUnlock(data);
  CloseClipboard();
  EXPECT_EQ(raw, L"\x7b2c\x4e00\x884c\r\n\x7b2c\x4e8c\x884c");

  // What another program put there comes back with LF.
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  const wchar_t other[] = L"a\r\nb\x597d";
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, sizeof other);
  memcpy(GlobalLock(memory), other, sizeof other);
  GlobalUnlock(memory);
  SetClipboardData(CF_UNICODETEXT, memory);
  CloseClipboard();
  EXPECT_EQ(ClipboardUtf8(), std::optional<std::string>("a\nb好"));
}

TEST_F(Win32NativeTest, TopMostAndToolWindowsAreTheSystemsOwn) {
  NativeLook menu;
  menu.tool_window = true;
  menu.topmost = true;
  HWND hwnd = Make(5, {10, 10, 50, 50}, 0xFF808080u, 0, menu);
  const LONG ex = GetWindowLongW(hwnd, GWL_EXSTYLE);
  EXPECT_TRUE(ex & WS_EX_TOPMOST);
  EXPECT_TRUE(ex & WS_EX_TOOLWINDOW);
  EXPECT_TRUE(ex & WS_EX_LAYERED);
  menu.topmost = false;
  native_->SetLook(5, menu);
  EXPECT_FALSE(GetWindowLongW(hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST);
  // The class other programs see.
  wchar_t name[32] = {};
  GetClassNameW(hwnd, name, 32);
  EXPECT_EQ(std::wstring(name), L"Lw_Ui");
}

TEST_F(Win32NativeTest, AWindowThatOwnsAnotherIsMadeTopMostAndBack) {
  // The main window with its tooltip, a top-most tool window it owns, hidden.
  NativeLook main_look;
  main_look.system_menu = true;
  main_look.minimize_box = true;
  HWND main = Make(6, {10, 10, 60, 60}, 0xFF808080u, 0, main_look);
  NativeLook tip;
  tip.tool_window = true;
  tip.tooltip = true;
  tip.topmost = true;
  ASSERT_TRUE(native_->Create(7, {20, 20, 40, 40}, tip, 6, "tip"));
  HWND owned = reinterpret_cast<HWND>(native_->NativeHandle(7));
  ASSERT_EQ(GetWindow(owned, GW_OWNER), main);
  for (bool topmost : {true, false, true}) {
    main_look.topmost = topmost;
    native_->SetLook(6, main_look);
    EXPECT_EQ((GetWindowLongW(main, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0, topmost) << topmost;
    EXPECT_EQ(GetWindow(owned, GW_OWNER), main) << topmost;
  }
}

TEST_F(Win32NativeTest, MovesAreReportedAndCloseIsOnlyARequest) {
  HWND hwnd = Make(9, {60, 60, 160, 120}, 0xFF808080u);
  events_.placed.clear();
  native_->Move(9, {80, 90, 200, 170});
  RECT r;
  ASSERT_TRUE(GetWindowRect(hwnd, &r));
  EXPECT_EQ(r.left, 80);
  EXPECT_EQ(r.bottom, 170);
  // Reported at the next wait, not inside the call that made it.
  EXPECT_TRUE(events_.placed.empty());
  native_->Wait(0);
  // Among what that wait reports (a window manager may still be answering the window's first
  // placement then).
  EXPECT_NE(std::find(events_.placed.begin(), events_.placed.end(), RectI{80, 90, 200, 170}),
            events_.placed.end());

  PostMessageW(hwnd, WM_CLOSE, 0, 0);
  ASSERT_TRUE(ServeUntil([&] { return events_.Saw("close 9"); }));
  EXPECT_TRUE(IsWindow(hwnd));  // the toolkit decides
}

TEST_F(Win32NativeTest, TheSystemsValues) {
  EXPECT_FALSE(NonClientFontName(2).empty());
  EXPECT_EQ(SystemDoubleClickTime(), GetDoubleClickTime());
  const RectI area = NativeWorkArea();
  EXPECT_GT(area.width(), 0);
  EXPECT_LE(area.right, GetSystemMetrics(SM_CXSCREEN));
  EXPECT_EQ(SystemDisplayScale(), 1.0);  // the test prefix's 96 dots per inch
}

}  // namespace
}  // namespace lw::ws::win32

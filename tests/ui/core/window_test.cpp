// The window system's core on the headless backend.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <set>
#include <thread>

#include "base/codepage.h"
#include "ui/core/window/headless_backend.h"
#include "ui/core/window/tooltip.h"

namespace lw::ws {
namespace {

using namespace std::chrono_literals;

// One delivered message as the fixture's procedure recorded it. `ime` holds the input-method
// result only for WM_IME_COMPOSITION, because ImeResultString answers only while that message is
// being dispatched.
struct Seen {
  Message message;
  WParam wparam;
  LParam lparam;
  std::string ime;
};

// Installs the headless window system and registers class "Test", whose procedure records each
// window's messages in seen_, keyed by handle. TearDown shuts the system down, so each test starts
// with no windows and no classes.
class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    backend_ = UseHeadlessWindowSystem();
    ASSERT_NE(backend_, nullptr);
    WindowClassInfo cls;
    cls.name = "Test";
    cls.proc = [this](Hwnd h, Message m, WParam w, LParam l) -> LResult {
      // Cursor, non-client activation and size-limit queries are left out, so the recorded lists
      // hold only what the tests compare.
      if (m != WM_SETCURSOR && m != WM_NCACTIVATE && m != WM_GETMINMAXINFO) {
        seen_[h].push_back({m, w, l, m == WM_IME_COMPOSITION ? ImeResultString(h) : ""});
      }
      return DefWindowProc(h, m, w, l);
    };
    ASSERT_TRUE(RegisterClass(cls));
  }
  void TearDown() override { ShutdownWindowSystem(); }

  // Creates a visible popup, lets the creation and showing messages run, and then clears its
  // record, so a test sees only its own traffic.
  Hwnd Make(RectI rect, uint32_t ex_style = 0) {
    CreateParams p;
    p.class_name = "Test";
    p.rect = rect;
    p.style = WS_POPUP | WS_VISIBLE;
    p.ex_style = ex_style;
    Hwnd h = CreateWindow(p);
    ProcessPendingMessages();
    seen_[h].clear();
    return h;
  }
  // The messages a window received, without those of activation and focus.
  std::vector<Message> Messages(Hwnd h) {
    std::vector<Message> out;
    for (const Seen& s : seen_[h]) {
      // Activation and focus messages depend on which window is active, so they are dropped to
      // keep the expected lists independent of it.
      if (s.message != WM_ACTIVATE && s.message != WM_SETFOCUS && s.message != WM_KILLFOCUS) {
        out.push_back(s.message);
      }
    }
    return out;
  }
  // Serves this thread's messages until `done` (at most 10 s of real time): other threads
  // are waited for in real time, whatever the virtual clock does.
  static bool PumpUntil(const std::function<bool()>& done) {
    // 10000 rounds with a 1 ms sleep each give the 10 s ceiling. A false result means `done` never
    // became true.
    for (int i = 0; i < 10000; ++i) {
      ProcessPendingMessages();
      if (done()) return true;
      std::this_thread::sleep_for(1ms);
    }
    return false;
  }

  // Set in SetUp from UseHeadlessWindowSystem. It drives virtual time, work areas, scale and the
  // clipboard, and reads back presented frames.
  HeadlessBackend* backend_ = nullptr;
  std::map<Hwnd, std::vector<Seen>> seen_;
};

// A headless window system that notes the thread of every call the core makes for a window.
class ThreadNotingBackend : public HeadlessBackend {
 public:
  // Each override records its name and calling thread. Those whose effect the test reads later
  // (show, move, present, cursor) also call the headless base, while the rest only record.
  void ShowNative(Hwnd h, bool v, bool a) override {
    Note("show");
    HeadlessBackend::ShowNative(h, v, a);
  }
  void MoveNative(Hwnd h, const RectI& r) override {
    Note("move");
    HeadlessBackend::MoveNative(h, r);
  }
  void SetStyles(Hwnd, uint32_t, uint32_t) override { Note("styles"); }
  void SetTopmost(Hwnd, bool) override { Note("topmost"); }
  void SetState(Hwnd, bool, bool) override { Note("state"); }
  void SetMinSize(Hwnd, int, int) override { Note("min size"); }
  void SetRegion(Hwnd, const std::optional<gfx::Region>&) override { Note("region"); }
  void SetIcons(Hwnd, const std::vector<gfx::Bitmap>&) override { Note("icons"); }
  void Present(Hwnd h, const gfx::Bitmap& f, const RectI& r, bool l, uint8_t a) override {
    Note("present");
    HeadlessBackend::Present(h, f, r, l, a);
  }
  void Activate(Hwnd) override { Note("activate"); }
  void SetCursor(Hwnd over, int id) override {
    Note("cursor");
    HeadlessBackend::SetCursor(over, id);
  }
  void SetCapture(Hwnd) override { Note("capture"); }
  void ReleaseCapture() override { Note("release capture"); }
  void SetCaretPos(Hwnd, PointI) override { Note("caret"); }
  void SetImeEnabled(Hwnd, bool) override { Note("input method"); }

  // Returns a copy taken under the lock, because calls may be recorded from another thread while
  // the list is read.
  std::vector<std::pair<std::string, std::thread::id>> Calls() {
    std::lock_guard<std::mutex> lock(mutex_);
    return calls_;
  }

 private:
  void Note(const char* what) {
    std::lock_guard<std::mutex> lock(mutex_);
    calls_.emplace_back(what, std::this_thread::get_id());
  }
  std::mutex mutex_;
  std::vector<std::pair<std::string, std::thread::id>> calls_;
};

TEST(WindowSystem, ACallFromAnotherThreadReachesTheBackendOnTheWindowsThread) {
  // Shuts down any window system an earlier test left, so InstallBackend can take this backend.
  ShutdownWindowSystem();
  auto owned = std::make_unique<ThreadNotingBackend>();
  ThreadNotingBackend* backend = owned.get();
  ASSERT_TRUE(InstallBackend(std::move(owned)));
  WindowClassInfo cls;
  cls.name = "Noted";
  RegisterClass(cls);
  CreateParams p;
  p.class_name = "Noted";
  p.rect = {0, 0, 100, 50};
  Hwnd h = CreateWindow(p);
  std::atomic<bool> done{false};
  // The worker makes every window call, and the main thread pumps meanwhile, because those calls
  // are carried out on the window's thread.
  std::thread worker([&] {
    SetStyle(h, WS_POPUP | WS_SYSMENU);
    SetExStyle(h, WS_EX_LAYERED);
    ShowWindow(h, SW_SHOW);
    MoveWindow(h, {10, 10, 110, 60});
    gfx::Bitmap frame(100, 50);
    frame.SetPixel(5, 5, 0xFF00FF00);
    PresentFrame(h, frame);
    SetWindowRegion(h, gfx::Region(RectF{0, 0, 50, 50}));
    SetWindowIcons(h, {gfx::Bitmap(16, 16)});
    SetTopmost(h, true);
    SetForegroundWindow(h);
    SetCapture(h);
    SetCursor(32513);
    ReleaseCapture();
    CreateCaret(h, 1, 10);
    SetCaretPos(3, 4);
    ImeRestore(h, ImeDisable(h));
    done = true;
  });
  // Pumps for at most 10 s, in 1 ms steps, until the worker sets `done`.
  for (int i = 0; i < 10000 && !done; ++i) {
    ProcessPendingMessages();
    std::this_thread::sleep_for(1ms);
  }
  worker.join();
  EXPECT_EQ(GetWindowRect(h), (RectI{10, 10, 110, 60}));
  EXPECT_TRUE(IsWindowVisible(h));
  EXPECT_EQ(backend->PresentedFrame(h).GetPixel(5, 5), 0xFF00FF00u);
  EXPECT_EQ(backend->CurrentCursor(), 32513);
  std::set<std::string> seen;
  // Every recorded call must have run on this thread, the window's own, and each name listed below
  // must appear at least once.
  for (const auto& [what, thread] : backend->Calls()) {
    seen.insert(what);
    EXPECT_EQ(thread, std::this_thread::get_id()) << what << " ran on the worker";
  }
  for (const char* what :
       {"show", "move", "styles", "present", "cursor", "region", "icons", "topmost", "activate",
        "capture", "release capture", "caret", "input method"}) {
    EXPECT_TRUE(seen.count(what)) << what;
  }
  ShutdownWindowSystem();
}

TEST(WindowSystem, NothingWithoutAChosenBackend) {
  ShutdownWindowSystem();
  // With no backend installed, CreateWindow gives handle 0 even after RegisterClass has been
  // called for the name.
  EXPECT_FALSE(HasBackend());
  WindowClassInfo cls;
  cls.name = "Lone";
  RegisterClass(cls);
  CreateParams p;
  p.class_name = "Lone";
  EXPECT_EQ(CreateWindow(p), 0u);
}

TEST_F(WindowTest, SendingFromAnotherThreadRunsOnTheOwnerAndAnswers) {
  std::thread::id ran_on;
  WindowClassInfo cls;
  cls.name = "Answer";
  cls.proc = [&](Hwnd h, Message m, WParam w, LParam l) -> LResult {
    if (m == WM_USER) {
      ran_on = std::this_thread::get_id();
      // w × 2 + l gives 3 × 2 + 1 = 7 here and 20 × 2 + 2 = 42 from the worker, so the answer
      // shows both arguments arrived intact.
      return static_cast<LResult>(w * 2 + l);
    }
    return DefWindowProc(h, m, w, l);
  };
  RegisterClass(cls);
  CreateParams p;
  p.class_name = "Answer";
  Hwnd h = CreateWindow(p);
  // On its own thread: called at once.
  EXPECT_EQ(SendMessage(h, WM_USER, 3, 1), 7);
  EXPECT_EQ(ran_on, std::this_thread::get_id());

  std::atomic<LResult> answer{0};
  std::atomic<bool> done{false};
  // The worker's SendMessage waits until this thread dispatches the message, so PumpUntil must
  // serve this thread's queue or the worker never returns.
  std::thread worker([&] {
    answer = SendMessage(h, WM_USER, 20, 2);
    done = true;
  });
  bool finished = PumpUntil([&] { return done.load(); });
  worker.join();
  EXPECT_TRUE(finished);
  EXPECT_EQ(answer, 42);
  EXPECT_EQ(ran_on, std::this_thread::get_id());
}

TEST_F(WindowTest, PostedMessagesArriveInOrderFromAnyThread) {
  Hwnd h = Make({0, 0, 10, 10});
  PostMessage(h, WM_USER + 1, 0, 0);
  std::thread([h] {
    PostMessage(h, WM_USER + 2, 0, 0);
    PostMessage(h, WM_USER + 3, 0, 0);
  }).join();
  PostMessage(h, WM_USER + 4, 0, 0);
  // A handle that names no window is refused rather than queued.
  EXPECT_FALSE(PostMessage(0x999, WM_USER, 0, 0));
  ProcessPendingMessages();
  // Posts keep their order across threads: 1 from here, then 2 and 3 from the worker, then 4 from
  // here again.
  EXPECT_EQ(Messages(h),
            (std::vector<Message>{WM_USER + 1, WM_USER + 2, WM_USER + 3, WM_USER + 4}));
}

TEST_F(WindowTest, ALoopInsideAHandlerServesTheThread) {
  Hwnd outer = Make({0, 0, 10, 10});
  Hwnd inner = Make({20, 20, 30, 30});
  std::vector<std::string> order;
  SetWindowProc(outer, [&](Hwnd h, Message m, WParam w, LParam l) -> LResult {
    if (m == WM_USER) {
      order.push_back("outer begins");
      PostMessage(inner, WM_USER + 1, 0, 0);
      PostMessage(inner, WM_CLOSE, 0, 0);  // ends the nested loop, as a menu's does
      Msg msg;
      // Testing IsWindow first ends the nested loop as soon as WM_CLOSE has destroyed inner.
      while (IsWindow(inner) && GetMessage(msg))
        DispatchMessage(msg);
      order.push_back("outer ends");
      return 0;
    }
    return DefWindowProc(h, m, w, l);
  });
  SetWindowProc(inner, [&](Hwnd h, Message m, WParam w, LParam l) -> LResult {
    if (m == WM_USER + 1) order.push_back("inner");
    return DefWindowProc(h, m, w, l);
  });
  PostMessage(outer, WM_USER, 0, 0);
  // A second message for outer that waits behind WM_USER; it goes to DefWindowProc and leaves
  // `order` alone.
  PostMessage(outer, WM_USER + 5, 0, 0);
  ProcessPendingMessages();
  EXPECT_EQ(order, (std::vector<std::string>{"outer begins", "inner", "outer ends"}));
  EXPECT_FALSE(IsWindow(inner));
}

TEST_F(WindowTest, AQuitTakenByANestedLoopEndsTheLoopAroundItToo) {
  Hwnd h = Make({0, 0, 10, 10});
  bool nested_ended = false;
  SetWindowProc(h, [&](Hwnd w, Message m, WParam wp, LParam l) -> LResult {
    if (m == WM_USER) {
      // The nested loop takes this quit and ends. The outer loop must then also see a quit,
      // carrying code 3, rather than the timer.
      PostQuitMessage(3);
      Msg msg;
      while (GetMessage(msg))
        DispatchMessage(msg);
      nested_ended = true;
      return 0;
    }
    return DefWindowProc(w, m, wp, l);
  });
  // The timer comes only after the queue has been idle: the outer loop sees it when the quit
  // did not reach it.
  SetTimer(h, 99, 1000);
  PostMessage(h, WM_USER, 0, 0);
  Msg msg;
  bool timer_came = false;
  // Breaking on WM_TIMER marks failure: the outer loop should leave on the quit with the quit's
  // code.
  while (GetMessage(msg)) {
    if (msg.message == WM_TIMER) {
      timer_came = true;
      break;
    }
    DispatchMessage(msg);
  }
  EXPECT_TRUE(nested_ended);
  EXPECT_FALSE(timer_came);
  EXPECT_EQ(msg.message, WM_QUIT);
  EXPECT_EQ(msg.wparam, 3u);
  // The outermost loop took it for good.
  EXPECT_FALSE(PeekMessage(msg, false) && msg.message == WM_QUIT);
}

TEST_F(WindowTest, AWaitServingMessagesEndsWhenAQuitIsPostedAndLeavesItForTheLoop) {
  Hwnd h = Make({0, 0, 10, 10});
  int served = 0;
  SetWindowProc(h, [&](Hwnd w, Message m, WParam wp, LParam l) -> LResult {
    if (m == WM_USER) ++served;
    return DefWindowProc(w, m, wp, l);
  });
  PostMessage(h, WM_USER, 0, 0);
  // The quit comes after the WM_USER, so the wait serves exactly that one message and then stops.
  PostQuitMessage(4);
  const uint64_t start = GetTickCount();
  // As an animation waits: the messages before the quit are served, then the wait ends.
  EXPECT_FALSE(ProcessMessagesUntil(start + 60000, [] { return false; }));
  EXPECT_EQ(served, 1);
  EXPECT_LT(GetTickCount(), start + 60000);
  Msg msg;
  // The quit is still queued, so GetMessage returns false and carries its code, 4.
  EXPECT_FALSE(GetMessage(msg));
  EXPECT_EQ(msg.wparam, 4u);
}

TEST_F(WindowTest, TheIconsAnsweredAreTheCallersOwn) {
  Hwnd h = Make({0, 0, 10, 10});
  gfx::Bitmap icon(16, 16);
  icon.SetPixel(3, 3, 0xFF102030);
  SetWindowIcons(h, {icon});
  const std::vector<gfx::Bitmap>& icons = GetWindowIcons(h);
  DestroyWindow(h);  // the window's own list goes with it
  // The list fetched before destruction still holds the icon. Asking again after destruction gives
  // an empty list.
  ASSERT_EQ(icons.size(), 1u);
  EXPECT_EQ(icons[0].GetPixel(3, 3), 0xFF102030u);
  EXPECT_TRUE(GetWindowIcons(h).empty());
}

TEST_F(WindowTest, TimersFireByIdAndStopWhenKilled) {
  Hwnd h = Make({0, 0, 10, 10});
  int routine_ticks = 0;
  // Timer 7 fires every 50 ms and posts WM_TIMER to the window. Timer 8 fires every 120 ms and
  // calls its routine instead.
  SetTimer(h, 7, 50);
  SetTimer(h, 8, 120, [&](Hwnd, Message, uintptr_t id, uint32_t) {
    EXPECT_EQ(id, 8u);
    ++routine_ticks;
  });
  for (int i = 0; i < 24; ++i) {  // 240 ms in 10 ms steps
    backend_->AdvanceTime(10);
    ProcessPendingMessages();
  }
  int sevens = 0;
  for (const Seen& s : seen_[h]) {
    if (s.message == WM_TIMER) {
      EXPECT_EQ(s.wparam, 7u);  // a timer with a routine does not reach the window
      ++sevens;
    }
  }
  // Over 240 ms, timer 7 ticks at 50, 100, 150 and 200 for four ticks, and timer 8 ticks at 120
  // and 240 for two.
  EXPECT_EQ(sevens, 4);
  EXPECT_EQ(routine_ticks, 2);
  EXPECT_TRUE(KillTimer(h, 7));
  // A second kill of the same id finds nothing to remove.
  EXPECT_FALSE(KillTimer(h, 7));
  seen_[h].clear();
  // Timer 8 still runs but reaches only its routine, and timer 7 is gone, so the window hears
  // nothing at all.
  backend_->AdvanceTime(500);
  ProcessPendingMessages();
  EXPECT_TRUE(Messages(h).empty());
}

TEST_F(WindowTest, WaitingForADeadlineRunsTheTimersOnTheWay) {
  Hwnd h = Make({0, 0, 10, 10});
  int ticks = 0;
  SetTimer(h, 1, 20, [&](Hwnd, Message, uintptr_t, uint32_t) { ++ticks; });
  uint64_t start = GetTickCount();
  // By the 100 ms deadline, the 20 ms timer has fired at 20, 40, 60, 80 and 100, which is five
  // ticks.
  EXPECT_FALSE(ProcessMessagesUntil(start + 100));
  EXPECT_GE(GetTickCount(), start + 100);
  EXPECT_EQ(ticks, 5);
}

TEST_F(WindowTest, CaptureKeepsThePointer) {
  Hwnd a = Make({0, 0, 100, 100});
  Hwnd b = Make({200, 0, 300, 100});
  // The press lands in a, and then a takes the capture, so the move and release over b both go to
  // a.
  headless::MouseDown(50, 50);
  SetCapture(a);
  headless::MoveMouse(250, 20);  // over b, but a holds the capture
  headless::MouseUp(250, 20);
  ProcessPendingMessages();
  EXPECT_TRUE(Messages(b).empty());
  ASSERT_GE(seen_[a].size(), 3u);
  // The second-to-last of a's messages, the last being the button release.
  const Seen& move = seen_[a][seen_[a].size() - 2];
  EXPECT_EQ(move.message, WM_MOUSEMOVE);
  EXPECT_EQ(XOf(move.lparam), 250);  // relative to a, outside it
  EXPECT_EQ(YOf(move.lparam), 20);
  EXPECT_EQ(GetCapture(), a);
  ReleaseCapture();
  headless::MoveMouse(251, 20);
  ProcessPendingMessages();
  // Once the capture is released the pointer reaches b again. Screen x 251 is 51 in b, which
  // starts at 200.
  EXPECT_EQ(Messages(b), std::vector<Message>{WM_MOUSEMOVE});
  auto move_b = std::find_if(seen_[b].begin(), seen_[b].end(),
                             [](const Seen& s) { return s.message == WM_MOUSEMOVE; });
  ASSERT_NE(move_b, seen_[b].end());
  EXPECT_EQ(XOf(move_b->lparam), 51);
}

TEST_F(WindowTest, DoubleClicksAndMouseLeave) {
  Hwnd a = Make({0, 0, 100, 100});
  Hwnd b = Make({100, 0, 200, 100});
  // The second press of a double click arrives as WM_LBUTTONDBLCLK in place of WM_LBUTTONDOWN,
  // with a move before each press.
  headless::DoubleClick(10, 10);
  ProcessPendingMessages();
  EXPECT_EQ(Messages(a), (std::vector<Message>{WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP,
                                               WM_MOUSEMOVE, WM_LBUTTONDBLCLK, WM_LBUTTONUP}));
  seen_[a].clear();
  headless::Click(10, 10);
  backend_->AdvanceTime(DoubleClickTime() + 1);  // too slow for a double click
  headless::Click(10, 10);
  ProcessPendingMessages();
  EXPECT_EQ(Messages(a), (std::vector<Message>{WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP,
                                               WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP}));
  seen_[a].clear();
  // After TrackMouseLeave, a move from a into b gives a one WM_MOUSELEAVE and gives b its move.
  TrackMouseLeave(a);
  headless::MoveMouse(150, 10);
  ProcessPendingMessages();
  EXPECT_EQ(Messages(a), std::vector<Message>{WM_MOUSELEAVE});
  EXPECT_EQ(Messages(b), std::vector<Message>{WM_MOUSEMOVE});
}

TEST_F(WindowTest, TextArrivesAsCharactersAndInputMethodResults) {
  Hwnd h = Make({0, 0, 10, 10});
  SetFocus(h);
  seen_[h].clear();
  // 'a' and 'b' arrive as WM_CHAR. The two CJK characters come as one WM_IME_COMPOSITION with
  // GCS_RESULTSTR and GBK text. The tab adds no recorded message.
  headless::Type("a长尾b\t");
  ProcessPendingMessages();
  ASSERT_EQ(seen_[h].size(), 3u);
  EXPECT_EQ(seen_[h][0].message, WM_CHAR);
  EXPECT_EQ(seen_[h][0].wparam, WParam{'a'});
  EXPECT_EQ(seen_[h][1].message, WM_IME_COMPOSITION);
  EXPECT_EQ(seen_[h][1].lparam, GCS_RESULTSTR);
  EXPECT_EQ(seen_[h][1].ime, Utf8ToGbk("长尾"));
  EXPECT_EQ(seen_[h][2].wparam, WParam{'b'});
  EXPECT_EQ(ImeResultString(h), "");  // only while it is dispatched
  seen_[h].clear();
  // ImeDisable returns a token that ImeRestore takes to put the earlier state back. While input is
  // disabled, typed CJK text reaches the window as nothing.
  uintptr_t token = ImeDisable(h);
  headless::Type("中");
  ProcessPendingMessages();
  EXPECT_TRUE(seen_[h].empty());
  ImeRestore(h, token);
  EXPECT_TRUE(ImeEnabled(h));
}

TEST_F(WindowTest, KeysAndAltMakeSystemMessages) {
  Hwnd h = Make({0, 0, 10, 10});
  SetFocus(h);
  seen_[h].clear();
  headless::PressKey('A');
  // While Alt is held, key messages become system ones: 'S' down is WM_SYSKEYDOWN and the typed
  // 's' is WM_SYSCHAR.
  headless::KeyDown(VK_MENU);
  EXPECT_LT(GetKeyState(VK_MENU), 0);
  headless::KeyDown('S');
  headless::Type("s");
  headless::KeyUp('S');
  headless::KeyUp(VK_MENU);
  EXPECT_EQ(GetKeyState(VK_MENU), 0);
  ProcessPendingMessages();
  // Alt's own press is WM_SYSKEYDOWN, but its release is a plain WM_KEYUP. Entry 4 is the
  // WM_SYSCHAR.
  EXPECT_EQ(Messages(h), (std::vector<Message>{WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN, WM_SYSKEYDOWN,
                                               WM_SYSCHAR, WM_SYSKEYUP, WM_KEYUP}));
  EXPECT_EQ(seen_[h][4].wparam, WParam{'s'});
}

// A quick Ctrl+V comes as one batch: Ctrl is up again before the V is handled. The handler
// must still see Ctrl down, as it was when V was pressed, or the paste is lost.
TEST_F(WindowTest, KeyStateIsTheInputsOwnWhileItIsHandled) {
  Hwnd h = Make({0, 0, 10, 10});
  SetFocus(h);
  std::vector<std::pair<WParam, bool>> control_at_key;  // key, Ctrl down then
  bool left_at_press = false;
  SetWindowProc(h, [&](Hwnd w, Message m, WParam wp, LParam l) -> LResult {
    // GetKeyState inside the handler reads the state as of the input being handled. Ctrl therefore
    // shows down for V even though Ctrl's release was queued before V was handled.
    if (m == WM_KEYDOWN) control_at_key.emplace_back(wp, GetKeyState(VK_CONTROL) < 0);
    if (m == WM_LBUTTONDOWN) left_at_press = GetKeyState(VK_LBUTTON) < 0;
    return DefWindowProc(w, m, wp, l);
  });
  headless::KeyDown(VK_CONTROL);
  headless::KeyDown('V');
  headless::KeyUp('V');
  headless::KeyUp(VK_CONTROL);
  headless::KeyDown('A');
  headless::KeyUp('A');
  headless::MouseDownIn(h, 5, 5);
  headless::MouseUpIn(h, 5, 5);
  ProcessPendingMessages();
  EXPECT_EQ(control_at_key, (std::vector<std::pair<WParam, bool>>{
                                {VK_CONTROL, true}, {WParam{'V'}, true}, {WParam{'A'}, false}}));
  EXPECT_TRUE(left_at_press);
  // Outside a handler the newest state holds.
  EXPECT_EQ(GetKeyState(VK_CONTROL), 0);
  EXPECT_EQ(GetKeyState(VK_LBUTTON), 0);
}

TEST_F(WindowTest, PropertiesLiveWithTheWindow) {
  Hwnd h = Make({0, 0, 10, 10});
  // Properties are stored per window by name. A missing name reads 0, RemoveProp returns the value
  // it removed, and a destroyed window keeps none and accepts no new ones.
  EXPECT_TRUE(SetProp(h, "Lw_Wnd_Control", 1234));
  EXPECT_EQ(GetProp(h, "Lw_Wnd_Control"), 1234u);
  EXPECT_EQ(GetProp(h, "other"), 0u);
  EXPECT_EQ(RemoveProp(h, "Lw_Wnd_Control"), 1234u);
  EXPECT_EQ(GetProp(h, "Lw_Wnd_Control"), 0u);
  SetProp(h, "x", 5);
  DestroyWindow(h);
  EXPECT_EQ(GetProp(h, "x"), 0u);
  EXPECT_FALSE(SetProp(h, "x", 5));
}

TEST_F(WindowTest, ClipboardLineEndsMeetOtherPrograms) {
  // GBK text with CRLF appears to others as UTF-8 with LF only. Foreign text comes back with each
  // lone LF turned into CRLF while existing CRLFs stay as they are, and no foreign text gives
  // nullopt.
  EXPECT_TRUE(SetClipboardText(Utf8ToGbk("连衣裙\r\n女")));
  EXPECT_EQ(*backend_->ClipboardAsOthersSeeIt(), "连衣裙\n女");
  backend_->SetForeignClipboard("a\nb\r\nc\n");
  EXPECT_EQ(*GetClipboardText(), "a\r\nb\r\nc\r\n");
  backend_->SetForeignClipboard(std::nullopt);
  EXPECT_FALSE(GetClipboardText().has_value());
}

TEST_F(WindowTest, MaximiseAsksForTheLimitsAndRestores) {
  Hwnd h = Make({50, 50, 464, 376});
  SetWindowProc(h, [&](Hwnd w, Message m, WParam wp, LParam l) -> LResult {
    // The limits reach 7 pixels past each side of the work area, so {0,0,1000,700} maximises to
    // {-7,-7,1007,707}, which is 1014 wide.
    if (m == WM_GETMINMAXINFO) {
      auto* mm = reinterpret_cast<MinMaxInfo*>(l);
      RectI work = GetWorkArea();
      mm->max_size = {work.width() + 14, work.height() + 14};
      mm->max_position = {work.left - 7, work.top - 7};
      return 0;
    }
    // This procedure replaces the fixture's, so it records messages itself.
    seen_[w].push_back({m, wp, l, ""});
    return DefWindowProc(w, m, wp, l);
  });
  backend_->SetWorkArea({0, 0, 1000, 700});
  ShowWindow(h, SW_MAXIMIZE);
  EXPECT_TRUE(IsZoomed(h));
  EXPECT_EQ(GetWindowRect(h), (RectI{-7, -7, 1007, 707}));
  bool sized = false;
  for (const Seen& s : seen_[h]) {
    // The low word of WM_SIZE's lparam is the new client width, 1014 for the maximised window.
    if (s.message == WM_SIZE && s.wparam == SIZE_MAXIMIZED && LoWord(s.lparam) == 1014)
      sized = true;
  }
  EXPECT_TRUE(sized);
  // SC_RESTORE puts back the rectangle the window had before it was maximised.
  SendMessage(h, WM_SYSCOMMAND, SC_RESTORE, 0);
  EXPECT_FALSE(IsZoomed(h));
  EXPECT_EQ(GetWindowRect(h), (RectI{50, 50, 464, 376}));
  SendMessage(h, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  EXPECT_TRUE(IsIconic(h));
}

TEST_F(WindowTest, FramesAreReadBack) {
  Hwnd plain = Make({0, 0, 4, 4});
  gfx::Bitmap frame(4, 4);
  frame.SetPixel(1, 1, 0xFFFF0000);
  frame.SetPixel(3, 3, 0xFF00FF00);
  PresentFrame(plain, frame, RectI{0, 0, 2, 2});  // only that part of a plain window
  gfx::Bitmap shown = backend_->PresentedFrame(plain);
  EXPECT_EQ(shown.GetPixel(1, 1), 0xFFFF0000u);
  // (3,3) lies outside the presented 2×2 part, so it stays 0.
  EXPECT_EQ(shown.GetPixel(3, 3), 0u);
  Hwnd layered = Make({0, 0, 4, 4}, WS_EX_LAYERED);
  PresentFrame(layered, frame, RectI{0, 0, 1, 1}, 128);  // a layered window takes all of it
  EXPECT_EQ(backend_->PresentedFrame(layered).GetPixel(3, 3), 0xFF00FF00u);
  EXPECT_EQ(backend_->LastAlpha(layered), 128);
  // The layered window counts exactly one present.
  EXPECT_EQ(backend_->PresentCount(layered), 1);
}

TEST_F(WindowTest, DestroyingFromAnotherThreadHappensOnTheOwner) {
  Hwnd h = Make({0, 0, 10, 10});
  std::thread::id destroyed_on;
  SetWindowProc(h, [&](Hwnd w, Message m, WParam wp, LParam l) -> LResult {
    if (m == WM_DESTROY) destroyed_on = std::this_thread::get_id();
    return DefWindowProc(w, m, wp, l);
  });
  std::atomic<bool> done{false};
  // A destroy from the worker is carried out on the owner's thread, which must pump for the
  // worker's call to finish.
  std::thread worker([&] {
    DestroyWindow(h);
    done = true;
  });
  EXPECT_TRUE(PumpUntil([&] { return done.load(); }));
  worker.join();
  EXPECT_FALSE(IsWindow(h));
  EXPECT_EQ(destroyed_on, std::this_thread::get_id());
}

TEST_F(WindowTest, ActivationAndFocus) {
  Hwnd a = Make({0, 0, 100, 100});
  Hwnd b = Make({200, 0, 300, 100});
  SetForegroundWindow(a);
  seen_[a].clear();
  seen_[b].clear();
  headless::Click(210, 10);  // a click activates the window under it
  ProcessPendingMessages();
  EXPECT_EQ(GetForegroundWindow(), b);
  EXPECT_EQ(GetFocus(), b);
  ASSERT_FALSE(seen_[a].empty());
  EXPECT_EQ(seen_[a][0].message, WM_ACTIVATE);  // the first thing a hears
  EXPECT_EQ(seen_[a][0].wparam, WA_INACTIVE);
  EXPECT_EQ(static_cast<Hwnd>(seen_[a][0].lparam), b);
  EXPECT_EQ(WindowFromPoint(210, 10), b);
  // x = 150 lies in the gap between a (0 to 100) and b (200 to 300), so no window is found there.
  EXPECT_EQ(WindowFromPoint(150, 10), 0u);
}

TEST_F(WindowTest, CaptionDragsAndSizingGoToTheSystem) {
  Hwnd h = Make({0, 0, 100, 100});
  // A caption press and a bottom-right size command each become one move/resize request to the
  // backend. The move has edge 0.
  SendMessage(h, WM_NCLBUTTONDOWN, HTCAPTION, 0);
  SendMessage(h, WM_SYSCOMMAND, SC_SIZE + WMSZ_BOTTOMRIGHT, 0);
  auto requests = backend_->MoveResizeRequests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].edge, 0);
  EXPECT_EQ(requests[1].edge, WMSZ_BOTTOMRIGHT);
}

TEST_F(WindowTest, ATooltipShowsWhenThePointerRestsOnItsTool) {
  Hwnd owner = Make({100, 100, 300, 200});
  auto family = gfx::FontFamily::FromName(u"宋体");
  ASSERT_TRUE(family);
  Tooltip tip(owner, std::make_shared<gfx::Font>(*family, 12.0f, gfx::kRegular));
  tip.AddTool({10, 10, 60, 40}, Utf8ToGbk("提示文字"));
  SetWindowProc(owner, [&](Hwnd h, Message m, WParam w, LParam l) -> LResult {
    // The owner relays its mouse messages, so the tooltip can follow the pointer over its tools.
    if (m >= WM_MOUSEMOVE && m <= WM_MOUSEWHEEL) tip.RelayMouse(m, XOf(l), YOf(l));
    return DefWindowProc(h, m, w, l);
  });
  headless::MoveMouseIn(owner, 20, 20);
  ProcessPendingMessages();
  EXPECT_FALSE(tip.Visible());  // not before the pointer has rested
  // Advancing virtual time past the show delay lets the tooltip's wait run out.
  backend_->AdvanceTime(Tooltip::kShowDelayMs + 10);
  ProcessPendingMessages();
  ASSERT_TRUE(tip.Visible());
  RectI r = GetWindowRect(tip.window());
  EXPECT_GE(r.left, 120);  // near the pointer, below it
  EXPECT_GE(r.top, 120);
  gfx::Bitmap shown = backend_->PresentedFrame(tip.window());
  ASSERT_EQ(shown.Width(), r.width());
  int dark = 0;
  // Starting two pixels in from each edge skips the border. A red channel below 100 counts as a
  // dark pixel of text.
  for (int y = 2; y < shown.Height() - 2; ++y) {
    for (int x = 2; x < shown.Width() - 2; ++x)
      dark += gfx::RedOf(shown.GetPixel(x, y)) < 100;
  }
  EXPECT_GT(dark, 20);                    // the text is drawn
  headless::MoveMouseIn(owner, 150, 80);  // off the tool
  ProcessPendingMessages();
  EXPECT_FALSE(tip.Visible());
  // Once its tool is deleted, resting on the old area shows no tip.
  tip.DeleteTool();
  headless::MoveMouseIn(owner, 20, 20);
  backend_->AdvanceTime(1000);
  ProcessPendingMessages();
  EXPECT_FALSE(tip.Visible());
}

TEST_F(WindowTest, ATooltipStaysOnTheMonitorItOpensOnAndIsDrawnAtTheDisplaysScale) {
  // Two monitors side by side; the owner near the right edge of the second.
  backend_->SetWorkAreas({{0, 0, 1280, 800}, {1280, 0, 2560, 760}});
  // At scale 1.5 the tooltip's frame is 1.5 times its window size in display pixels.
  backend_->SetScale(1.5);
  // The owner sits on the second monitor, with the tool near that monitor's right edge at screen x
  // 2500 to 2550. A tip placed at the pointer would run past 2560 unless it is turned back.
  Hwnd owner = Make({2300, 100, 2550, 200});
  auto family = gfx::FontFamily::FromName(u"宋体");
  ASSERT_TRUE(family);
  Tooltip tip(owner, std::make_shared<gfx::Font>(*family, 12.0f, gfx::kRegular));
  tip.AddTool({200, 10, 250, 40}, Utf8ToGbk("一个不短的提示文字"));
  SetWindowProc(owner, [&](Hwnd h, Message m, WParam w, LParam l) -> LResult {
    if (m >= WM_MOUSEMOVE && m <= WM_MOUSEWHEEL) tip.RelayMouse(m, XOf(l), YOf(l));
    return DefWindowProc(h, m, w, l);
  });
  headless::MoveMouseIn(owner, 240, 20);
  ProcessPendingMessages();
  backend_->AdvanceTime(Tooltip::kShowDelayMs + 10);
  ProcessPendingMessages();
  ASSERT_TRUE(tip.Visible());
  const RectI r = GetWindowRect(tip.window());
  // Turned at the second monitor's right edge, not at the first's.
  EXPECT_GE(r.left, 1280);
  EXPECT_LE(r.right, 2560);
  // Its frame is in the display's pixels.
  const gfx::Bitmap shown = backend_->PresentedFrame(tip.window());
  // The frame size is the window size scaled and then rounded by DeviceGrid::Round. For example, a
  // window 100 wide gives a frame 150 wide.
  EXPECT_EQ(shown.Width(), gfx::DeviceGrid::Round(r.width() * 1.5));
  EXPECT_EQ(shown.Height(), gfx::DeviceGrid::Round(r.height() * 1.5));
}

TEST_F(WindowTest, ATooltipAsksForItsFontWhenItFirstShowsAndOnlyThen) {
  // A host makes its tooltip when it attaches, before the first frame; the font (and the text
  // set-up that making one costs) is not needed until a tip shows.
  Hwnd owner = Make({100, 100, 300, 200});
  int asked = 0;
  // A factory in place of a font, so the tooltip makes its font only when first needed, and counts
  // each call in `asked`.
  Tooltip tip(owner, [&asked] {
    ++asked;
    auto family = gfx::FontFamily::FromName(u"宋体");
    return family ? std::make_shared<gfx::Font>(*family, 12.0f, gfx::kRegular) : nullptr;
  });
  tip.AddTool({10, 10, 60, 40}, Utf8ToGbk("提示文字"));
  SetWindowProc(owner, [&](Hwnd h, Message m, WParam w, LParam l) -> LResult {
    if (m >= WM_MOUSEMOVE && m <= WM_MOUSEWHEEL) tip.RelayMouse(m, XOf(l), YOf(l));
    return DefWindowProc(h, m, w, l);
  });
  for (int shown = 0; shown < 2; ++shown) {
    // Each round rests at a slightly different point inside the tool.
    headless::MoveMouseIn(owner, 20 + shown, 20);
    ProcessPendingMessages();
    EXPECT_EQ(asked, shown);  // not before it shows
    backend_->AdvanceTime(Tooltip::kShowDelayMs + 10);
    ProcessPendingMessages();
    ASSERT_TRUE(tip.Visible());
    EXPECT_EQ(asked, 1);  // the first time, and never again
    headless::MoveMouseIn(owner, 150, 80);
    ProcessPendingMessages();
    EXPECT_FALSE(tip.Visible());
  }
}

}  // namespace
}  // namespace lw::ws

// Activation as popup menus rely on it, on the headless backend: where it goes when the active
// window goes away, a press outside every window, another program taking over; and what the
// core asks of its backend (the double-click time, the caret hint for input methods).
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "ui/core/window/headless_backend.h"

namespace lw::ws {
namespace {

// A headless backend that tells its own double-click time and keeps the caret hints.
class HintBackend : public HeadlessBackend {
 public:
  uint32_t DoubleClickTime() override { return 800; }
  void SetCaretPos(Hwnd h, PointI at) override { hints.push_back({h, at}); }
  struct Hint {
    Hwnd hwnd;
    PointI at;
  };
  std::vector<Hint> hints;
};

class ActivationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto backend = std::make_unique<HintBackend>();
    backend_ = backend.get();
    ASSERT_TRUE(InstallBackend(std::move(backend)));
    WindowClassInfo cls;
    cls.name = "Test";
    cls.proc = [this](Hwnd h, Message m, WParam w, LParam l) -> LResult {
      if (m == WM_ACTIVATE) activations_[h].push_back({w, l});
      if (m == WM_LBUTTONDBLCLK) ++double_clicks_;
      if (auto it = hooks_.find(h); it != hooks_.end()) it->second(h, m, w, l);
      return DefWindowProc(h, m, w, l);
    };
    ASSERT_TRUE(RegisterClass(cls));
  }
  void TearDown() override { ShutdownWindowSystem(); }

  // A window, shown unless `show` says otherwise; with an owner it is a top-most tool popup.
  Hwnd Make(RectI rect, Hwnd owner = 0, bool show = true) {
    CreateParams p;
    p.class_name = "Test";
    p.rect = rect;
    p.style = WS_POPUP;
    p.ex_style = owner ? WS_EX_TOPMOST | WS_EX_TOOLWINDOW : 0;
    p.owner = owner;
    Hwnd h = CreateWindow(p);
    if (show) ShowWindow(h, SW_SHOW);
    ProcessPendingMessages();
    return h;
  }
  struct Activation {
    WParam state;
    LParam other;
  };
  // The last WM_ACTIVATE of `h`.
  Activation Last(Hwnd h) {
    auto& list = activations_[h];
    return list.empty() ? Activation{99, -1} : list.back();
  }

  HintBackend* backend_ = nullptr;
  std::map<Hwnd, std::vector<Activation>> activations_;
  std::map<Hwnd, WindowProc> hooks_;
  int double_clicks_ = 0;
};

TEST_F(ActivationTest, WhenTheActiveWindowGoesItsOwnerIsActiveAgain) {
  Hwnd owner = Make({0, 0, 400, 300});
  for (bool destroy : {false, true}) {
    Hwnd popup = Make({50, 50, 150, 150}, owner);
    ASSERT_EQ(GetForegroundWindow(), popup);
    activations_.clear();
    if (destroy) {
      DestroyWindow(popup);
    } else {
      ShowWindow(popup, SW_HIDE);
    }
    ProcessPendingMessages();
    EXPECT_EQ(GetForegroundWindow(), owner) << (destroy ? "destroyed" : "hidden");
    EXPECT_EQ(GetFocus(), owner);
    EXPECT_EQ(Last(owner).state, WA_ACTIVE);
    if (!destroy) DestroyWindow(popup);
  }
  // An owner that is hidden, or going itself, is not activated.
  Hwnd popup = Make({50, 50, 150, 150}, owner);
  activations_.clear();
  DestroyWindow(owner);  // takes its popup with it
  EXPECT_FALSE(IsWindow(popup));
  EXPECT_TRUE(activations_[owner].empty());
  EXPECT_EQ(GetForegroundWindow(), 0u);
}

TEST_F(ActivationTest, APressOutsideEveryWindowOrAnotherProgramTakesTheActivation) {
  Hwnd a = Make({0, 0, 100, 100});
  ASSERT_EQ(GetForegroundWindow(), a);
  headless::Click(500, 500);  // the desktop
  ProcessPendingMessages();
  EXPECT_EQ(GetForegroundWindow(), 0u);
  EXPECT_EQ(Last(a).state, WA_INACTIVE);
  EXPECT_EQ(Last(a).other, 0);
  headless::Click(50, 50);
  ProcessPendingMessages();
  EXPECT_EQ(GetForegroundWindow(), a);
  headless::ActivateElsewhere();
  ProcessPendingMessages();
  EXPECT_EQ(GetForegroundWindow(), 0u);
  EXPECT_EQ(Last(a).state, WA_INACTIVE);
}

TEST_F(ActivationTest, AMenuChainClosesWhenTheActivationLeavesIt) {
  // Windows that close as popup menus do: the chain when the activation goes to a window
  // that is no part of it, one level on Esc.
  Hwnd owner = Make({0, 0, 400, 300});
  auto hook = [](Hwnd h, Message m, WParam w, LParam l) -> LResult {
    if (m == WM_ACTIVATE && w == WA_INACTIVE && !GetProp(static_cast<Hwnd>(l), "Lw_Ui_Host"))
      PostMessage(static_cast<Hwnd>(GetProp(h, "Lw_Ui_Host")), WM_CLOSE, 0, 0);
    if (m == WM_KEYDOWN && w == static_cast<WParam>(VK_ESCAPE)) PostMessage(h, WM_CLOSE, 0, 0);
    return -1;
  };
  auto open = [&](Hwnd parent, RectI rect) {
    Hwnd root = parent == owner ? 0 : static_cast<Hwnd>(GetProp(parent, "Lw_Ui_Host"));
    Hwnd h = Make(rect, parent, false);
    SetProp(h, "Lw_Ui_Host", root ? root : h);
    hooks_[h] = hook;
    ShowWindow(h, SW_SHOW);
    SetForegroundWindow(h);
    ProcessPendingMessages();
    return h;
  };
  for (int way = 0; way < 3; ++way) {
    Hwnd menu = open(owner, {50, 50, 150, 150});
    Hwnd sub = open(menu, {140, 60, 240, 160});
    ASSERT_TRUE(IsWindow(menu));  // the submenu is part of the chain
    if (way == 0) {
      headless::PressKey(VK_ESCAPE);  // one level
      ProcessPendingMessages();
      EXPECT_FALSE(IsWindow(sub));
      EXPECT_TRUE(IsWindow(menu));
      EXPECT_EQ(GetForegroundWindow(), menu);  // its parent menu has the keys again
      headless::PressKey(VK_ESCAPE);
    } else if (way == 1) {
      headless::Click(350, 250);  // on the owner
    } else {
      headless::ActivateElsewhere();  // another program
    }
    ProcessPendingMessages();
    EXPECT_FALSE(IsWindow(sub)) << way;
    EXPECT_FALSE(IsWindow(menu)) << way;
  }
}

TEST_F(ActivationTest, TheBackendsDoubleClickTimeAndCaretHintAreUsed) {
  Hwnd h = Make({100, 100, 300, 200});
  EXPECT_EQ(DoubleClickTime(), 800u);
  headless::Click(150, 150);
  backend_->AdvanceTime(700);  // more than 500, less than the backend's 800
  headless::Click(150, 150);
  ProcessPendingMessages();
  EXPECT_EQ(double_clicks_, 1);
  // The input method's windows go just below the caret, in screen pixels.
  ASSERT_TRUE(CreateCaret(h, 1, 16));
  ASSERT_TRUE(SetCaretPos(30, 40));
  ASSERT_FALSE(backend_->hints.empty());
  EXPECT_EQ(backend_->hints.back().hwnd, h);
  EXPECT_EQ(backend_->hints.back().at, (PointI{130, 156}));
  EXPECT_EQ(GetCaretPos(), (PointI{30, 40}));
}

}  // namespace
}  // namespace lw::ws

// The control base: creation, the tree, moves, bindings, focus, destruction, transitions.
#include "tests/ui/host_fixture.h"

namespace lw::test {
namespace {

// A second Make on a control that is already made answers the same handle and changes nothing: the
// rectangle stays the first one and no event is added. The handle is the object's own address.
TEST_F(HostTest, CreatingTwiceAnswersTheSameHandle) {
  AttachPlain();
  Control<Box> a;
  ControlHandle h = a.Make(window_, {10, 40, 20, 20});
  EXPECT_EQ(h, reinterpret_cast<ControlHandle>(&a));
  EXPECT_EQ(UiControl::FromHandle(h), &a);
  size_t events = a.events.size();
  EXPECT_EQ(a.Make(window_, {99, 99, 5, 5}), h);
  EXPECT_EQ(a.events.size(), events);
  EXPECT_EQ(a.CurrentRect(), (RectF{10, 40, 20, 20}));
  // The first Make raised exactly one creation and one redraw.
  EXPECT_EQ(a.Count(ev::kCreated), 1);
  EXPECT_EQ(a.Count(ev::kRedraw), 1);
}

TEST_F(HostTest, SettingAValueToWhatItIsRaisesNothing) {
  AttachPlain();
  Control<Box> a;
  a.Make(window_, {10, 40, 20, 20});
  Pump();
  a.events.clear();
  // The present count shows below that nothing was presented again.
  int presents = backend_->PresentCount(window_);
  // Each setter gets the value the control already has, so none of them may raise an event or a
  // present.
  a.Visible(1);
  a.Disabled(0);
  a.Left(10.0f);
  a.Move(10.0f, 40.0f, 20.0f, 20.0f);
  Pump();
  EXPECT_TRUE(a.events.empty());
  EXPECT_EQ(backend_->PresentCount(window_), presents);
  // A real change does raise its event, once.
  a.Visible(0);
  Pump();
  EXPECT_EQ(a.Count(ev::kHidden), 1);
}

TEST_F(HostTest, ACoordinateChangeOfAtMost1e7IsNone) {
  AttachPlain();
  // Floats near 1 lie 1.2e-7 apart, so only coordinates below 1 can change by less than the
  // tolerance: the control sits at (0.25, 0.375) and is 0.5 × 0.75 pixels.
  Control<Box> a;
  a.Make(window_, {0.25f, 0.375f, 0.5f, 0.75f});
  Pump();
  struct Case {
    const char* what;
    float delta;
    bool moves;
  };
  // A change within 1e-7 either way must leave the rectangle as it was; 2e-7 is past the
  // tolerance, so it both moves and resizes the control.
  const Case cases[] = {
      {"3e-8 more", 3e-8f, false}, {"7e-8 less", -7e-8f, false}, {"2e-7 more", 2e-7f, true}};
  for (const Case& c : cases) {
    const RectF before = a.CurrentRect();
    a.events.clear();
    // Without this check, a delta lost to float rounding would pass the no-move cases for the
    // wrong reason.
    ASSERT_NE(before.left + c.delta, before.left) << c.what;  // the float does change
    a.Left(before.left + c.delta);
    a.Top(before.top + c.delta);
    a.Width(before.width + c.delta);
    a.Height(before.height + c.delta);
    Pump();
    EXPECT_EQ(a.Count(ev::kMoved) > 0, c.moves) << c.what;
    EXPECT_EQ(a.Count(ev::kResized) > 0, c.moves) << c.what;
    EXPECT_EQ(a.CurrentRect() != before, c.moves) << c.what;
  }
}

TEST_F(HostTest, BindingACodeAgainReplacesItsRoutineInPlace) {
  AttachPlain();
  Control<Box> a;
  a.Make(window_, {10, 40, 20, 20});
  std::vector<int> calls;
  a.BindEvent(30001, [&](ControlHandle, ControlHandle, uint32_t, ws::WParam, ws::LParam) {
    calls.push_back(1);
  });
  a.BindEvent(30002, [&](ControlHandle, ControlHandle, uint32_t, ws::WParam, ws::LParam) {
    calls.push_back(2);
  });
  a.BindEvent(30001, [&](ControlHandle, ControlHandle, uint32_t, ws::WParam, ws::LParam) {
    calls.push_back(3);
  });
  // Rebinding 30001 leaves two bindings, with 30001 still in the first slot, and only the latest
  // routine for it runs: 3, not 1.
  ASSERT_EQ(a.Bindings().size(), 2u);
  EXPECT_EQ(a.Bindings()[0].first, 30001u);
  a.SendEvent(30001, 0, 0);
  a.SendEvent(30002, 0, 0);
  EXPECT_EQ(calls, (std::vector<int>{3, 2}));
}

TEST_F(HostTest, MovingAParentMovesItsDescendants) {
  AttachPlain();
  Control<Box> parent, child, grandchild;
  parent.Make(window_, {10, 40, 100, 100});
  child.Make(parent.Handle(), {20, 50, 50, 50});
  grandchild.Make(child.Handle(), {25, 55, 10, 10});
  EXPECT_EQ(child.Parent(), parent.Handle());
  EXPECT_EQ(parent.FirstChild(), child.Handle());
  // Move with two arguments shifts only left and top, here by (10, 5). Each descendant moves by
  // the same amount: the child from (20, 50) to (30, 55), the grandchild from (25, 55) to (35,
  // 60).
  parent.Move(20.0f, 45.0f);
  EXPECT_EQ(child.CurrentRect(), (RectF{30, 55, 50, 50}));
  EXPECT_EQ(grandchild.CurrentRect(), (RectF{35, 60, 10, 10}));
  parent.Width(120.0f);
  // A width change resizes the control's image to match and raises one resize.
  EXPECT_EQ(parent.Image().Width(), 120);
  EXPECT_EQ(parent.Count(ev::kResized), 1);
}

TEST_F(HostTest, AChildOfAnotherHostsControlIsRefused) {
  AttachPlain();
  Control<Box> here;
  here.Make(window_, {10, 40, 100, 100});
  UiHost other;
  ws::Hwnd other_window = AttachSecond(other, {0, 0, 100, 100});
  Control<Box> there;
  there.Make(other_window, {10, 40, 50, 50});
  Control<Box> orphan;
  // Made the host's property lie: the control's host is not the window's.
  ws::SetProp(other_window, kHostProperty, host_->Handle());
  // The orphan's would-be parent belongs to the other host while the window's property names this
  // one, so Make refuses and answers 0.
  EXPECT_EQ(orphan.Make(there.Handle(), {12, 42, 5, 5}), 0u);
  // The window's own host is put back on it before the window is destroyed.
  ws::SetProp(other_window, kHostProperty, other.Handle());
  ws::DestroyWindow(other_window);
}

TEST_F(HostTest, DisablingTheFocusedControlDropsTheFocus) {
  AttachPlain();
  Control<Box> a;
  a.Make(window_, {10, 40, 20, 20});
  host_->FocusControl(a.Handle(), false);
  EXPECT_EQ(host_->FocusedControl(), a.Handle());
  a.events.clear();
  a.Disabled(1);
  // The focus is gone at once, before any Pump; the lost-focus and mouse-leave events come
  // afterwards.
  EXPECT_EQ(host_->FocusedControl(), 0u);
  Pump();
  EXPECT_EQ(a.Count(ev::kFocusLost), 1);
  EXPECT_EQ(a.Count(ev::kMouseLeave), 1);
}

TEST_F(HostTest, DestroyingAParentDestroysItsDescendantsFirst) {
  AttachPlain();
  std::vector<std::string> order;
  struct Named : Box {
    Named(std::vector<std::string>& o, std::string n) : out(o), name(std::move(n)) {}
    std::optional<ws::LResult> HandleEvent(uint32_t code, ws::WParam w, ws::LParam l) override {
      if (code == ev::kDestroyed) out.push_back(name);
      return Box::HandleEvent(code, w, l);
    }
    std::vector<std::string>& out;
    std::string name;
  };
  Control<Named> parent(order, "parent"), child(order, "child"), grandchild(order, "grandchild"),
      sibling(order, "sibling");
  parent.Make(window_, {10, 40, 100, 100});
  child.Make(parent.Handle(), {20, 50, 50, 50});
  grandchild.Make(child.Handle(), {25, 55, 10, 10});
  sibling.Make(parent.Handle(), {80, 80, 10, 10});
  // (27, 57) lies inside the grandchild, so it becomes the hover control and then the focused one,
  // state that destruction must clear.
  ws::headless::MoveMouseIn(window_, 27, 57);
  Pump();
  EXPECT_EQ(host_->HoverControl(), grandchild.Handle());
  host_->FocusControl(grandchild.Handle(), true);
  parent.Destroy();
  // Destruction is depth first: each child's subtree goes before the next sibling, and the parent
  // goes last.
  EXPECT_EQ(order, (std::vector<std::string>{"grandchild", "child", "sibling", "parent"}));
  EXPECT_EQ(host_->HoverControl(), 0u);
  EXPECT_EQ(host_->FocusedControl(), 0u);
  EXPECT_EQ(host_->FocusFrameControl(), 0u);
  EXPECT_EQ(UiControl::FromHandle(grandchild.Handle()), nullptr);
  // The Control wrapper's own handle reads 0 once its control is destroyed.
  EXPECT_EQ(grandchild.Handle(), 0u);
  EXPECT_EQ(host_->HitTest(27, 57), 0u);
}

TEST_F(HostTest, ZOrderAndUnlink) {
  AttachPlain();
  Control<Box> a, b, c;
  a.Make(window_, {10, 40, 50, 50});
  b.Make(window_, {10, 40, 50, 50});
  c.Make(window_, {10, 40, 50, 50});
  // All three share one rectangle; the one made last is on top and wins the hit test.
  EXPECT_EQ(host_->HitTest(20, 50), c.Handle());
  c.SetZOrder(2);  // bottom-most
  EXPECT_EQ(host_->FirstControl(), c.Handle());
  EXPECT_EQ(host_->HitTest(20, 50), b.Handle());
  a.SetZOrder();  // top-most
  EXPECT_EQ(host_->LastControl(), a.Handle());
  EXPECT_EQ(host_->HitTest(20, 50), a.Handle());
  a.Unlink();
  EXPECT_EQ(host_->LastControl(), b.Handle());
  EXPECT_EQ(a.PreviousSibling(), 0u);
  EXPECT_EQ(a.NextSibling(), 0u);
  // Unlink takes a out of its sibling list without destroying it; SetParent puts it back, on top.
  a.SetParent(window_);
  EXPECT_EQ(host_->LastControl(), a.Handle());
}

TEST_F(HostTest, AFullRepaintEndsARunningTransitionFirst) {
  AttachPlain(255);
  Control<Box> a(0xFFFF0000);
  a.Make(window_, {100, 100, 100, 40});
  Pump();
  // Five frames of 30 ms each; the colour change that follows starts the transition.
  a.Transition(5, 30);
  a.SetColor(0xFF00FF00);
  EXPECT_EQ(a.Count(ev::kTransitionStarted), 1);
  backend_->AdvanceTime(30);
  Pump();
  EXPECT_EQ(a.TransitionFrame(), 1);
  a.SetColor(0xFF0000FF);  // while frame 1 of 5 runs
  EXPECT_EQ(a.Count(ev::kTransitionStarted), 2);
  // A second change in mid-transition starts a new transition at frame 0 instead of blending from
  // the half-done frame.
  EXPECT_EQ(a.TransitionFrame(), 0);
  // The image the new transition starts from is the finished one, green.
  EXPECT_EQ(a.PreviousImage().GetPixel(50, 20), 0xFF00FF00u);
  for (int i = 0; i < 5; ++i) {
    backend_->AdvanceTime(30);
    Pump();
  }
  // (150, 120) is the control's centre; after five more frames, the new colour is all that shows
  // there.
  EXPECT_EQ(Shown().GetPixel(150, 120), 0xFF0000FFu);
}

TEST_F(HostTest, AControlThatDrawsItsOwnTransitionFrameGetsTheScratchSurfaceAndItsGraphics) {
  AttachPlain(255);
  // Draws each frame of its transition in cyan, through the scratch surface.
  struct SelfDrawn : Box {
    std::optional<ws::LResult> HandleEvent(uint32_t code, ws::WParam w, ws::LParam l) override {
      if (code != ev::kDrawTransition) return Box::HandleEvent(code, w, l);
      auto* tc = reinterpret_cast<TransitionContext*>(l);
      // Returning 0 when the scratch graphics are missing or draw elsewhere leaves cyan off the
      // frame, so the final check fails.
      if (!tc->scratch_graphics || &tc->scratch_graphics->Target() != tc->scratch) return 0;
      tc->scratch_graphics->SetClip(tc->rect);
      tc->scratch_graphics->Clear(0xFF00FFFF);
      tc->scratch_graphics->ResetClip();
      // Copies the cyan rectangle from the scratch surface onto the frame, at the same place.
      tc->frame_graphics->DrawImage(*tc->scratch, tc->rect, tc->rect);
      return 1;
    }
  };
  Control<SelfDrawn> a;
  a.Make(window_, {100, 100, 100, 40});
  Pump();
  a.Transition(5, 30);
  a.SetColor(0xFF00FF00);
  backend_->AdvanceTime(30);
  Pump();
  EXPECT_EQ(a.TransitionFrame(), 1);
  EXPECT_EQ(Shown().GetPixel(150, 120), 0xFF00FFFFu);
}

// Notes what happens as a control goes.
struct Log {
  std::vector<std::string> lines;
};

// A member that notes, as it goes, whether its control can still be found by its handle.
struct Probe {
  ~Probe() {
    // Runs when the Probed member is destroyed, after the control's destruction event, so a handle
    // that no longer resolves gives "gone".
    if (log) log->lines.push_back(UiControl::FromHandle(owner) ? "still findable" : "gone");
  }
  Log* log = nullptr;
  ControlHandle owner = 0;
};

TEST_F(HostTest, DestroyingAControlRunsItsClassesEvent2WhileItsMembersExist) {
  AttachPlain();
  struct Probed : Box {
    explicit Probed(Log& log) : log(log), name("probed") { probe.log = &log; }
    std::optional<ws::LResult> HandleEvent(uint32_t code, ws::WParam w, ws::LParam l) override {
      // The handle exists only once the control is created, so the probe learns it here.
      if (code == ev::kCreated) probe.owner = Handle();
      if (code == ev::kDestroyed) log.lines.push_back("event 2 of " + name);
      return Box::HandleEvent(code, w, l);
    }
    Log& log;
    std::string name;
    Probe probe;
  };
  Log log;
  {
    Control<Probed> p(log);
    p.Make(window_, {10, 40, 20, 20});
  }
  // The destruction event saw the members alive, and by the time the member went, the handle no
  // longer found the control.
  EXPECT_EQ(log.lines, (std::vector<std::string>{"event 2 of probed", "gone"}));
  EXPECT_EQ(host_->FirstControl(), 0u);
}

TEST_F(HostTest, AControlNotHeldAsControlIsReportedAndStillTakenOutOfTheTree) {
  AttachPlain();
  // A class whose objects can be held bare: its destructor is public.
  struct Bare : UiControl {
    std::optional<ws::LResult> HandleEvent(uint32_t, ws::WParam, ws::LParam) override { return -1; }
  };
  ReportCatcher catcher;
  ControlHandle h = 0;
  {
    Bare bare;
    // Made through Create on a bare object, not through a Control wrapper.
    h = bare.Create(window_, {10, 40, 20, 20}, 100);
    host_->FocusControl(h, false);
  }
  // Destroying it yields exactly one report naming Control<Class>, and the control still leaves
  // the tree, the focus and hit testing.
  ASSERT_EQ(catcher.Reports().size(), 1u);
  EXPECT_NE(catcher.Reports()[0].find("Control<Class>"), std::string::npos);
  EXPECT_EQ(UiControl::FromHandle(h), nullptr);
  EXPECT_EQ(host_->FirstControl(), 0u);
  EXPECT_EQ(host_->FocusedControl(), 0u);
  EXPECT_EQ(host_->HitTest(15, 45), 0u);
}

TEST_F(HostTest, APaintWithoutTheFullFlagDrawsOnTheHostsFrameAndShowsOnlyWhatItPresents) {
  AttachPlain();  // no per-pixel alpha: a present shows only its rectangle
  Control<Sheet> a(0xFFFFFFFF);
  a.Make(window_, {100, 100, 80, 30});
  Pump();
  a.Scribble(0xFF0000FF);  // the control's image changes, unseen
  const int presents = backend_->PresentCount(window_);
  // A caret: a one-pixel column drawn straight on the frame, then presented.
  PaintContext pc;
  // false asks for a paint without the full flag: the context's graphics draw on the host's frame
  // itself.
  ASSERT_TRUE(a.BeginPaint(pc, std::nullopt, false));
  ASSERT_NE(pc.frame_graphics, nullptr);
  EXPECT_EQ(&pc.frame_graphics->Target(), pc.frame);
  EXPECT_EQ(pc.background, &host_->BackgroundSurface());
  pc.frame_graphics->DrawLine(gfx::Pen(0xE6000000), 110, 105, 110, 124);
  a.EndPaint(pc);
  // Only the caret's one-pixel column is presented.
  pc.host->Present(RectF{110, 105, 1, 20});
  Pump();
  gfx::Bitmap shown = Shown();
  EXPECT_LT(gfx::RedOf(shown.GetPixel(110, 110)), 40);       // the caret, black at alpha 230
  EXPECT_EQ(shown.GetPixel(150, 110), 0xFFFFFFFFu);          // the image as composed
  EXPECT_EQ(backend_->PresentCount(window_), presents + 1);  // nothing recomposed
}

}  // namespace
}  // namespace lw::test

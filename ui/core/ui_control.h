// The base of every light-weight control inside a host window: it owns an ARGB image as large
// as itself, draws its look into it, and asks its host to recompose its rectangle. The host
// keeps the controls in a tree, routes input to them and composes their images.
//
// Holding a control: `Control<UiLabel> status;` (see Control below). Its destruction then runs
// the class's own handling of event 2 while the whole object exists.
//
// Threads. A control lives on its host's thread (the thread that owns the host window, where
// the control is created). Its state changes, its painting and its events happen there only:
//  - Every public operation of the base may be called from any thread. Called from another
//    thread, it runs on the host's thread while the caller waits (OnHostThread). Invalidate,
//    InvalidatePart and PostEvent post instead and never wait.
//  - A class adds its own operations the same way: each public operation other threads may
//    call runs its body through OnHostThread. Painting happens in the class's event procedure
//    (event 15 from Repaint), which always runs on the host's thread.
//  - The painting and image entries (BeginPaint, EndPaint, FillPaintRect, Graphics, Image,
//    MutableImage, PreviousImage) report a call from another thread as a programming error.
//  - A control that is not created (never, or no more: destroyed, or its host detached) has no
//    host thread: called from a thread other than the one it was last created on (or, never
//    created, constructed on), an operation does nothing and answers its type's zero (0, false,
//    an empty text or rectangle). On that thread it works on the control's fields as usual.
//  - When the host window goes while a call from another thread waits, the call is not carried
//    out and answers zero as well.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "ui/core/event_codes.h"
#include "ui/core/window/window_system.h"

namespace lw {

// Kind codes of the classes.
namespace kind {
inline constexpr int kCaptionButton = 1;
inline constexpr int kButton = 2;
inline constexpr int kLabel = 3;
inline constexpr int kPicture = 4;
inline constexpr int kListView = 8;
inline constexpr int kEdit = 9;
inline constexpr int kPanel = 16;
inline constexpr int kScrollBar = 19;
inline constexpr int kMenuItem = 20;
}  // namespace kind

class UiControl {
 public:
  UiControl();
  // A control still created when the base's own destructor runs was not destroyed by its class
  // (it was not held as a Control<Class>): that is reported, and it is taken out of the
  // registry and the tree without its class's handling of event 2.
  virtual ~UiControl();
  UiControl(const UiControl&) = delete;
  UiControl& operator=(const UiControl&) = delete;

  // The control a handle names, or null when it names none that is created.
  static UiControl* FromHandle(ControlHandle handle);

  // --- The shared operations, in their order ---

  // `parent` is a host window or a control handle. Answers the handle, or 0 when the parent
  // control's host is not the one registered on its window.
  ControlHandle Create(uintptr_t parent, const RectF& rect, int kind,
                       std::optional<int> visible = std::nullopt,
                       std::optional<bool> focusable = std::nullopt,
                       std::optional<int> cursor_id = std::nullopt,
                       std::optional<int> transition_interval = std::nullopt,
                       std::optional<int> transition_frames = std::nullopt,
                       std::optional<int> transition_style = std::nullopt);
  ControlHandle Handle() const { return handle_; }
  ws::Hwnd HostWindow() const { return host_window_; }
  ControlHandle Parent();
  // A control handle, the host window or 0 (the host's top level).
  void SetParent(uintptr_t new_parent);
  void Destroy();
  RectF Rect(std::optional<RectF> rect = std::nullopt);
  int Visible(std::optional<int> value = std::nullopt);
  int Disabled(std::optional<int> value = std::nullopt);
  bool Focusable(std::optional<bool> value = std::nullopt);
  // A control that lets the pointer through: presses, hover and the wheel over it reach what
  // lies beneath it (its children, if it has any, still take them). It draws as before.
  bool PassesPointer(std::optional<bool> value = std::nullopt);
  bool HasFocus();
  ws::LResult Repaint();
  // Has the host recompose the control's rectangle, at once (host message 10256, mode 1).
  // Posted: it never waits.
  void Invalidate();
  // The same for `part` of the control (its own pixels): one row of a list, say.
  void InvalidatePart(const RectF& part);
  void Move(std::optional<float> left, std::optional<float> top = std::nullopt,
            std::optional<float> width = std::nullopt, std::optional<float> height = std::nullopt,
            bool repaint = true);
  std::string Tooltip(std::optional<std::string> text = std::nullopt, bool apply = false);
  void ApplyTooltip(const std::string& text);
  void BindEvent(uint32_t code, EventRoutine routine);
  ControlHandle Self() const { return handle_; }
  int Opacity(std::optional<int> alpha = std::nullopt, bool repaint = true);
  int Transition(std::optional<int> frames = std::nullopt,
                 std::optional<int> interval = std::nullopt);
  int TransitionInterval(std::optional<int> ms = std::nullopt);
  int TransitionFrame();
  int TransitionStyle(std::optional<int> style = std::nullopt);
  // Delivers an event to this control through its host (message 10258): the class's event
  // procedure and the bound routine run on the host's thread. The send waits and answers the
  // procedure's result; the post answers whether it went.
  ws::LResult SendEvent(uint32_t code, ws::WParam w, ws::LParam l);
  bool PostEvent(uint32_t code, ws::WParam w, ws::LParam l);
  int Cursor(std::optional<int> cursor = std::nullopt, bool is_handle = false);
  std::string Tag(std::optional<std::string> text = std::nullopt);
  float Left(std::optional<float> value = std::nullopt);
  float Top(std::optional<float> value = std::nullopt);
  float Width(std::optional<float> value = std::nullopt);
  float Height(std::optional<float> value = std::nullopt);
  // Position 2 puts it first (bottom-most) in its list; anything else last (top-most).
  void SetZOrder(std::optional<int> position = std::nullopt, bool repaint = true);
  void Unlink();
  void LockRedraw();
  void UnlockRedraw();
  // The timer routine of a repaint transition (timer id = handle + 1).
  void TransitionTick(ws::Hwnd window, ws::Message message, uintptr_t timer_id, uint32_t time);
  virtual void BeforePaint(PaintContext&) {}
  virtual void AfterPaint(PaintContext&) {}

  // The class's event procedure; a class without one answers nothing (its bindings are then
  // not called either). -1 is "not answered".
  virtual std::optional<ws::LResult> HandleEvent(uint32_t code, ws::WParam w, ws::LParam l);

  // The class's own kind: its kind code unless the class tells more (a caption button answers
  // which of the caption buttons it is). On the host's thread.
  virtual int Kind() const { return kind_; }

  // --- For the host and the classes, on the host's thread ---

  // The kind code given at creation, which the host hands its routines.
  int KindCode() const { return kind_; }
  UiHost* Host() const;
  // The tree links.
  ControlHandle FirstChild() const { return first_child_; }
  ControlHandle LastChild() const { return last_child_; }
  ControlHandle PreviousSibling() const { return previous_sibling_; }
  ControlHandle NextSibling() const { return next_sibling_; }
  void SetSiblings(ControlHandle previous, ControlHandle next) {
    previous_sibling_ = previous;
    next_sibling_ = next;
  }
  const RectF& CurrentRect() const { return rect_; }
  const RectF& PreviousRect() const { return previous_rect_; }
  int CurrentOpacity() const { return opacity_; }
  int CurrentVisible() const { return visible_; }
  int CurrentDisabled() const { return disabled_; }
  bool CurrentFocusable() const { return focusable_; }
  bool CurrentPassesPointer() const { return passes_pointer_; }
  int CursorId() const { return cursor_; }
  const std::string& TooltipText() const { return tooltip_; }
  const gfx::Bitmap& Image() const;
  gfx::Bitmap& MutableImage();
  const gfx::Bitmap& PreviousImage() const;
  gfx::Graphics* Graphics() const;
  int TransitionFrames() const { return transition_frames_; }
  const std::vector<std::pair<uint32_t, EventRoutine>>& Bindings() const { return bindings_; }

  // The paint pass. Begin-paint fills `pc` (false without a host) for `paint_rect` (the
  // control's pixels; default all of it); with `full`, that area is cleared first. End-paint
  // of a full pass has the host recompose what was painted, and only that: a pass over one
  // row of a list recomposes that row. A pass without `full` recomposes nothing (a caret
  // drawn on the host's frame shows itself).
  bool BeginPaint(PaintContext& pc, std::optional<RectF> paint_rect = std::nullopt,
                  bool full = true);
  void EndPaint(PaintContext& pc);
  // Fills (left, top, width − 1, height − 1) of the paint rectangle.
  void FillPaintRect(PaintContext& pc, gfx::Argb color);

  // Makes the image anew, on the host's grid where the control is now, and has it redrawn:
  // always, or only when that grid differs from the image's (at a scale a move by a fraction
  // of a device pixel changes which pixels the image covers). On the host's thread.
  void FitImageToGrid(bool always);

  // Runs `f` on the host's thread, at once when already there, else waiting for it there (see
  // Threads above for a control without a host). Answers f's result, or its type's zero when
  // `f` did not run.
  template <class F>
  auto OnHostThread(F&& f) -> decltype(f());

 private:
  void MakeImage();
  void ShiftDescendants(float dx, float dy);

  bool RunOnHostThreadErased(const std::function<void()>& f);
  bool OnHomeThread() const { return std::this_thread::get_id() == home_thread_.load(); }
  // Reports `entry` called off the host's thread.
  void RequireHostThread(const char* entry) const;
  // `part` of the control in window pixels, inside the control.
  RectF OnHostRect(const RectF& part) const;
  void Unregister();

  // The thread the control lives on: its host's, or where it was constructed.
  std::atomic<std::thread::id> home_thread_;
  std::atomic<ws::Hwnd> host_window_ = 0;
  std::atomic<ControlHandle> handle_ = 0;
  ControlHandle parent_ = 0;
  int visible_ = 0;
  int disabled_ = 0;
  bool focusable_ = true;
  bool passes_pointer_ = false;
  bool redraw_enabled_ = true;
  int cursor_ = 0;
  std::vector<std::pair<uint32_t, EventRoutine>> bindings_;
  RectF rect_;
  std::string tooltip_;
  std::string tag_;
  int kind_ = 0;
  ControlHandle first_child_ = 0;
  ControlHandle last_child_ = 0;
  ControlHandle previous_sibling_ = 0;
  ControlHandle next_sibling_ = 0;
  int transition_frame_ = 0;
  gfx::Bitmap image_;
  std::unique_ptr<gfx::Graphics> graphics_;
  uintptr_t host_object_ = 0;
  int opacity_ = 255;
  gfx::Bitmap previous_image_;
  int transition_interval_ = 0;
  RectF previous_rect_;
  int transition_frames_ = 0;
  int transition_style_ = 0;
};

template <class F>
auto UiControl::OnHostThread(F&& f) -> decltype(f()) {
  using R = decltype(f());
  if (OnHomeThread()) return f();
  if constexpr (std::is_void_v<R>) {
    RunOnHostThreadErased([&] { f(); });
  } else {
    std::optional<R> result;
    RunOnHostThreadErased([&] { result.emplace(f()); });
    return result ? std::move(*result) : R{};
  }
}

// A control as its owner holds it: `Control<UiLabel> status;`, or made with
// std::make_unique<Control<UiLabel>>(). Its destructor destroys the control first, so the
// class's own handling of event 2 runs while the whole object exists, and the control is out
// of the registry before the class's members go. Control classes keep their destructors
// protected, so that they are held no other way.
template <class Class>
class Control final : public Class {
 public:
  using Class::Class;
  ~Control() override { this->Destroy(); }
};

// Delivers an event: the class's procedure first, then the first binding for the code (a 515
// binding takes 513 with the double-click marker). Answers the procedure's result, 0 without
// one or for control 0.
ws::LResult DispatchEvent(ControlHandle control, uint32_t code, ws::WParam w, ws::LParam l);

}  // namespace lw

// A thin, translucent scroll bar: two arrow triangles, a rounded track and a rounded thumb, in
// black of various alphas. The user drags the thumb, or holds an arrow down and the position
// moves by the line step every 100 ms; every change of position goes to the one notification
// routine the owner sets. With auto-hide on (the default) the bar shows only a faint thumb
// until the mouse comes over it, and fades between the two looks as the mouse enters and
// leaves.
//
// The edit box and the list view make their bars children of themselves and drive them:
//
//   Control<UiScrollBar> bar;
//   bar.CreateScrollBar(owner.Handle(), 0, 0, 0, 0, std::nullopt, 0, 100, 10, 1, 1,
//                       /*orientation: vertical*/ 2, 1, /*visible*/ 0);
//   bar.SetNotifyRoutine([&](ControlHandle, int position) { owner.SetVerticalOffset(position); });
//   bar.Maximum(content_height - view_height);  // 0 or less: no thumb, no notifications
//   bar.LineStep(line_height);
//   bar.Position(-offset);                       // no notification
//   bar.Move(left, top, 10, height);             // window pixels, as every control's rect
//   bar.Visible(1);
//
// Position keeps every value within [minimum, maximum]: a value outside is brought to the
// nearer bound (to the minimum when the maximum lies below it), so the thumb always lies on
// the track and the position read back is the one it shows.
//
// Every operation may be called from any thread: it runs on the host's thread (ui_control.h).
#pragma once

#include <functional>
#include <optional>

#include "ui/core/ui_control.h"

namespace lw {

class UiScrollBar : public UiControl {
 public:
  // Told of each change of position: (owner, position), the owner being the bar's parent
  // control, or 0 for a bar on a host's top level.
  using NotifyRoutine = std::function<void(ControlHandle owner, int position)>;

  // The parts of the bar.
  static constexpr int kNoPart = 0, kFirstArrow = 1, kSecondArrow = 2, kThumb = 3, kTrack = 4;
  // What Update is called for.
  static constexpr int kRedraw = 0, kMouseMove = 1, kButtonDown = 2;
  // The auto-repeat period of a held arrow.
  static constexpr uint32_t kRepeatMs = 100;

  std::optional<ws::LResult> HandleEvent(uint32_t code, ws::WParam w, ws::LParam l) override;
  // Hit-tests the mouse (lParam, window pixels), drags the thumb, and draws the bar's look.
  void Update(int kind, ws::WParam w, ws::LParam l);
  // The position a thumb starting at `a` (pixels along the bar) stands for.
  int PositionFromPixel(float a);
  // Where the thumb starts along the bar, in its own pixels.
  float ThumbOffset();
  // The thumb's length from the track and the maximum (0 without a range), stored.
  int ComputeThumbLength();
  // Calls the notification routine with the position; nothing without a thumb.
  void Notify();
  // Places the arrows and the track for a bar of width × height; answers the thumb length.
  int Layout(float width, float height);
  // `parent` is the owning control or a host window. The bar starts at the minimum, whatever
  // `initial_position` says. Orientation 1 is horizontal, any other value vertical. Answers
  // the handle; creating a bar that is created already answers its handle and changes
  // nothing.
  ControlHandle CreateScrollBar(uintptr_t parent, float left, float top, float width, float height,
                                std::optional<int> initial_position = std::nullopt, int minimum = 0,
                                int maximum = 100, int page_step = 10, int line_step = 1,
                                int notify_while_dragging = 1, int orientation = 1,
                                int auto_hide = 1, int visible = 1);
  // Moves the thumb without notifying (see above for values out of range).
  int Position(std::optional<int> value = std::nullopt);
  // A position below a new minimum is raised to it.
  int Minimum(std::optional<int> value = std::nullopt);
  // The position is brought into the new range and the thumb's length computed again.
  int Maximum(std::optional<int> value = std::nullopt);
  // Kept for the owner; the bar does not use it.
  int PageStep(std::optional<int> value = std::nullopt);
  // How far one auto-repeat step of an arrow moves: at least 1. A step of 0 or less is
  // refused (at creation the bar takes 1).
  int LineStep(std::optional<int> value = std::nullopt);
  // Non-zero: notify on every move of the thumb; 0: once, when the thumb is let go.
  int NotifyWhileDragging(std::optional<int> value = std::nullopt);
  // Non-zero: the faint look while the mouse is elsewhere; 0: always the full look.
  int AutoHide(std::optional<int> value = std::nullopt);
  void SetNotifyRoutine(NotifyRoutine routine);

  // What the bar shows: its orientation, the part held down (kNoPart when none), the part
  // its last drawing highlighted, and its track and thumb in its own pixels.
  int Orientation();
  int PressedPart();
  int LastHotPart();
  RectF TrackRect();
  RectF ThumbRect();

 protected:
  ~UiScrollBar() override = default;  // held as Control<UiScrollBar>

 private:
  // The full look as last drawn: what decides whether a new drawing would be the same.
  struct Look {
    int hot = 0;
    RectF thumb, track;
    int width = 0, height = 0;
    const void* image = nullptr;  // the pixels drawn on: a new image is drawn whatever the look
    bool operator==(const Look&) const = default;
  };

  bool Horizontal() const { return orientation_ == 1; }
  float TrackStart() const { return Horizontal() ? track_.left : track_.top; }
  float TrackLength() const { return Horizontal() ? track_.width : track_.height; }
  int LengthForTrack(float length) const;
  int ClampToRange(int64_t value) const;
  int HitPart(float x, float y) const;
  // The mouse in window pixels, packed as a mouse message's lParam.
  ws::LParam MouseNow() const;
  void AutoRepeat();
  void Release();

  void DoUpdate(int kind, ws::WParam w, ws::LParam l);
  int DoPositionFromPixel(float a) const;
  float DoThumbOffset() const;
  // The track with the thumb's start and length along the bar.
  RectF PlaceThumb() const;
  void DoNotify();
  int DoLayout(float width, float height);

  int minimum_ = 0;
  int maximum_ = 100;
  int page_step_ = 10;
  int line_step_ = 1;
  int notify_while_dragging_ = 1;
  int orientation_ = 1;
  int pressed_part_ = kNoPart;
  int auto_hide_ = 1;
  int position_ = 0;
  int thumb_length_ = 0;
  float grab_offset_ = 0;
  RectF track_;
  RectF thumb_;
  RectF first_arrow_;
  RectF second_arrow_;
  NotifyRoutine notify_;
  int last_hot_ = kNoPart;
  std::optional<Look> drawn_;  // none after the idle look
};

}  // namespace lw

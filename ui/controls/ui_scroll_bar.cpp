/*
 * Lays out a scroll bar's two arrows and track, maps between a position and the thumb's pixel
 * offset, and hit-tests, drags and draws the bar in answer to host events. HandleEvent sends
 * mouse, timer and redraw events to DoUpdate, AutoRepeat and Release, which share pressed_part_: a
 * press sets it in DoUpdate, dragging and the arrow timer read it, and Release clears it.
 * thumb_length_ comes from DoLayout, Maximum or ComputeThumbLength, and a value of 0 turns off the
 * thumb, its highlight and every notification. Each public operation runs its private Do
 * counterpart through OnHostThread.
 */
#include "ui/controls/ui_scroll_bar.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "ui/controls/class_helpers.h"
#include "ui/core/draw_helpers.h"

namespace lw {
namespace {

// DoPositionFromPixel takes a pixel this close to the end of the travel as the end itself, so
// float rounding cannot keep the maximum out of reach.
constexpr float kTolerance = 1e-7f;
// The shortest a thumb gets while there is a range, however long that range is.
constexpr int kMinimumThumb = 30;
// A point no bar contains: where the mouse is taken to be once it has left the bar.
constexpr ws::LParam kNowhere = ws::MakeLParam(-32768, -32768);

// All drawing is black, and only the alpha changes between the parts and the two looks.
gfx::Brush Black(int alpha) {
  return gfx::Brush::Solid(Argb(0x000000, alpha));
}
gfx::Pen BlackPen(int alpha) {
  return gfx::Pen(Argb(0x000000, alpha));
}

}  // namespace

// --- Geometry ---

int UiScrollBar::LengthForTrack(float length) const {
  // Only maximum_ is read here, not minimum_: a maximum of 0 or less means no thumb.
  if (maximum_ <= 0) return 0;
  const double l = length;
  // The thumb takes the track's share of track plus range: a track of 180 with maximum 100 gives
  // 180*180/280 = 115.7, which becomes 115; with maximum 1000 it gives 29.9, which is raised to
  // 30.
  const double v = l * (l / (l + maximum_));
  // A track whose length and the range add up to 0 gives no number: the thumb gets the
  // smallest length then.
  const int computed =
      std::isfinite(v) ? static_cast<int>(std::clamp(std::trunc(v), -1e9, 1e9)) : 0;
  return std::max(kMinimumThumb, computed);
}

// The 64-bit parameter lets a truncated double from DoPositionFromPixel arrive unnarrowed before
// it is clamped.
int UiScrollBar::ClampToRange(int64_t value) const {
  // An empty range (maximum below minimum) leaves the minimum.
  return static_cast<int>(std::max<int64_t>(minimum_, std::min<int64_t>(value, maximum_)));
}

// Each arrow is 9 px along the bar and 10 across. The track leaves 10 px at each end and is 8 px
// thick, inset by 1: a vertical bar 200 high gets its second arrow at y 191 and a track from y 10,
// 180 long.
int UiScrollBar::DoLayout(float w, float h) {
  if (Horizontal()) {
    first_arrow_ = {0, 0, 9, 10};
    second_arrow_ = {w - 9, 0, 9, 10};
    track_ = {10, 1, w - 20, 8};
  } else {
    first_arrow_ = {0, 0, 10, 9};
    second_arrow_ = {0, h - 9, 10, 9};
    track_ = {1, 10, 8, h - 20};
  }
  // Without a range there is no thumb, however the bar is laid out.
  thumb_length_ = LengthForTrack(TrackLength());
  return thumb_length_;
}

float UiScrollBar::DoThumbOffset() const {
  // A range with no width puts the thumb at the track's start and keeps the division below away
  // from zero.
  if (maximum_ <= minimum_) return TrackStart();
  // The thumb's start moves over the track minus the thumb: a track at 10 that is 180 long, with a
  // thumb of 115, gives a travel of 65. Position 50 of 0..100 then lands at 10 + 50*65/100 = 42.5.
  const double travel = double(TrackLength()) - thumb_length_;
  return static_cast<float>(TrackStart() + (double(position_) - minimum_) * travel /
                                               (double(maximum_) - minimum_));
}

// The thumb keeps the track's size and offset across the bar.
RectF UiScrollBar::PlaceThumb() const {
  RectF t = track_;
  if (Horizontal()) {
    t.left = DoThumbOffset();
    t.width = float(thumb_length_);
  } else {
    t.top = DoThumbOffset();
    t.height = float(thumb_length_);
  }
  return t;
}

// This is the inverse of DoThumbOffset: with start 10 and travel 65, pixel 42.5 gives 32.5*100/65
// = 50.
int UiScrollBar::DoPositionFromPixel(float a) const {
  const float b = TrackStart();
  const float travel = TrackLength() - float(thumb_length_);
  if (!(a > b)) return minimum_;  // also for a pixel that is no number
  // A travel of 0 or less also ends here for any pixel past the start, so the division below never
  // sees it.
  if (a >= b + travel - kTolerance) return maximum_;
  const double p = minimum_ + double(a - b) * (double(maximum_) - minimum_) / travel;
  // The value is truncated towards zero, then clamped.
  return ClampToRange(static_cast<int64_t>(std::trunc(p)));
}

// The thumb is tested before the track because it lies inside it.
int UiScrollBar::HitPart(float x, float y) const {
  if (PointInRect(first_arrow_, x, y)) return kFirstArrow;
  if (PointInRect(second_arrow_, x, y)) return kSecondArrow;
  if (PointInRect(thumb_, x, y)) return kThumb;
  if (PointInRect(track_, x, y)) return kTrack;
  return kNoPart;
}

// The cursor is made relative to the host window, as a mouse message's lParam is. DoUpdate then
// makes it relative to the bar.
ws::LParam UiScrollBar::MouseNow() const {
  const ws::PointI p = ws::GetCursorPos();
  const RectI w = ws::GetWindowRect(HostWindow());
  return ws::MakeLParam(p.x - w.left, p.y - w.top);
}

// --- Drawing ---

void UiScrollBar::DoUpdate(int kind, ws::WParam w, ws::LParam l) {
  // The mouse becomes bar-local here, and `along` is its coordinate along the bar's axis.
  const RectF at = CurrentRect();
  const float x = float(ws::XOf(l)) - at.left, y = float(ws::YOf(l)) - at.top;
  const float along = Horizontal() ? x : y;
  // Dragging the thumb: the mouse comes while the bar holds the capture.
  if (kind == kMouseMove && w == Handle() && pressed_part_ == kThumb) {
    // grab_offset_ keeps the point of the thumb that was pressed under the mouse while it moves.
    const int p = DoPositionFromPixel(along - grab_offset_);
    // An unchanged position neither redraws nor notifies.
    if (p == position_) return;
    position_ = p;
    // When notify_while_dragging_ is 0, Release notifies once at button-up instead.
    if (notify_while_dragging_) DoNotify();
  }
  // The thumb is placed again on every call, so a position set through Position or AutoRepeat
  // shows.
  thumb_ = PlaceThumb();
  const float width = at.width, height = at.height;
  std::vector<PointF> first, second;
  if (Horizontal()) {
    const float x2 = width - 9;
    // Each arrow's tip points out towards its own end. The second triangle mirrors the first
    // within the last 9 px.
    first = {{2, 4.5f}, {5, 1}, {5, 8}};
    second = {{x2 + 6, 4.5f}, {x2 + 3, 1}, {x2 + 3, 8}};
  } else {
    const float y2 = height - 9;
    first = {{4.5f, 2}, {1, 5}, {8, 5}};
    second = {{4.5f, y2 + 6}, {1, y2 + 3}, {8, y2 + 3}};
  }
  // A kRedraw with auto-hide on draws only the faint thumb; that is how kMouseLeave returns the
  // bar to its idle look.
  const bool full = kind == kMouseMove || kind == kButtonDown || auto_hide_ == 0;
  int hot = kNoPart;
  std::optional<Look> look;
  if (full) {
    if (kind == kButtonDown) {
      // A new press starts from where it lands, whatever an earlier one left behind.
      hot = HitPart(x, y);
      pressed_part_ = hot;
      if (hot == kThumb) grab_offset_ = along - (Horizontal() ? thumb_.left : thumb_.top);
    } else {
      // A held part stays highlighted even when the mouse has moved off it.
      hot = pressed_part_ ? pressed_part_ : HitPart(x, y);
    }
    // The image's pointer and size are part of the look, so a new image is always drawn.
    look = Look{hot, thumb_, track_, Image().Width(), Image().Height(), Image().Data()};
    // The same highlight over the same thumb: drawing again would change nothing.
    if (kind != kButtonDown && hot != kNoPart && hot == last_hot_ && drawn_ == look) return;
  }
  PaintContext pc;
  // When painting cannot begin, last_hot_ and drawn_ keep what was last drawn.
  if (!BeginPaint(pc)) return;
  gfx::Graphics& g = *pc.graphics;
  if (full) {
    const auto arrow = [&](const RectF& r, const std::vector<PointF>& triangle, bool is_hot) {
      // Without a thumb, an arrow is never highlighted.
      if (is_hot && thumb_length_ > 0) {
        DrawRounded(g, r, 4, Argb(0x000000, 160));
        g.FillPolygon(Black(160), triangle);
        g.DrawPolygon(BlackPen(140), triangle);
      } else {
        g.FillPolygon(Black(100), triangle);
        g.DrawPolygon(BlackPen(60), triangle);
      }
    };
    arrow(first_arrow_, first, hot == kFirstArrow);
    arrow(second_arrow_, second, hot == kSecondArrow);
    const gfx::Path track = RoundedPath(track_, 6);
    g.FillPath(Black(40), track);
    g.DrawPath(BlackPen(30), track);
    if (thumb_length_ > 0) {
      const gfx::Path thumb = RoundedPath(thumb_, 6);
      g.FillPath(Black(110), thumb);
      g.DrawPath(BlackPen(80), thumb);
    }
  } else if (thumb_length_ > 0) {
    const gfx::Path thumb = RoundedPath(thumb_, 6);
    g.FillPath(Black(40), thumb);
    g.DrawPath(BlackPen(30), thumb);
  }
  // With no thumb, no part is recorded as hot.
  if (thumb_length_ < 1) hot = kNoPart;
  last_hot_ = hot;
  if (look) look->hot = hot;
  // After the faint look, drawn_ is empty, so the next full look never matches it and is always
  // drawn.
  drawn_ = look;
  // The timer starts on every press. AutoRepeat stops it at its first tick unless an arrow is
  // held.
  if (kind == kButtonDown) ws::SetTimer(HostWindow(), Handle(), kRepeatMs);
  EndPaint(pc);
}

// --- Input ---

void UiScrollBar::DoNotify() {
  // No thumb means no notification, which covers a maximum of 0 or less.
  if (thumb_length_ <= 0 || !notify_) return;
  // The routine runs from a copy, so it can replace notify_ without destroying itself mid-call.
  NotifyRoutine routine = notify_;  // the routine may set another
  routine(UiControl::Parent(), position_);
}

// Each tick moves by line_step_ towards the held arrow's bound and stops the timer there. From 3
// with step 5 and minimum 0, p is -2, so the position becomes 0 and the timer ends.
void UiScrollBar::AutoRepeat() {
  const ws::Hwnd window = HostWindow();
  if (pressed_part_ == kFirstArrow) {
    const int64_t p = int64_t{position_} - line_step_;
    if (minimum_ >= p) {
      ws::KillTimer(window, Handle());
      position_ = minimum_;
    } else {
      position_ = static_cast<int>(p);
    }
  } else if (pressed_part_ == kSecondArrow) {
    const int64_t p = int64_t{position_} + line_step_;
    if (p >= maximum_) {
      ws::KillTimer(window, Handle());
      position_ = maximum_;
    } else {
      position_ = static_cast<int>(p);
    }
  } else {
    ws::KillTimer(window, Handle());
    return;
  }
  // The update goes as a mouse move at the current cursor, so the moved thumb and the held arrow's
  // highlight are drawn.
  DoUpdate(kMouseMove, 0, MouseNow());
  DoNotify();
}

// Releasing the thumb notifies once when notifications are not sent during the drag.
void UiScrollBar::Release() {
  const bool thumb = pressed_part_ == kThumb;
  pressed_part_ = kNoPart;
  if (thumb && !notify_while_dragging_) DoNotify();
}

std::optional<ws::LResult> UiScrollBar::HandleEvent(uint32_t code, ws::WParam w, ws::LParam l) {
  switch (code) {
    case ev::kDestroyed:
      // The repeat timer goes with the bar: a bar made again at this address must not get it.
      ws::KillTimer(HostWindow(), Handle());
      // With maximum 0 the thumb length stays 0, so DoNotify stays silent.
      position_ = thumb_length_ = maximum_ = minimum_ = 0;
      pressed_part_ = last_hot_ = kNoPart;
      notify_ = nullptr;
      drawn_.reset();
      return -1;
    case ev::kRedraw:
      DoUpdate(kRedraw, 0, MouseNow());
      return -1;
    case ev::kTimer:
      AutoRepeat();
      return -1;
    case ws::WM_MOUSEMOVE:
      // While an arrow is held, mouse moves are ignored and AutoRepeat redraws at each tick.
      if (pressed_part_ != kFirstArrow && pressed_part_ != kSecondArrow) DoUpdate(kMouseMove, w, l);
      return -1;
    case ws::WM_LBUTTONDOWN:
      DoUpdate(kButtonDown, w, l);
      return -1;
    case ws::WM_LBUTTONUP:
      Release();
      return -1;
    case ev::kFocusLost:
      // The host takes a held press away when its window is deactivated: the press ends
      // here as it would at button-up, so no arrow goes on repeating.
      if (pressed_part_ != kNoPart) Release();
      return -1;
    case ev::kMouseEnter:
      if (TransitionInterval()) Transition(5);
      DoUpdate(kMouseMove, w, MouseNow());
      return -1;
    case ev::kMouseLeave:
      if (TransitionInterval()) Transition(5);
      // The move to kNowhere drops the hover highlight; the kRedraw after it then draws the faint
      // look when auto-hide is on.
      DoUpdate(kMouseMove, w, kNowhere);
      DoUpdate(kRedraw, 0, kNowhere);
      return -1;
    case ev::kResized:
      // For a resize, w and l carry the new width and height.
      DoLayout(float(w), float(l));
      return -1;
    case ev::kCaptureQuery:
      return 1;
    case ev::kTransitionFinished:
      Transition(0);
      return -1;
    default:
      return -1;
  }
}

// --- Operations ---

void UiScrollBar::Update(int kind, ws::WParam w, ws::LParam l) {
  // Each public operation runs on the host's thread through OnHostThread.
  OnHostThread([&] { DoUpdate(kind, w, l); });
}

int UiScrollBar::PositionFromPixel(float a) {
  return OnHostThread([&] { return DoPositionFromPixel(a); });
}

float UiScrollBar::ThumbOffset() {
  return OnHostThread([&] { return DoThumbOffset(); });
}

// Unlike LengthForTrack, this stores the length it answers.
int UiScrollBar::ComputeThumbLength() {
  return OnHostThread([&] {
    thumb_length_ = LengthForTrack(TrackLength());
    return thumb_length_;
  });
}

void UiScrollBar::Notify() {
  OnHostThread([&] { DoNotify(); });
}

int UiScrollBar::Layout(float width, float height) {
  return OnHostThread([&] { return DoLayout(width, height); });
}

ControlHandle UiScrollBar::CreateScrollBar(uintptr_t parent, float left, float top, float width,
                                           float height, std::optional<int>, int minimum,
                                           int maximum, int page_step, int line_step,
                                           int notify_while_dragging, int orientation,
                                           int auto_hide, int visible) {
  return CreateOnHostThread(parent, [&]() -> ControlHandle {
    // A bar that exists already keeps all its settings.
    if (ControlHandle made = Handle()) return made;
    minimum_ = minimum;
    maximum_ = maximum;
    page_step_ = page_step;
    // A step of 0 or less becomes 1, so a held arrow always moves towards its own bound.
    line_step_ = line_step > 0 ? line_step : 1;
    notify_while_dragging_ = notify_while_dragging;
    orientation_ = orientation;
    auto_hide_ = auto_hide;
    position_ = minimum;
    pressed_part_ = last_hot_ = kNoPart;
    drawn_.reset();
    // The layout comes before Create, so the first drawing has a track and a thumb length.
    DoLayout(width, height);
    return Create(parent, {left, top, width, height}, kind::kScrollBar, visible, true, std::nullopt,
                  60);
  });
}

// The bar repaints only when the clamped value differs, and it never notifies here.
int UiScrollBar::Position(std::optional<int> value) {
  return OnHostThread([&] {
    if (value) {
      const int p = ClampToRange(*value);
      if (p != position_) {
        position_ = p;
        Repaint();
      }
    }
    return position_;
  });
}

int UiScrollBar::Minimum(std::optional<int> value) {
  return OnHostThread([&] {
    if (value) {
      minimum_ = *value;
      // Only a position below the new minimum moves. The thumb length is kept, since it depends on
      // the maximum alone.
      if (position_ < minimum_) position_ = minimum_;
      Repaint();
    }
    return minimum_;
  });
}

int UiScrollBar::Maximum(std::optional<int> value) {
  return OnHostThread([&] {
    if (value) {
      maximum_ = *value;
      // Setting maximum to -5 with minimum 0 makes ClampToRange answer 0, and LengthForTrack
      // answers 0, so there is no thumb.
      position_ = ClampToRange(position_);
      thumb_length_ = LengthForTrack(TrackLength());
      Repaint();
    }
    return maximum_;
  });
}

int UiScrollBar::PageStep(std::optional<int> value) {
  // Stored without a repaint; nothing in the bar reads it.
  return Setting(*this, page_step_, value, {.repaint = false});
}

int UiScrollBar::LineStep(std::optional<int> value) {
  // A step that does not move towards the arrow's bound would run past the other one.
  if (value && *value <= 0) value.reset();
  return Setting(*this, line_step_, value, {.repaint = false});
}

int UiScrollBar::NotifyWhileDragging(std::optional<int> value) {
  return Setting(*this, notify_while_dragging_, value, {.repaint = false});
}

int UiScrollBar::AutoHide(std::optional<int> value) {
  return Setting(*this, auto_hide_, value, {.repaint = false});
}

void UiScrollBar::SetNotifyRoutine(NotifyRoutine routine) {
  OnHostThread([&] { notify_ = std::move(routine); });
}

int UiScrollBar::Orientation() {
  return OnHostThread([&] { return orientation_; });
}

int UiScrollBar::PressedPart() {
  return OnHostThread([&] { return pressed_part_; });
}

int UiScrollBar::LastHotPart() {
  return OnHostThread([&] { return last_hot_; });
}

RectF UiScrollBar::TrackRect() {
  return OnHostThread([&] { return track_; });
}

// The thumb is placed from the current position, not taken from thumb_ as last drawn.
RectF UiScrollBar::ThumbRect() {
  return OnHostThread([&] { return PlaceThumb(); });
}

}  // namespace lw

/*
 * Holds a copy of the image bytes, decodes them at the host's scale, and counts frames from 1.
 * TakeImage resets the frame count, current frame and delays for each new image, and Draw shows
 * one frame with the background, sizing and frames. DoPaint draws current_frame_ and, when there
 * is more than one frame, arms a host-window timer that uses the control's handle as its id and
 * that frame's delay. A timer event while animating calls DoPaint again, so the animation runs as
 * a chain of paints. While a transition plays, timer events are ignored; destruction stops the
 * timer and drops the image, bytes and delays.
 */
#include "ui/controls/ui_picture.h"

#include <algorithm>
#include <climits>

#include "assets/embedded.h"
#include "ui/controls/class_helpers.h"
#include "ui/core/draw_helpers.h"
#include "ui/core/toolkit.h"
#include "ui/core/ui_host.h"

namespace lw {
namespace {

// The shortest period a window timer has: a frame delay of 0 is not a busy loop.
constexpr uint32_t kShortestTimerMs = 10;
// A frame without a delay of its own is shown for 10 hundredths of a second.
constexpr int kDefaultDelay = 10;

std::unique_ptr<gfx::Image> Decode(std::span<const uint8_t> bytes, double scale) {
  // All frames, as decoded; one of the program's own pictures in the form for the scale.
  return LoadPicture(bytes, false, true, scale);
}

// The scale of the host a control made in `parent` (a window or a control) is drawn at.
double ScaleUnder(uintptr_t parent) {
  // The scale comes first from a parent control's host, then from a parent host window, and is 1
  // when the parent is neither.
  if (UiControl* control = UiControl::FromHandle(parent)) {
    if (UiHost* host = control->Host()) return host->Grid().scale;
  }
  if (UiHost* host = UiHost::FromWindow(parent)) return host->Grid().scale;
  return 1;
}

}  // namespace

void UiPicture::TakeImage(std::unique_ptr<gfx::Image> image) {
  image_ = std::move(image);
  // A decoded image that reports no frames still counts as one; no image counts as zero.
  frame_count_ = image_ ? std::max(1, image_->FrameCount()) : 0;
  current_frame_ = frame_count_ > 0 ? 1 : 0;
  // The delays come straight from the image and may be empty; CreatePicture fills in a default.
  frame_delays_ = image_ ? image_->FrameDelays() : std::vector<int>();
}

void UiPicture::FixZeroDelays() {
  // The check is made on every call, so SetImage applies the creation-time flag to each new image.
  if (!fix_zero_delays_) return;
  for (int& d : frame_delays_)
    if (d == 0) d = kDefaultDelay;
}

uint32_t UiPicture::DelayMs(int frame) const {
  // A frame of 0 or less reads the first delay; a frame past the list uses 10 hundredths.
  const size_t i = static_cast<size_t>(std::max(1, frame) - 1);
  const int delay = i < frame_delays_.size() ? frame_delays_[i] : kDefaultDelay;
  // Hundredths become ms: delays of {5, 12} give 50 ms for frame 1 and 120 for frame 2. A delay of
  // 0 or less gives the 10 ms floor.
  return std::max(kShortestTimerMs, static_cast<uint32_t>(std::max(0, delay)) * 10);
}

void UiPicture::Release() {
  image_.reset();
  image_bytes_.clear();
  frame_delays_.clear();
}

ControlHandle UiPicture::CreatePicture(uintptr_t parent, float left, float top, float width,
                                       float height, std::span<const uint8_t> bytes, int animate,
                                       gfx::Argb background, int fix_zero_delays, int sizing_mode,
                                       RectI nine_grid, uint32_t frame_style, int visible) {
  return CreateOnHostThread(parent, [&]() -> ControlHandle {
    if (ControlHandle made = Handle()) return made;
    // The bytes are copied, so the caller's span need not outlive the call, and Decode reads the
    // copy.
    image_bytes_.assign(bytes.begin(), bytes.end());
    TakeImage(Decode(image_bytes_, ScaleUnder(parent)));
    animate_ = animate;
    frame_style_ = frame_style;
    sizing_mode_ = sizing_mode;
    background_ = background;
    // Any image gets at least one delay, so FrameDelays never comes back empty while an image is
    // held.
    if (frame_delays_.empty() && image_) frame_delays_ = {kDefaultDelay};
    // The flag is stored before FixZeroDelays reads it.
    fix_zero_delays_ = fix_zero_delays;
    FixZeroDelays();
    nine_grid_ = nine_grid;
    transition_running_ = false;
    return Create(parent, {left, top, width, height}, kind::kPicture, visible, true);
  });
}

ControlHandle UiPicture::CreateIconPicture(uintptr_t parent, float left, float top, float width,
                                           float height, const gfx::Icon& icon,
                                           gfx::Argb background, int sizing_mode,
                                           uint32_t frame_style, int visible) {
  return CreateOnHostThread(parent, [&]() -> ControlHandle {
    if (ControlHandle made = Handle()) return made;
    image_bytes_.clear();
    // An icon becomes a one-frame image, with no bytes kept.
    TakeImage(gfx::Image::Single(icon.ToBitmap()));
    animate_ = 0;
    frame_delays_ = {kDefaultDelay};
    frame_style_ = frame_style;
    sizing_mode_ = sizing_mode;
    background_ = background;
    fix_zero_delays_ = 0;
    nine_grid_ = {};
    transition_running_ = false;
    return Create(parent, {left, top, width, height}, kind::kPicture, visible, true);
  });
}

int UiPicture::Animate(std::optional<int> flag) {
  return OnHostThread([&] {
    if (flag) {
      // Both turning animation on and turning it off go back to frame 1, or 0 without an image.
      current_frame_ = frame_count_ > 0 ? 1 : 0;
      animate_ = *flag;
      Repaint();
    }
    return animate_;
  });
}

std::vector<uint8_t> UiPicture::SetImage(std::optional<std::span<const uint8_t>> bytes,
                                         std::optional<int> style, int frames, int interval,
                                         bool repaint) {
  return OnHostThread([&] {
    if (bytes) {
      // Release clears image_bytes_, so the copy is taken first in case `bytes` views them.
      std::vector<uint8_t> copy(bytes->begin(), bytes->end());  // they may be the picture's own
      if (style) TransitionStyle(*style);
      Release();
      image_bytes_ = std::move(copy);
      // Without a host the image is decoded at scale 1.
      TakeImage(Decode(image_bytes_, Host() ? Host()->Grid().scale : 1));
      FixZeroDelays();
      if (repaint) {
        // Without a style the new image shows at once: no transition starts, and one still
        // running ends at its next step.
        if (style) {
          Transition(frames, interval);
        } else {
          Transition(0);
        }
        Repaint();
      }
    }
    // The stored bytes come back also when `bytes` is absent, which makes a call without arguments
    // a getter.
    return image_bytes_;
  });
}

gfx::Argb UiPicture::BackgroundColor(std::optional<gfx::Argb> color) {
  return Setting(*this, background_, color);
}

void UiPicture::DrawSized(gfx::Graphics& g, const RectF& area) {
  const gfx::Bitmap& frame = image_->Frame();
  switch (sizing_mode_) {
    case kNatural:
      // Natural size is drawn from the origin, bounded by the area's width and height.
      DrawImageAt(g, frame, {0, 0, area.width, area.height}, false);
      return;
    case kStretch:
      g.DrawImage(frame, area);
      return;
    case kCentre:
      DrawImageAt(g, frame, area, true);
      return;
    case kNineGrid:
      // A nine-grid that is empty or inverted falls back to the natural size.
      if (nine_grid_.right <= nine_grid_.left || nine_grid_.bottom <= nine_grid_.top) {
        DrawImageAt(g, frame, {0, 0, area.width, area.height}, false);
      } else {
        DrawNineGrid(g, frame, area, FromSystemRect(nine_grid_));
      }
      return;
    default:  // no image
      return;
  }
}

bool UiPicture::Draw(int frame) {
  PaintContext pc;
  if (!BeginPaint(pc)) return false;
  gfx::Graphics& g = *pc.graphics;
  if (background_ != 0) FillPaintRect(pc, background_);
  if (image_) {
    // SelectFrame counts from 0, the control from 1.
    if (frame_count_ > 1) image_->SelectFrame(frame - 1);
    DrawSized(g, pc.paint_rect);
  }
  if (frame_style_ != 0) DrawFrame(g, pc.paint_rect, frame_style_);
  // The dotted focus frame (style 4) is drawn over any frame of the control's own.
  if (pc.host->FocusFrameControl() == Handle()) DrawFrame(g, pc.paint_rect, 4);
  EndPaint(pc);
  // The frame is remembered so that focus changes can redraw exactly what is shown.
  shown_frame_ = frame;
  return true;
}

void UiPicture::DoPaint() {
  // A disabled picture draws nothing, but the counter still advances; it stops at INT_MAX so the
  // increment cannot overflow.
  if (CurrentDisabled()) {
    if (current_frame_ < INT_MAX) ++current_frame_;
    return;
  }
  const auto restart = [&] {
    // This wraps past the last frame, or returns to 1 whenever animation is off, while 0 (no
    // image) is left alone. With 3 frames, 4 becomes 1.
    if (current_frame_ != 0 && (current_frame_ > frame_count_ || !animate_)) current_frame_ = 1;
  };
  restart();
  // Without a host nothing is drawn and no timer is armed.
  if (!Draw(current_frame_)) return;
  if (frame_count_ < 2) {
    if (current_frame_ < INT_MAX) ++current_frame_;
    return;
  }
  // The frame now drawn stays for its own delay.
  const uint32_t shown_for = DelayMs(current_frame_);
  const ws::Hwnd window = HostWindow();
  // The previous timer is killed so only one is pending per control.
  ws::KillTimer(window, Handle());
  ++current_frame_;
  // With 3 frames, having drawn frame 3 leaves current_frame_ at 4, which wraps to 1 for the next
  // tick.
  restart();
  ws::SetTimer(window, Handle(), shown_for);
}

void UiPicture::Paint() {
  OnHostThread([&] { DoPaint(); });
}

std::optional<ws::LResult> UiPicture::HandleEvent(uint32_t code, ws::WParam, ws::LParam) {
  switch (code) {
    case ev::kDestroyed:
      ws::KillTimer(HostWindow(), Handle());
      current_frame_ = frame_count_ = animate_ = fix_zero_delays_ = shown_frame_ = 0;
      transition_running_ = false;
      Release();
      return -1;
    case ev::kRedraw:
      if (UiHost* host = Host(); host && image_ && !image_bytes_.empty() && !animate_) {
        // Drawn at another scale now: the picture's form for it, when it has one.
        const bool twice = image_->Frame().Grid().scale == 2;
        // The image is decoded again only when the bytes have a twice form; TakeImage then
        // restarts at frame 1.
        if (twice != (host->Grid().scale > 1.5) && !assets::TwiceForm(image_bytes_).empty())
          TakeImage(Decode(image_bytes_, host->Grid().scale));
      }
      DoPaint();
      return -1;
    case ev::kShown:
      DoPaint();
      return -1;
    case ev::kFocusGained:
    case ev::kFocusLost:
      // The focus frame comes or goes around the frame on show; the animation keeps its pace.
      if (!CurrentDisabled() && shown_frame_ != 0) Draw(shown_frame_);
      return -1;
    case ev::kTimer:
      // Frames wait while a new image comes in.
      if (transition_running_) return -1;
      if (!animate_ || frame_count_ == 0) {
        // The timer is stopped once animation is off or there is no image, so idle ticks end.
        ws::KillTimer(HostWindow(), Handle());
      } else {
        DoPaint();
      }
      return -1;
    case ev::kTransitionStarted:
      transition_running_ = true;
      return -1;
    case ev::kTransitionFinished:
      // The transition is ended as SetImage does without a style, then the frames may go on.
      Transition(0);
      transition_running_ = false;
      return -1;
    default:
      return -1;
  }
}

int UiPicture::CurrentFrame() {
  return OnHostThread([&] { return current_frame_; });
}

int UiPicture::FrameCount() {
  return OnHostThread([&] { return frame_count_; });
}

std::vector<int> UiPicture::FrameDelays() {
  return OnHostThread([&] { return frame_delays_; });
}

}  // namespace lw

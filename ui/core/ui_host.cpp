// The host window: attaching and detaching, its surfaces, caption buttons and the window
// messages it handles itself. Painting is in host_painting.cpp, input in host_input.cpp.
#include "ui/core/ui_host.h"

#include <algorithm>
#include <mutex>
#include <set>
#include <string>

#include "base/codepage.h"
#include "base/programming_error.h"
#include "ui/core/decode_ahead.h"
#include "ui/core/draw_helpers.h"
#include "ui/core/host_requests.h"
#include "ui/core/toolkit.h"
#include "ui/core/ui_caption_button.h"
#include "ui/core/ui_control.h"

namespace lw {
namespace {

// Registry of every constructed host, guarded by its mutex. FromHandle and FromWindow answer a
// host only while it is in this set, so a handle or window property that still names a destroyed
// host gives null.
struct HostRegistry {
  std::mutex mutex;
  std::set<UiHost*> live;
};
HostRegistry& Hosts() {
  // Allocated once and never deleted, so a host destroyed late in the process still finds the
  // registry and its mutex.
  static HostRegistry* r = new HostRegistry();
  return *r;
}

// Caption buttons are made in this order, each only when its flag is set in frame_flags_. Attach
// places them from the right edge leftwards, so the first kind listed sits right-most.
constexpr int kCaptionKinds[] = {
    frame::kClose, frame::kMaximize, frame::kMinimize, 32, 64, 128, 256};

}  // namespace

UiHost::UiHost() {
  std::lock_guard<std::mutex> lock(Hosts().mutex);
  Hosts().live.insert(this);
}

// Detaches only while the window procedure is still hooked and the window exists. Once the host is
// erased, FromHandle answers null, so the pacer's timer routine no longer reaches it.
UiHost::~UiHost() {
  if (previous_proc_set_ && ws::IsWindow(window_)) Detach(window_);
  std::lock_guard<std::mutex> lock(Hosts().mutex);
  Hosts().live.erase(this);
}

// A host handle is the host's own address (Attach sets handle_ from this). The pointer is only
// looked up in the set, never dereferenced, before it is found live.
UiHost* UiHost::FromHandle(ControlHandle handle) {
  auto* host = reinterpret_cast<UiHost*>(handle);
  std::lock_guard<std::mutex> lock(Hosts().mutex);
  return host && Hosts().live.count(host) ? host : nullptr;
}

void UiHost::DecodeBackgroundAhead(std::span<const uint8_t> image) {
  // As RenderBackground loads it: a complete picture, its first frame copied.
  DecodeAhead(image, false, false);
}

// The property is set in Attach and removed in Detach. A property left on a window whose host has
// gone is answered null by the registry check.
UiHost* UiHost::FromWindow(ws::Hwnd window) {
  if (!window) return nullptr;
  auto* host = reinterpret_cast<UiHost*>(ws::GetProp(window, kHostProperty));
  if (!host) return nullptr;
  std::lock_guard<std::mutex> lock(Hosts().mutex);
  return Hosts().live.count(host) ? host : nullptr;
}

const gfx::Bitmap* UiHost::BackgroundImage() const {
  // A skin source that is another live host lends its background image. A skin source naming this
  // host itself falls through to its own image.
  if (UiHost* skin = FromWindow(skin_source_); skin && skin != this) return skin->BackgroundImage();
  return background_image_ ? &background_image_->Frame() : nullptr;
}

void UiHost::RequireHostThread(const char* entry) const {
  const std::thread::id thread = thread_.load();
  // Nothing is reported while no thread is recorded: before Attach and after Detach any thread
  // passes.
  if (thread != std::thread::id() && thread != std::this_thread::get_id()) {
    ReportProgrammingError(std::string("the host's ") + entry + " called off its thread");
  }
}

gfx::Bitmap& UiHost::FrameBitmap() {
  RequireHostThread("FrameBitmap");
  return frame_;
}

gfx::Graphics* UiHost::FrameGraphics() {
  RequireHostThread("FrameGraphics");
  return graphics_.get();
}

size_t UiHost::PendingRequests() const {
  return detail::PendingRequests(window_);
}

void UiHost::SetHoverControl(ControlHandle c) {
  UiControl* control = UiControl::FromHandle(c);
  // Handle 0 clears the hover control. Any other handle is ignored unless it names a live control
  // of this host.
  if (c && (!control || control->Host() != this)) return;
  hover_ = c;
}

void UiHost::SetFocusedControl(ControlHandle c) {
  UiControl* control = UiControl::FromHandle(c);
  if (c && (!control || control->Host() != this)) return;
  focused_ = c;
}

// Clears every input reference the host keeps to `c`. Clearing the pressed control also drops the
// flag that tracks a held button.
void UiHost::Forget(ControlHandle c) {
  if (pressed_ == c) {
    pressed_ = 0;
    pressed_flag_ = false;
  }
  if (focused_ == c) focused_ = 0;
  if (hover_ == c) hover_ = 0;
  if (focus_frame_ == c) focus_frame_ = 0;
}

gfx::Bitmap UiHost::Surface(int width, int height) const {
  // Sizes are clamped to at least 1, so a zero or negative window size still yields a drawable
  // bitmap on the current grid.
  return gfx::Bitmap::ForDrawing(float(std::max(1, width)), float(std::max(1, height)), grid_);
}

void UiHost::CreateSurfaces() {
  // The graphics draws on frame_, so it is released before frame_ is replaced. The grid is read
  // before any surface is made, because Surface uses it.
  graphics_.reset();
  grid_ = gfx::DeviceGrid::OfScale(ws::WindowScale(window_));
  frame_ = Surface(width_, height_);
  graphics_ = std::make_unique<gfx::Graphics>(frame_);
  graphics_->SetSmoothingMode(gfx::SmoothingMode::kAntiAlias);
  graphics_->SetTextRenderingHint(gfx::TextRenderingHint::kAntiAliasGridFit);
  background_ = Surface(width_, height_);
  shown_ = gfx::Bitmap();
  EnsureScratch();
}

void UiHost::EnsureScratch() {
  // The shared scratch surface grows to the largest host; it is drawn at the scale of the host
  // that uses it.
  gfx::Bitmap& scratch = Scratch();
  // Worked example: a scratch of 800×600 on this grid and a host of 1024×500 give w=1024 and
  // h=600, so the scratch is remade at 1024×600. On a different grid, only this host's size
  // counts.
  const float w =
      scratch.Grid() == grid_ ? std::max(scratch.LogicalWidth(), float(width_)) : float(width_);
  const float h =
      scratch.Grid() == grid_ ? std::max(scratch.LogicalHeight(), float(height_)) : float(height_);
  if (scratch.IsNull() || scratch.Grid() != grid_ || scratch.LogicalWidth() < w ||
      scratch.LogicalHeight() < h) {
    scratch = gfx::Bitmap::ForDrawing(std::max(1.0f, w), std::max(1.0f, h), grid_);
  }
}

void UiHost::OnScaleChanged() {
  // Acts only while attached and when the window's scale differs from the surfaces' grid. The
  // queue is bound again because its graphics was replaced.
  if (!previous_proc_set_ || ws::WindowScale(window_) == grid_.scale) return;
  CreateSurfaces();
  queue_.Bind(window_, this, graphics_.get());
  // Every control draws its image again on the new grid.
  const std::function<void(ControlHandle)> remake = [&](ControlHandle first) {
    // Depth first: each control's children are remade before its next sibling. A handle that no
    // longer names a control ends that sibling list.
    for (ControlHandle h = first; h;) {
      UiControl* c = UiControl::FromHandle(h);
      if (!c) break;
      c->FitImageToGrid(true);
      remake(c->FirstChild());
      h = c->NextSibling();
    }
  };
  remake(first_control_);
  RenderBackground(std::nullopt, background_color_, 0, true);
}

namespace {
// The scratch surface every host shares, with its graphics (which follows it as it grows).
struct ScratchSurface {
  ScratchSurface() {
    graphics.SetSmoothingMode(gfx::SmoothingMode::kAntiAlias);
    graphics.SetTextRenderingHint(gfx::TextRenderingHint::kAntiAliasGridFit);
  }
  gfx::Bitmap bitmap;
  // Declared after `bitmap`, so the bitmap exists when the graphics is constructed on it.
  gfx::Graphics graphics{bitmap};
};
ScratchSurface& SharedScratch() {
  static ScratchSurface* scratch = new ScratchSurface();  // lives as long as the process
  return *scratch;
}
}  // namespace

gfx::Bitmap& UiHost::Scratch() {
  return SharedScratch().bitmap;
}

gfx::Graphics& UiHost::ScratchGraphics() {
  return SharedScratch().graphics;
}

bool UiHost::Attach(const AttachParams& p) {
  // Refuses a null or dead window, and the window already attached. A host attached elsewhere is
  // detached first.
  if (!p.window || !ws::IsWindow(p.window) || (previous_proc_set_ && p.window == window_))
    return false;
  if (previous_proc_set_) Detach(window_);
  window_ = p.window;
  opacity_ = p.opacity;
  placement_ = p.placement;
  edge_highlight_ = p.edge_highlight;
  corner_style_ = p.corner_style;
  uint32_t style = ws::GetStyle(window_);
  resizable_ = p.resizable.value_or((style & ws::WS_THICKFRAME) != 0);
  draggable_ = p.draggable;
  // Blur behind needs a desktop compositor service: there is none to ask here.
  blur_behind_ = p.blur_behind.value_or(false) && opacity_ != -1;
  nine_grid_ = p.nine_grid;
  skin_source_ = p.skin_source;

  // Worked cases: no frame_flags means defaults, which add the icon, title and close flags, plus
  // maximize and minimize when the style has those boxes. An explicit 0 adds no system menu and no
  // flags. Any other explicit value without kDefaults is taken as given. The kDefaults bit itself
  // is always dropped.
  int flags = p.frame_flags.value_or(frame::kDefaults);
  if (!p.frame_flags || *p.frame_flags != 0) {
    style |= ws::WS_SYSMENU;
    if (!p.frame_flags || (flags & frame::kDefaults)) {
      flags |= frame::kIcon | frame::kTitle | frame::kClose;
      if (style & ws::WS_MAXIMIZEBOX) flags |= frame::kMaximize;
      if (style & ws::WS_MINIMIZEBOX) flags |= frame::kMinimize;
    }
  }
  flags &= ~frame::kDefaults;
  frame_flags_ = flags | frame::kShadow;

  style |= ws::WS_POPUP;
  // Timers use this handle: the fade-in uses handle_ itself (killed in Detach) and the pacer uses
  // handle_ + 1.
  handle_ = reinterpret_cast<ControlHandle>(this);
  thread_ = ws::GetWindowThread(window_);
  ws::SetProp(window_, kHostProperty, handle_);
  // Opens the window's request store, which cross-thread redraw and event requests are taken from
  // (TakeRedrawRequest, TakeEventRequest).
  detail::OpenRequests(window_);
  host_cursor_ = DefaultCursor();
  // Frame styles are stripped here. A thick frame comes back only at the end of Attach, when the
  // host is resizable.
  style &= ~(ws::WS_THICKFRAME | ws::WS_DLGFRAME | ws::WS_BORDER);
  if (!(frame_flags_ & frame::kMinimize)) style &= ~ws::WS_MINIMIZEBOX;
  if (!(frame_flags_ & frame::kMaximize)) style &= ~ws::WS_MAXIMIZEBOX;
  ws::SetStyle(window_, style);
  Draggable(p.draggable);

  RectI r = ws::GetWindowRect(window_);
  width_ = r.width();
  height_ = r.height();
  CreateSurfaces();
  // An opacity of -1 leaves the window unlayered, and also turned blur behind off above.
  if (opacity_ != -1) ws::SetExStyle(window_, ws::GetExStyle(window_) | ws::WS_EX_LAYERED);
  queue_.Bind(window_, this, graphics_.get());
  // The pacer's timer finds the host by its handle: one that has gone is not reached.
  pacer_.Bind(
      window_, handle_ + 1,
      [this](std::optional<RectI> part) {
        if (!frame_.IsNull()) PresentBitmap(frame_, part);
      },
      [handle = handle_](ws::Hwnd, ws::Message, uintptr_t, uint32_t) {
        if (UiHost* host = FromHandle(handle)) host->PresentDue();
      });

  // The window's procedure leads to this host from now on.
  previous_proc_ = ws::SetWindowProc(window_, [this](ws::Hwnd, ws::Message m, ws::WParam w,
                                                     ws::LParam l) { return WindowProc(m, w, l); });
  previous_proc_set_ = true;

  // While busy_ is set, WM_PAINT presents nothing and a control move redraws nothing. This covers
  // the caption buttons being created.
  busy_ = true;
  MakeDecorations();
  caption_buttons_.clear();
  // Worked example: at width 800 with all three standard buttons, close sits at x=749 (width 39),
  // maximize at 721 and minimize at 693, each 19 high at y=7.
  int x = width_ - 12;
  for (int kind : kCaptionKinds) {
    if (!(frame_flags_ & kind)) continue;
    int w = kind == frame::kClose ? 39 : 28;
    x -= w;
    auto button = std::make_unique<Control<UiCaptionButton>>();
    button->Create(window_, x, 7, w, 19, kind);
    caption_buttons_.push_back(std::move(button));
  }
  busy_ = false;
  if (!p.image.empty()) {
    RenderBackground(std::span<const uint8_t>(p.image), p.background_color, -1);
  } else {
    RenderBackground(std::nullopt, p.background_color, -1);
  }
  if (Layered()) Present();

  tooltip_ = std::make_unique<ws::Tooltip>(window_, [] { return DefaultFont(); });
  tooltip_->SetMaxWidth(1024);
  if (resizable_) ws::SetStyle(window_, ws::GetStyle(window_) | ws::WS_THICKFRAME);
  return true;
}

void UiHost::Detach(ws::Hwnd) {
  // Restoring the previous procedure first sends later messages past this host while it tears
  // down.
  if (!previous_proc_set_) return;
  busy_ = true;
  ws::SetWindowProc(window_, previous_proc_);
  previous_proc_set_ = false;
  // A fade-in still running ends here: its timer must not reach a host that has gone.
  ws::KillTimer(window_, handle_);
  snapshot_ = gfx::Bitmap();
  fade_alpha_ = 0;
  pacer_.Cancel();
  queue_.Clear();
  // The next sibling is read before Destroy, because destroying a control takes it out of the
  // list.
  for (ControlHandle c = first_control_; c;) {
    UiControl* control = UiControl::FromHandle(c);
    if (!control) break;
    ControlHandle next = control->NextSibling();
    control->Destroy();
    c = next;
  }
  clip_region_.reset();
  // With a skin source set, the background image is kept.
  if (!skin_source_) background_image_.reset();
  tooltip_.reset();
  // Capture is released only when the host had a button held or leave tracking running.
  if (pressed_flag_ || leave_tracking_) {
    pressed_flag_ = leave_tracking_ = false;
    ws::ReleaseCapture();
  }
  pressed_ = focused_ = hover_ = focus_frame_ = 0;
  first_control_ = last_control_ = 0;
  frame_flags_ = 0;
  graphics_.reset();
  frame_ = gfx::Bitmap();
  background_ = gfx::Bitmap();
  access_keys_.clear();
  caption_buttons_.clear();
  ReleaseDecorations();
  ws::RemoveProp(window_, kHostProperty);
  // Requests still on their way are freed; their messages find no host.
  detail::CloseRequests(window_);
  busy_ = false;
  // Cleared last, so host-thread checks stop reporting once the host is detached.
  thread_ = std::thread::id();
}

void UiHost::OnSize(ws::Hwnd, ws::WParam type, ws::LParam) {
  // Minimizing and a size that has not changed leave the surfaces as they are. The resized routine
  // runs before the surfaces are rebuilt.
  if (type == ws::SIZE_MINIMIZED) return;
  RectI r = ws::GetWindowRect(window_);
  if (r.width() == width_ && r.height() == height_) return;
  width_ = r.width();
  height_ = r.height();
  if (routines_.resized) routines_.resized(window_, width_, height_);
  CreateSurfaces();
  queue_.Bind(window_, this, graphics_.get());
  RenderBackground(std::nullopt, background_color_, 0, true);
}

void UiHost::LayoutCaption() {
  if (frame_flags_ == 0) return;
  // Every button steps 28 pixels left whatever its kind. Worked example: width 800 with close
  // gives x=783, then buttons at 755, 727 and 699, and a title from 28 (with icon) to 699, width
  // 671.
  int x = width_ - 5;
  if (frame_flags_ & frame::kClose) x -= 12;
  for (auto& button : caption_buttons_) {
    x -= 28;
    button->Move(float(x), 7.0f, std::nullopt, std::nullopt);
  }
  if ((frame_flags_ & frame::kTitle) && title_label_) {
    float left = (frame_flags_ & frame::kIcon) ? 28.0f : 11.0f;
    title_label_->Move(left, 10.0f, float(x) - left, 20.0f);
  }
}

bool UiHost::Draggable(std::optional<bool> value) {
  if (value) draggable_ = *value;
  return draggable_;
}

int UiHost::CornerStyle(std::optional<int> value) {
  if (value) corner_style_ = *value;
  return corner_style_;
}

// The second argument is not used.
void UiHost::HostCursor(int cursor, bool) {
  host_cursor_ = cursor;
}

ws::LResult UiHost::WindowProc(ws::Message m, ws::WParam w, ws::LParam l) {
  const ws::Hwnd window = window_;
  // `w` carries the address of the function a control's OnHostThread wants run here. It runs
  // before the message hook and answers 1.
  if (m == hm::kRunOnHostThread) {
    // A control's operation called from another thread: the host's own business.
    (*reinterpret_cast<const std::function<void()>*>(w))();
    return 1;
  }
  // The hook answers -1 to let the host handle the message.
  if (routines_.message_hook) {
    ws::LResult r = routines_.message_hook(window, m, w, l);
    if (r != -1) return r;
  }
  // What the previous procedure does with the message (after the host's own handling).
  auto pass_on = [&, proc = previous_proc_]() { return ws::CallWindowProc(proc, window, m, w, l); };
  switch (m) {
    case ws::WM_SIZE:
      OnSize(window, w, l);
      return pass_on();
    case ws::WM_DPICHANGED:
      OnScaleChanged();
      return pass_on();
    case ws::WM_DESTROY: {
      // Saved before Detach restores it, so destruction still reaches the previous procedure.
      auto proc = previous_proc_;
      Detach(window);
      return ws::CallWindowProc(proc, window, m, w, l);
    }
    case ws::WM_CLOSE:
      // The window is hidden before the previous procedure sees the close.
      if (close_effect_) PlayCloseEffect();
      ws::ShowWindow(window, ws::SW_HIDE);
      return pass_on();
    case ws::WM_SETTEXT: {
      ws::LResult r = pass_on();
      // The title label follows only a text change the previous procedure answered with 1.
      if (r == 1 && (frame_flags_ & frame::kTitle) && title_label_) {
        SetTitleText(*title_label_, ws::GetWindowText(window));
      }
      return r;
    }
    case ws::WM_NCCALCSIZE:
      // With w equal to 1, it is answered here without the previous procedure.
      if (w == 1) return 1;
      return pass_on();
    case ws::WM_NCACTIVATE:
      // Always answered 1. The previous procedure never sees it.
      return 1;
    case ws::WM_GETMINMAXINFO: {
      auto* mm = reinterpret_cast<ws::MinMaxInfo*>(l);
      const RectI at = ws::GetWindowRect(window_);
      // The work area is that of the point at the window's centre. A maximized window reaches 7
      // pixels past it on every side.
      RectI work = ws::GetWorkArea({(at.left + at.right) / 2, (at.top + at.bottom) / 2});
      mm->max_size = {work.width() + 14, work.height() + 14};
      mm->max_position = {work.left - 7, work.top - 7};
      int buttons = static_cast<int>(caption_buttons_.size());
      // Worked example: three buttons with close give 28×3+11+35=130, so the minimum width is 131
      // and the minimum height is 38 while any frame flag is set.
      int min_w =
          frame_flags_ == 0 ? 20 : 28 * buttons + ((frame_flags_ & frame::kClose) ? 11 : 0) + 35;
      mm->min_track_size = {1 + min_w, frame_flags_ != 0 ? 38 : 20};
      return 0;
    }
    case ws::WM_STYLECHANGED: {
      uint32_t style = ws::GetStyle(window);
      // A dialog frame or border put back by anyone is stripped again.
      if (style & (ws::WS_DLGFRAME | ws::WS_BORDER)) {
        ws::SetStyle(window, style & ~(ws::WS_DLGFRAME | ws::WS_BORDER));
      }
      return pass_on();
    }
    case ws::WM_PAINT: {
      // A layered window keeps what was presented; any other gets the invalid part copied from
      // the frame, unless an animation is drawing it.
      RectI invalid = ws::BeginPaint(window);
      bool layered = ws::GetExStyle(window) & ws::WS_EX_LAYERED;
      if (!layered && !busy_ && !frame_.IsNull() && invalid.width() > 0)
        PresentBitmap(frame_, invalid);
      ws::EndPaint(window);
      return pass_on();
    }
    case ws::WM_ACTIVATE:
      // On activation, the pressed control regains focus. On deactivation, the hover control gets
      // a leave, and a held press ends with focus-lost and the capture released.
      if (w != ws::WA_INACTIVE) {
        if (pressed_) DispatchEvent(pressed_, ev::kFocusGained, w, l);
      } else {
        if (hover_) DispatchEvent(hover_, ev::kMouseLeave, w, l);
        if (pressed_flag_) {
          DispatchEvent(pressed_, ev::kFocusLost, w, l);
          ws::ReleaseCapture();
          pressed_flag_ = false;
        }
      }
      return pass_on();
    case ws::WM_SETCURSOR:
      // Only for this window itself: a hovered control's nonzero cursor wins over the host's.
      if (static_cast<ws::Hwnd>(w) == window) {
        UiControl* hover = UiControl::FromHandle(hover_);
        ws::SetCursor(hover && hover->CursorId() ? hover->CursorId() : host_cursor_);
        return 1;
      }
      return pass_on();
    case ws::WM_KEYDOWN:
      OnKeyDown(m, w, l);
      return pass_on();
    case ws::WM_KEYUP:
    case ws::WM_CHAR:
    case ws::WM_SYSKEYDOWN:
    case ws::WM_SYSKEYUP:
    case ws::WM_IME_COMPOSITION:
    case ws::WM_COMMAND:
      // Key, character, IME and command messages go to the focused control. With none focused,
      // DispatchEvent answers 0.
      DispatchEvent(focused_, m, w, l);
      return pass_on();
    case ws::WM_MOUSEWHEEL:
      OnWheel(m, w, l);
      return pass_on();
    case ws::WM_SYSCHAR:
      if (OnSysChar(m, w, l)) return 0;
      return pass_on();
    case ws::WM_TIMER:
      // The timer id is taken as the handle of the control that gets the timer event.
      DispatchEvent(static_cast<ControlHandle>(w), ev::kTimer, w, l);
      return pass_on();
    case ws::WM_MOUSEMOVE:
      // Leave tracking is asked for once, until WM_MOUSELEAVE clears it.
      if (!leave_tracking_) leave_tracking_ = ws::TrackMouseLeave(window);
      if (tooltip_) tooltip_->RelayMouse(m, ws::XOf(l), ws::YOf(l));
      OnMouse(m, w, l);
      return pass_on();
    case ws::WM_LBUTTONDOWN:
    case ws::WM_LBUTTONUP:
    case ws::WM_RBUTTONDOWN:
    case ws::WM_RBUTTONUP:
      if (tooltip_) tooltip_->RelayMouse(m, ws::XOf(l), ws::YOf(l));
      OnMouse(m, w, l);
      return pass_on();
    case ws::WM_LBUTTONDBLCLK:
      // A double click becomes a button-down marked in `w`, which a 515 binding takes. The
      // previous procedure never sees the double click.
      ws::SendMessage(window, ws::WM_LBUTTONDOWN, kDoubleClickMarker, l);
      return 0;
    case ws::WM_MOUSELEAVE:
      leave_tracking_ = false;
      if (tooltip_) tooltip_->RelayMouse(m, -1, -1);
      ws::ReleaseCapture();
      // The hover control gets its leave event and the leave routine before the hover is cleared.
      if (hover_) {
        ControlHandle h = hover_;
        DispatchEvent(h, ev::kMouseLeave, w, l);
        Call(routines_.leave, h, 0, 0);
        hover_ = 0;
      }
      return pass_on();
    // The host messages.
    case hm::kFocusControl:
      if (l) FocusControl(static_cast<ControlHandle>(l), false);
      return pass_on();
    case hm::kSetAccessKey:
      return SetAccessKey(static_cast<ControlHandle>(w), static_cast<int>(l));
    case hm::kPresentLayered:
      if (Layered()) Present();
      return pass_on();
    case hm::kQueueRedraw: {
      // A request already taken, or never stored, is answered 0.
      std::optional<detail::RedrawRequest> request = detail::TakeRedrawRequest(window, l);
      if (!request) return 0;
      RectF r = request->rect;
      if (request->control) {
        // A part of a control, asked for from another thread: where the control is now.
        UiControl* c = UiControl::FromHandle(request->control);
        if (!c || c->Host() != this) return 0;
        const RectF& at = c->CurrentRect();
        // Worked example: a control at (100, 50) asking for its part (0, 20, 200, 20) redraws
        // (100, 70, 200, 20) in window pixels.
        r = request->whole_control ? at
                                   : RectF{at.left + r.left, at.top + r.top, r.width, r.height};
      }
      QueueRedraw(r, static_cast<int>(w));
      // Mode 1 answers 0 without the previous procedure.
      if (w == 1) return 0;
      return pass_on();
    }
    case hm::kControlMoved: {
      UiControl* c = UiControl::FromHandle(static_cast<ControlHandle>(w));
      // The moved event goes out in every case. Only `l` equal to 1 asks for a redraw, which
      // covers the old and the new rectangle so the vacated area is repainted.
      DispatchEvent(static_cast<ControlHandle>(w), ev::kMoved, 0, 0);
      if (l != 1) return 1;
      if (busy_) return 0;
      if (c) {
        RedrawRect(c->PreviousRect(), true);
        RedrawRect(c->CurrentRect(), true);
      }
      return 1;
    }
    case hm::kDeliverEvent: {
      std::optional<detail::EventRequest> request = detail::TakeEventRequest(window, l);
      if (!request) return 0;
      UiControl* c = UiControl::FromHandle(static_cast<ControlHandle>(w));
      // A handle that names no live control is still dispatched. Only a control of another host is
      // refused.
      if (c && c->Host() != this) {
        ReportProgrammingError("host message 10258 for a control of another host");
        return 0;
      }
      return DispatchEvent(static_cast<ControlHandle>(w), request->code, request->wparam,
                           request->lparam);
    }
    default:
      return pass_on();
  }
}

}  // namespace lw

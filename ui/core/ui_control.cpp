/*
 * Keeps the control tree of a host and the paint cycle of one control. A control's handle is its
 * own address, and a registry of live handles lets FromHandle turn it back into an object only
 * while the control exists. Controls are linked in sibling lists, either under a parent control or
 * in the host's top-level list, which Create, SetParent, Unlink and SetZOrder keep in step. Most
 * accessors run their bodies through OnHostThread. Drawing is bracketed by BeginPaint and
 * EndPaint: EndPaint either hands the painted part to the host or starts a transition timer whose
 * id is handle + 1.
 */
#include "ui/core/ui_control.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <set>
#include <string>

#include "base/programming_error.h"
#include "ui/core/draw_helpers.h"
#include "ui/core/host_requests.h"
#include "ui/core/ui_host.h"

namespace lw {
namespace {

// Differs treats coordinates closer than this as equal, so Move and the setters ignore changes
// below 1e-7.
constexpr float kTolerance = 1e-7f;

// The controls that exist (are created), so a handle can be checked before it is followed.
struct Registry {
  std::mutex mutex;
  // Handles of created controls. Create inserts a handle here before linking and before sending
  // any event; Destroy and the destructor erase it.
  std::set<ControlHandle> live;
};
Registry& Live() {
  // Never deleted, so it outlives the destruction of statics, and controls taken down at process
  // end can still look it up.
  static Registry* r = new Registry();
  return *r;
}

bool Differs(float a, float b) {
  return std::fabs(a - b) > kTolerance;
}

// Runs `f` on the thread of `window` (a host window) and waits; false when it did not run.
bool RunOnWindowThread(ws::Hwnd window, const std::function<void()>& f) {
  // A window of 0 means the control was never created: nothing runs and false is returned.
  if (!window) return false;
  if (ws::GetWindowThread(window) == std::this_thread::get_id()) {
    f();
    return true;
  }
  // Only the address of f travels in the message. That address stays valid because SendMessage
  // blocks until the window's procedure answers, and only an answer of 1 counts as having run.
  return ws::SendMessage(window, hm::kRunOnHostThread, reinterpret_cast<ws::WParam>(&f), 0) == 1;
}

}  // namespace

// The constructing thread stays the home thread only until Create resets it to the host's thread.
UiControl::UiControl() : home_thread_(std::this_thread::get_id()) {}

UiControl::~UiControl() {
  // Destroy clears handle_, so a control that was taken down properly does nothing here.
  if (!handle_) return;
  // The class's part is gone already: only the base can still be taken down.
  ReportProgrammingError(
      "a control was destroyed without its class's own destruction (hold it as Control<Class>)");
  Unregister();
  Destroy();
}

UiControl* UiControl::FromHandle(ControlHandle handle) {
  if (!handle) return nullptr;
  std::lock_guard<std::mutex> lock(Live().mutex);
  // A handle of a destroyed control gives null here, not a dangling pointer.
  return Live().live.count(handle) ? reinterpret_cast<UiControl*>(handle) : nullptr;
}

void UiControl::Unregister() {
  std::lock_guard<std::mutex> lock(Live().mutex);
  Live().live.erase(handle_);
}

UiHost* UiControl::Host() const {
  UiHost* host = reinterpret_cast<UiHost*>(host_object_);
  // host_object_ can outlive its host. It counts only while the host window still maps to that
  // same object, so once the host is closed Host() returns null.
  return host && UiHost::FromWindow(host_window_) == host ? host : nullptr;
}

bool UiControl::RunOnHostThreadErased(const std::function<void()>& f) {
  // Not created: there is no host thread to run on.
  return RunOnWindowThread(host_window_, f);
}

void UiControl::RequireHostThread(const char* entry) const {
  // Only created controls are checked; before Create, any thread may touch the control.
  if (host_window_ && !OnHomeThread()) {
    ReportProgrammingError(std::string(entry) + " of a control called off its host's thread");
  }
}

// part is in the control's own coordinates and is clipped to the control. For example, with rect_
// (10, 20, 100, 50) and part (-5, 5, 30, 100): left = max(10, 5) = 10, top = 25, right = min(110,
// 40) = 40, bottom = min(70, 125) = 70, giving (10, 25, 30, 45).
RectF UiControl::OnHostRect(const RectF& part) const {
  const float left = std::max(rect_.left, rect_.left + part.left);
  const float top = std::max(rect_.top, rect_.top + part.top);
  const float right = std::min(rect_.right(), rect_.left + part.right());
  const float bottom = std::min(rect_.bottom(), rect_.top + part.bottom());
  return {left, top, std::max(0.0f, right - left), std::max(0.0f, bottom - top)};
}

const gfx::Bitmap& UiControl::Image() const {
  RequireHostThread("Image");
  return image_;
}

gfx::Bitmap& UiControl::MutableImage() {
  RequireHostThread("MutableImage");
  return image_;
}

const gfx::Bitmap& UiControl::PreviousImage() const {
  RequireHostThread("PreviousImage");
  return previous_image_;
}

gfx::Graphics* UiControl::Graphics() const {
  RequireHostThread("Graphics");
  return graphics_.get();
}

std::optional<ws::LResult> UiControl::HandleEvent(uint32_t, ws::WParam, ws::LParam) {
  // The base handles nothing. nullopt makes DispatchEvent answer 0 without running any binding.
  return std::nullopt;
}

ws::LResult DispatchEvent(ControlHandle handle, uint32_t code, ws::WParam w, ws::LParam l) {
  UiControl* c = UiControl::FromHandle(handle);
  // Unknown or destroyed handles answer 0.
  if (!c) return 0;
  std::optional<ws::LResult> result = c->HandleEvent(code, w, l);
  if (!result) return 0;
  // The procedure may have destroyed the control.
  c = UiControl::FromHandle(handle);
  if (!c) return *result;
  // A press that carries kDoubleClickMarker also matches a WM_LBUTTONDOWN binding. In that case
  // only the binding that comes first in the list runs.
  for (const auto& [bound, routine] : c->Bindings()) {
    // A 515 binding waits for the second press of a double click, never a plain 515.
    bool matches = bound == ev::kDoubleClickBinding
                       ? code == ws::WM_LBUTTONDOWN && w == kDoubleClickMarker
                       : bound == code;
    if (!matches) continue;
    EventRoutine r = routine;  // the routine may rebind
    // The routine receives the parent handle first (0 for a top-level control), then the control's
    // own handle and the event.
    r(c->Parent(), handle, code, w, l);
    break;
  }
  // Returns the class's answer whatever the routine does.
  return *result;
}

ControlHandle UiControl::Parent() {
  return OnHostThread([&] { return parent_; });
}

ControlHandle UiControl::Create(uintptr_t parent, const RectF& rect, int kind,
                                std::optional<int> visible, std::optional<bool> focusable,
                                std::optional<int> cursor_id, std::optional<int> interval,
                                std::optional<int> frames, std::optional<int> style) {
  // A control is made on its host's thread.
  ws::Hwnd window = static_cast<ws::Hwnd>(parent);
  // parent is either a host window or a control handle. For a control, the window of its host
  // decides which thread the control is created on.
  if (!UiHost::FromWindow(window)) {
    UiControl* parent_control = FromHandle(parent);
    window = parent_control ? parent_control->HostWindow() : 0;
  }
  if (window && ws::GetWindowThread(window) != std::this_thread::get_id()) {
    // Called off the host's thread, the whole Create runs again on that thread while this thread
    // waits. made stays 0 if it could not run.
    ControlHandle made = 0;
    RunOnWindowThread(window, [&] {
      made = Create(parent, rect, kind, visible, focusable, cursor_id, interval, frames, style);
    });
    return made;
  }
  ControlHandle self = reinterpret_cast<ControlHandle>(this);
  // Creating an already created control only answers its handle.
  if (handle_ == self) return handle_;
  UiHost* host = UiHost::FromWindow(static_cast<ws::Hwnd>(parent));
  UiControl* parent_control = nullptr;
  if (!host) {
    parent_control = FromHandle(parent);
    // If the parent control is unknown or its host is gone, 0 is returned and no field has been
    // changed.
    if (!parent_control || !parent_control->Host()) return 0;
    host = parent_control->Host();
  }
  // From here on, RequireHostThread checks callers against the host's thread.
  home_thread_ = std::this_thread::get_id();
  handle_ = self;
  host_window_ = host->Window();
  host_object_ = reinterpret_cast<uintptr_t>(host);
  rect_ = rect;
  previous_rect_ = rect;
  kind_ = kind;
  visible_ = visible.value_or(1);
  focusable_ = focusable.value_or(true);
  cursor_ = cursor_id.value_or(0);
  tooltip_.clear();
  parent_ = 0;
  opacity_ = 255;
  disabled_ = 0;
  redraw_enabled_ = true;
  transition_frame_ = 0;
  first_child_ = last_child_ = previous_sibling_ = next_sibling_ = 0;
  {
    std::lock_guard<std::mutex> lock(Live().mutex);
    // Registered before linking and before any event, so FromHandle finds the control in SetParent
    // and in the class's handlers.
    Live().live.insert(self);
  }
  if (!parent_control) {
    // Appended to the host's top-level list.
    ControlHandle last = host->LastControl();
    // The first control of an empty host list also becomes its head.
    if (!last) host->SetFirstControl(self);
    if (UiControl* old = FromHandle(last)) old->next_sibling_ = self;
    previous_sibling_ = last;
    host->SetLastControl(self);
  } else {
    // parent_ is 0 and the target is not, so SetParent never takes its early return here and
    // always links.
    SetParent(parent);
  }
  // Made only after host_window_ and host_object_ are set, because ImageGrid asks Host() for the
  // scale.
  MakeImage();
  transition_interval_ = interval.value_or(0);
  transition_frames_ = frames.value_or(0);
  transition_style_ = style.value_or(0);
  // The transition settings are already in place, so the first full paint, run by kRedraw, may
  // start a transition.
  SendEvent(ev::kCreated, reinterpret_cast<ws::WParam>(&image_),
            reinterpret_cast<ws::LParam>(graphics_.get()));
  SendEvent(ev::kRedraw, reinterpret_cast<ws::WParam>(&image_),
            reinterpret_cast<ws::LParam>(graphics_.get()));
  return handle_;
}

namespace {
// The grid of a control's image at `rect` on the host: none at a scale of 1, where an image is
// composed at its position as it always was.
gfx::DeviceGrid ImageGrid(const UiHost* host, const RectF& rect) {
  if (!host || host->Grid().scale == 1) return {};
  return host->Grid().At(rect.left, rect.top);
}
}  // namespace

void UiControl::MakeImage() {
  // The old graphics draws into the image about to be replaced, so it goes first.
  graphics_.reset();
  // Sizes are rounded and at least 1 pixel: a width of 0.4 gives 1, and 99.6 gives 100.
  int w = std::max(1, static_cast<int>(std::lround(rect_.width)));
  int h = std::max(1, static_cast<int>(std::lround(rect_.height)));
  image_ = gfx::Bitmap::ForDrawing(float(w), float(h), ImageGrid(Host(), rect_));
  graphics_ = std::make_unique<gfx::Graphics>(image_);
  graphics_->SetSmoothingMode(gfx::SmoothingMode::kAntiAlias);
  graphics_->SetTextRenderingHint(gfx::TextRenderingHint::kAntiAliasGridFit);
}

void UiControl::FitImageToGrid(bool always) {
  if (!handle_) return;
  // Skipped unless the grid for the current position differs; at a scale of 1 the grid is always
  // the default one.
  if (!always && image_.Grid() == ImageGrid(Host(), rect_)) return;
  MakeImage();
  // The previous image no longer matches the new grid, so it is dropped.
  previous_image_ = gfx::Bitmap();
  SendEvent(ev::kRedraw, static_cast<ws::WParam>(std::lround(rect_.width)),
            static_cast<ws::LParam>(std::lround(rect_.height)));
}

void UiControl::SetParent(uintptr_t new_parent) {
  OnHostThread([&] {
    UiHost* host = Host();
    if (!host) return;
    // Passing the host's own window as parent means top level, which is parent 0.
    ControlHandle target = new_parent == host->Window() ? 0 : new_parent;
    // The control is already in place when the parent is the same and it is really linked. A
    // top-level control counts as linked when it has a sibling or heads the host's list.
    if (target == parent_ &&
        (target || previous_sibling_ || next_sibling_ || host->FirstControl() == handle_)) {
      return;
    }
    Unlink();
    UiControl* p = FromHandle(target);
    // A parent handle that is not live falls back to the host's top-level list.
    if (!p) target = 0;
    ControlHandle last = p ? p->last_child_ : host->LastControl();
    if (UiControl* old = FromHandle(last)) old->next_sibling_ = handle_;
    previous_sibling_ = last;
    next_sibling_ = 0;
    if (p) {
      if (!p->first_child_) p->first_child_ = handle_;
      p->last_child_ = handle_;
    } else {
      if (!host->FirstControl()) host->SetFirstControl(handle_);
      host->SetLastControl(handle_);
    }
    parent_ = target;
    Invalidate();
  });
}

void UiControl::Unlink() {
  OnHostThread([&] {
    UiHost* host = Host();
    UiControl* p = FromHandle(parent_);
    ControlHandle first, last;
    if (p) {
      first = p->first_child_;
      last = p->last_child_;
    } else {
      if (!host) return;
      // A top-level control that is not in the host's list only loses its links.
      bool found = false;
      // parent_ 0 also describes a control that was never linked, so the host's list is walked to
      // check membership.
      for (ControlHandle c = host->FirstControl(); c && !found;
           c = FromHandle(c) ? FromHandle(c)->next_sibling_ : 0) {
        found = c == handle_;
      }
      if (!found) {
        previous_sibling_ = next_sibling_ = 0;
        return;
      }
      first = host->FirstControl();
      last = host->LastControl();
    }
    // Moves the list ends off this control; for a sole member both ends become 0.
    if (first == handle_) first = next_sibling_;
    if (last == handle_) last = previous_sibling_;
    if (UiControl* prev = FromHandle(previous_sibling_)) prev->next_sibling_ = next_sibling_;
    if (UiControl* next = FromHandle(next_sibling_)) next->previous_sibling_ = previous_sibling_;
    previous_sibling_ = next_sibling_ = 0;
    if (p) {
      p->first_child_ = first;
      p->last_child_ = last;
    } else {
      host->SetFirstControl(first);
      host->SetLastControl(last);
    }
  });
}

void UiControl::Destroy() {
  OnHostThread([&] {
    if (!handle_) return;
    if (!Host()) {
      // Its host has gone: nothing of the host to take it out of.
      Unregister();
      handle_ = 0;
      host_window_ = 0;
      return;
    }
    // Hidden before Invalidate, so the posted redraw composes the area without this control.
    visible_ = 0;
    Invalidate();
    // Children first, each with its own children.
    for (ControlHandle c = first_child_; c;) {
      UiControl* child = FromHandle(c);
      if (!child) break;
      // The next sibling is read first, because Destroy zeroes the child's links.
      ControlHandle next = child->next_sibling_;
      child->Destroy();
      c = next;
    }
    // Called directly, so the class's own handler cleans up synchronously.
    HandleEvent(ev::kDestroyed, 0, 0);
    // The same id EndPaint gave the transition timer.
    ws::KillTimer(host_window_, handle_ + 1);
    if (UiHost* host = Host()) host->Forget(handle_);
    // Unlink needs parent_ and the sibling links, so it runs before they are cleared.
    Unlink();
    Unregister();
    graphics_.reset();
    image_ = gfx::Bitmap();
    previous_image_ = gfx::Bitmap();
    bindings_.clear();
    tooltip_.clear();
    tag_.clear();
    host_window_ = 0;
    handle_ = parent_ = 0;
    visible_ = disabled_ = 0;
    focusable_ = false;
    redraw_enabled_ = false;
    cursor_ = 0;
    rect_ = previous_rect_ = {};
    kind_ = 0;
    first_child_ = last_child_ = previous_sibling_ = next_sibling_ = 0;
    transition_frame_ = transition_interval_ = transition_frames_ = transition_style_ = 0;
    host_object_ = 0;
    opacity_ = 0;
  });
}

RectF UiControl::Rect(std::optional<RectF> rect) {
  return OnHostThread([&] {
    // Repaints whenever it moves.
    if (rect) Move(rect->left, rect->top, rect->width, rect->height, true);
    return rect_;
  });
}

int UiControl::Visible(std::optional<int> value) {
  return OnHostThread([&] {
    // The event and the invalidation follow only a real change.
    if (value && *value != visible_) {
      visible_ = *value;
      SendEvent(visible_ ? ev::kShown : ev::kHidden, 0, 0);
      Invalidate();
    }
    return visible_;
  });
}

int UiControl::Disabled(std::optional<int> value) {
  return OnHostThread([&] {
    if (value && *value != disabled_) {
      disabled_ = *value;
      UiHost* host = Host();
      // Disabling takes the focus away, and the posted kMouseLeave resets any hover look.
      if (host && host->FocusedControl() == handle_) {
        host->SetFocusedControl(0);
        PostEvent(ev::kFocusLost, 0, 0);
      }
      PostEvent(ev::kMouseLeave, 0, 0);
      Invalidate();
    }
    return disabled_;
  });
}

bool UiControl::Focusable(std::optional<bool> value) {
  return OnHostThread([&] {
    if (value) focusable_ = *value;
    return focusable_;
  });
}

bool UiControl::PassesPointer(std::optional<bool> value) {
  return OnHostThread([&] {
    if (value) passes_pointer_ = *value;
    return passes_pointer_;
  });
}

bool UiControl::HasFocus() {
  return OnHostThread([&] {
    // The class may answer 1 for focused, -1 to defer to the host's focused control, or any other
    // value for not focused.
    ws::LResult r = SendEvent(ev::kHasFocusQuery, 0, 0);
    if (r == 1) return true;
    if (r != -1) return false;
    UiHost* host = Host();
    return host && host->FocusedControl() == handle_;
  });
}

ws::LResult UiControl::Repaint() {
  return OnHostThread([&] { return SendEvent(ev::kRedraw, 0, 0); });
}

void UiControl::Invalidate() {
  const ws::Hwnd window = host_window_;
  if (!window) return;
  if (OnHomeThread()) {
    PostHostRedraw(window, rect_, 1);  // where the control is now, whatever it does next
  } else {
    // Off the home thread, rect_ may be changing, so the redraw is posted by handle and resolved
    // later.
    PostControlRedraw(window, handle_, std::nullopt, 1);
  }
}

void UiControl::InvalidatePart(const RectF& part) {
  const ws::Hwnd window = host_window_;
  if (!window) return;
  if (OnHomeThread()) {
    // part is clipped to the control and turned into host coordinates first.
    PostHostRedraw(window, OnHostRect(part), 1);
  } else {
    PostControlRedraw(window, handle_, part, 1);
  }
}

// Descendants keep their sizes and only shift by the parent's offset. For example, a parent moved
// by (5, 0) adds 5 to the left of every descendant. Each descendant refits its image, since at a
// scale other than 1 the grid depends on position.
void UiControl::ShiftDescendants(float dx, float dy) {
  for (ControlHandle c = first_child_; c;) {
    UiControl* child = FromHandle(c);
    if (!child) break;
    child->previous_rect_ = child->rect_;
    child->rect_.left += dx;
    child->rect_.top += dy;
    child->ShiftDescendants(dx, dy);
    child->FitImageToGrid(false);
    c = child->next_sibling_;
  }
}

void UiControl::Move(std::optional<float> left, std::optional<float> top,
                     std::optional<float> width, std::optional<float> height, bool repaint) {
  OnHostThread([&] {
    // Unset values keep the current ones. For example, Move(30) with rect_ (10, 20, 100, 50) gives
    // (30, 20, 100, 50), which is moved but not resized.
    RectF n{left.value_or(rect_.left), top.value_or(rect_.top), width.value_or(rect_.width),
            height.value_or(rect_.height)};
    bool moved = Differs(n.left, rect_.left) || Differs(n.top, rect_.top);
    bool resized = Differs(n.width, rect_.width) || Differs(n.height, rect_.height);
    if (!moved && !resized) return;
    previous_rect_ = rect_;
    rect_ = n;
    ShiftDescendants(n.left - previous_rect_.left, n.top - previous_rect_.top);
    // A resize needs a new image and a full redraw. A pure move only refits the image grid.
    if (resized) {
      MakeImage();
      SendEvent(ev::kResized, static_cast<ws::WParam>(std::lround(n.width)),
                static_cast<ws::LParam>(std::lround(n.height)));
      SendEvent(ev::kRedraw, static_cast<ws::WParam>(std::lround(n.width)),
                static_cast<ws::LParam>(std::lround(n.height)));
    } else {
      FitImageToGrid(false);
    }
    // On the host's own thread a busy host cannot become idle while this waits: it redraws
    // everything when it is done, so one try is enough.
    ws::SendMessage(host_window_, hm::kControlMoved, handle_, repaint && visible_ != 0 ? 1 : 0);
  });
}

std::string UiControl::Tooltip(std::optional<std::string> text, bool apply) {
  return OnHostThread([&] {
    if (text) {
      tooltip_ = *text;
      // With apply false the text is only stored.
      if (apply) ApplyTooltip(tooltip_);
    }
    return tooltip_;
  });
}

void UiControl::ApplyTooltip(const std::string& text) {
  OnHostThread([&] {
    if (UiHost* host = Host()) host->UpdateTooltip(handle_, text);
  });
}

void UiControl::BindEvent(uint32_t code, EventRoutine routine) {
  OnHostThread([&] {
    // Keeps one routine per code: rebinding replaces the routine in place and keeps its position
    // in the list.
    for (auto& [bound, r] : bindings_) {
      if (bound == code) {
        r = std::move(routine);
        return;
      }
    }
    bindings_.emplace_back(code, std::move(routine));
  });
}

int UiControl::Opacity(std::optional<int> alpha, bool repaint) {
  return OnHostThread([&] {
    if (alpha) {
      // Stored as given, and kOpacityChanged is sent even when the value is unchanged; lParam
      // carries the alpha.
      opacity_ = *alpha;
      SendEvent(ev::kOpacityChanged, 0, opacity_);
      if (repaint) Invalidate();
    }
    return opacity_;
  });
}

int UiControl::Transition(std::optional<int> frames, std::optional<int> interval) {
  return OnHostThread([&] {
    if (frames) transition_frames_ = *frames;
    if (interval) transition_interval_ = *interval;
    return transition_frames_;
  });
}

int UiControl::TransitionInterval(std::optional<int> ms) {
  return OnHostThread([&] {
    if (ms) transition_interval_ = *ms;
    return transition_interval_;
  });
}

int UiControl::TransitionFrame() {
  return OnHostThread([&] { return transition_frame_; });
}

int UiControl::TransitionStyle(std::optional<int> style) {
  return OnHostThread([&] {
    if (style) transition_style_ = *style;
    return transition_style_;
  });
}

ws::LResult UiControl::SendEvent(uint32_t code, ws::WParam w, ws::LParam l) {
  const ws::Hwnd window = host_window_;
  // Answers 0 before Create and after Destroy.
  return window ? SendControlEvent(window, handle_, code, w, l) : 0;
}

bool UiControl::PostEvent(uint32_t code, ws::WParam w, ws::LParam l) {
  const ws::Hwnd window = host_window_;
  return window && PostControlEvent(window, handle_, code, w, l);
}

// The second argument is ignored.
int UiControl::Cursor(std::optional<int> cursor, bool) {
  return OnHostThread([&] {
    if (cursor) cursor_ = *cursor;
    return cursor_;
  });
}

std::string UiControl::Tag(std::optional<std::string> text) {
  return OnHostThread([&] {
    if (text) tag_ = *text;
    return tag_;
  });
}

float UiControl::Left(std::optional<float> v) {
  return OnHostThread([&] {
    // Each single setter moves through Move with only its own value set.
    if (v && Differs(*v, rect_.left)) Move(*v);
    return rect_.left;
  });
}

float UiControl::Top(std::optional<float> v) {
  return OnHostThread([&] {
    if (v && Differs(*v, rect_.top)) Move(std::nullopt, *v);
    return rect_.top;
  });
}

float UiControl::Width(std::optional<float> v) {
  return OnHostThread([&] {
    if (v && Differs(*v, rect_.width)) Move(std::nullopt, std::nullopt, *v);
    return rect_.width;
  });
}

float UiControl::Height(std::optional<float> v) {
  return OnHostThread([&] {
    if (v && Differs(*v, rect_.height)) Move(std::nullopt, std::nullopt, std::nullopt, *v);
    return rect_.height;
  });
}

void UiControl::SetZOrder(std::optional<int> position, bool repaint) {
  OnHostThread([&] {
    UiHost* host = Host();
    if (!host) return;
    // Unlinked first, so the list ends read afterwards no longer include this control.
    Unlink();
    UiControl* p = FromHandle(parent_);
    ControlHandle first = p ? p->first_child_ : host->FirstControl();
    ControlHandle last = p ? p->last_child_ : host->LastControl();
    // Position 2 puts the control first; any other value, or none, appends it last. For example,
    // with siblings A, B, C, SetZOrder(2) on C gives C, A, B.
    if (position && *position == 2) {
      next_sibling_ = first;
      if (UiControl* f = FromHandle(first)) f->previous_sibling_ = handle_;
      first = handle_;
      if (!last) last = handle_;
    } else {
      previous_sibling_ = last;
      if (UiControl* l = FromHandle(last)) l->next_sibling_ = handle_;
      last = handle_;
      if (!first) first = handle_;
    }
    if (p) {
      p->first_child_ = first;
      p->last_child_ = last;
    } else {
      host->SetFirstControl(first);
      host->SetLastControl(last);
    }
    if (repaint) Invalidate();
  });
}

void UiControl::LockRedraw() {
  // While locked, EndPaint neither starts a transition nor hands the painted part to the host.
  OnHostThread([&] { redraw_enabled_ = false; });
}

void UiControl::UnlockRedraw() {
  OnHostThread([&] { redraw_enabled_ = true; });
}

void UiControl::TransitionTick(ws::Hwnd window, ws::Message, uintptr_t, uint32_t) {
  OnHostThread([&] {
    // Each tick advances one frame and has the host recompose the control's rectangle at once. For
    // example, 10 frames at an interval of 20 make ten ticks over about 200 ms.
    ++transition_frame_;
    if (UiHost* host = Host()) host->RedrawRect(rect_, true);
    // At the last frame the timer stops, the old image is dropped and the frame counter resets.
    // The class and its binding then get kTransitionFinished.
    if (transition_frame_ >= transition_frames_) {
      ws::KillTimer(window, handle_ + 1);
      previous_image_ = gfx::Bitmap();
      transition_frame_ = 0;
      DispatchEvent(handle_, ev::kTransitionFinished, 0, 0);
    }
  });
}

bool UiControl::BeginPaint(PaintContext& pc, std::optional<RectF> paint_rect, bool full) {
  RequireHostThread("BeginPaint");
  UiHost* host = Host();
  // A false result means the caller must not draw or call EndPaint.
  if (!host_window_ || !host || !graphics_) return false;
  pc.window = host_window_;
  pc.graphics = graphics_.get();
  // By default the whole image, in logical size.
  pc.paint_rect = paint_rect.value_or(RectF{0, 0, image_.LogicalWidth(), image_.LogicalHeight()});
  pc.full = full;
  pc.host = host;
  pc.image = &image_;
  pc.frame = &host->FrameBitmap();
  pc.frame_graphics = host->FrameGraphics();
  pc.background = &host->BackgroundSurface();
  if (full) {
    previous_image_ = gfx::Bitmap();
    // A transition is prepared only when both frames and interval are set and the host is not
    // busy.
    if (!host->Busy() && transition_frames_ && transition_interval_) {
      // A running transition ends at its last frame before the new one starts.
      ws::KillTimer(host_window_, handle_ + 1);
      transition_frame_ = transition_frames_;
      host->RedrawRect(rect_, true);
      // At a scale the whole image, on its grid: the transitions draw it at its logical size.
      if (image_.Grid().IsIdentity()) {
        previous_image_ = image_.Clone(ToSystemRect(pc.paint_rect));
      } else {
        previous_image_ = image_;
      }
    }
    // Only the paint rectangle is cleared to transparent.
    graphics_->SetClip(pc.paint_rect);
    graphics_->Clear(0);
    graphics_->ResetClip();
  }
  BeforePaint(pc);
  return true;
}

void UiControl::EndPaint(PaintContext& pc) {
  RequireHostThread("EndPaint");
  AfterPaint(pc);
  // Partial passes, locked redraw and hidden controls never reach the host.
  if (!pc.full || !redraw_enabled_ || visible_ == 0) return;
  if (transition_frames_ && transition_interval_) {
    transition_frame_ = 0;
    DispatchEvent(handle_, ev::kTransitionStarted, 0, 0);
    // The tick captures the handle, not the pointer, so a tick after the control is destroyed does
    // nothing.
    ControlHandle self = handle_;
    ws::SetTimer(host_window_, handle_ + 1, static_cast<uint32_t>(transition_interval_),
                 [self](ws::Hwnd w, ws::Message m, uintptr_t id, uint32_t t) {
                   if (UiControl* c = FromHandle(self)) c->TransitionTick(w, m, id, t);
                 });
  } else {
    // What this pass painted, and only that.
    SendHostRedraw(host_window_, OnHostRect(pc.paint_rect), 0);
  }
}

void UiControl::FillPaintRect(PaintContext& pc, gfx::Argb color) {
  RequireHostThread("FillPaintRect");
  // One pixel narrower and shorter than the rectangle: a paint rectangle of (0, 0, 100, 20) fills
  // 99 × 19.
  pc.graphics->FillRectangle(
      gfx::Brush::Solid(color),
      {pc.paint_rect.left, pc.paint_rect.top, pc.paint_rect.width - 1, pc.paint_rect.height - 1});
}

}  // namespace lw

// A toolkit window: a host takes over an ordinary window, draws its background, frame and
// caption buttons into an off-screen frame, composes the light-weight controls of the window
// into it, presents it, and routes input to the controls.
//
// The host's operations run on its window's thread. Other threads reach it through its
// messages: the requests of host_requests.h (recompose a rectangle, deliver an event) and the
// operations of its controls, which carry themselves over (ui_control.h). Its painting entries
// report a call from another thread as a programming error.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "ui/core/event_codes.h"
#include "ui/core/gfx/graphics.h"
#include "ui/core/gfx/image.h"
#include "ui/core/present_pacer.h"
#include "ui/core/redraw_queue.h"
#include "ui/core/window/tooltip.h"
#include "ui/core/window/window_system.h"

namespace lw {

class UiCaptionButton;
class UiControl;
template <class Class>
class Control;

// Frame flags.
namespace frame {
inline constexpr int kIcon = 1;
inline constexpr int kTitle = 2;
inline constexpr int kClose = 4;
inline constexpr int kMaximize = 8;
inline constexpr int kMinimize = 16;
inline constexpr int kShadow = 512;
inline constexpr int kDefaults = 1024;
}  // namespace frame

// The host property that leads from a window to its host.
inline constexpr const char* kHostProperty = "Lw_Wnd_Control";

struct NineGrid {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool empty() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
};

struct AttachParams {
  ws::Hwnd window = 0;
  std::vector<uint8_t> image;      // a complete image file; empty: none
  int64_t background_color = -1;   // 0x00BBGGRR; -1: the image's average
  std::optional<int> frame_flags;  // not given: the default caption bits
  int opacity = -1;                // -1: not layered
  int placement = 0;               // 0 at (5, 5), 1 stretched, 2 centred
  int corner_style = 7;            // 0 square, 1 no frame, other rounded
  bool show_on_attach = true;      // accepted; changes nothing
  std::optional<bool> resizable;   // not given: whether the window has WS_THICKFRAME
  bool draggable = true;
  bool edge_highlight = true;
  std::optional<bool> blur_behind;  // not given: off (the system has no blur service)
  NineGrid nine_grid;
  ws::Hwnd skin_source = 0;
};

// The application's routines the host calls (each may be empty).
struct HostRoutines {
  std::function<void(ws::Hwnd, gfx::Graphics&, int width, int height)> background_painter;
  std::function<ws::LResult(ws::Hwnd, ws::Message, ws::WParam, ws::LParam)> message_hook;
  std::function<void(ws::Hwnd, int width, int height)> resized;
  // (window, control, wParam, lParam, kind of the control)
  using ControlRoutine = std::function<void(ws::Hwnd, ControlHandle, ws::WParam, ws::LParam, int)>;
  ControlRoutine press, release, click, double_click, right_down, right_up, enter, leave,
      focus_gained, focus_lost;
};

class UiHost {
 public:
  UiHost();
  virtual ~UiHost();
  UiHost(const UiHost&) = delete;
  UiHost& operator=(const UiHost&) = delete;

  // The host attached to a window (through its property), or null.
  static UiHost* FromWindow(ws::Hwnd window);
  // The host a handle names, or null when it names none that exists.
  static UiHost* FromHandle(ControlHandle handle);
  // Begins decoding a background picture (the image of AttachParams) on a thread of its own,
  // so that a program can have it decoded while it does other things before it attaches.
  static void DecodeBackgroundAhead(std::span<const uint8_t> image);

  // --- The host's operations ---

  ws::LResult WindowProc(ws::Message m, ws::WParam w, ws::LParam l);
  void QueueRedraw(const RectF& rect, int mode);
  // text: nullopt for the control's own tooltip text.
  void UpdateTooltip(ControlHandle control, std::optional<std::string> text = std::nullopt);
  void FadeInTick();
  bool OnSysChar(ws::Message m, ws::WParam w, ws::LParam l);
  ws::LResult OnKeyDown(ws::Message m, ws::WParam w, ws::LParam l);
  void Detach(ws::Hwnd window);
  void OnSize(ws::Hwnd window, ws::WParam type, ws::LParam packed);
  int SetAccessKey(ControlHandle control, int key);
  void OnMouse(ws::Message m, ws::WParam w, ws::LParam l);
  // The wheel (lParam: the pointer in screen pixels) scrolls the control under the pointer,
  // or the nearest of its parents that scrolls by it; elsewhere the focused control.
  void OnWheel(ws::Message m, ws::WParam w, ws::LParam l);
  bool OnResizeBorder(ws::Message m, ws::LParam l);
  bool Attach(const AttachParams& params);
  bool Draggable(std::optional<bool> value = std::nullopt);
  int CornerStyle(std::optional<int> value = std::nullopt);
  // image: nullopt keeps the current one; colour -1 keeps it; present mode -1 none, 0 now,
  // 1 fade in; no_refresh: controls are not told 10262 first.
  int RenderBackground(std::optional<std::span<const uint8_t>> image = std::nullopt,
                       int64_t color = -1, int present_mode = 0, bool no_refresh = false);
  void LayoutCaption();
  void ShadowColor(int64_t color) { shadow_color_ = color; }
  void FocusControl(ControlHandle control, bool mark_focus_frame);
  // Shows the composed frame (or the part `rect` of a window without per-pixel alpha): at once
  // after a quiet moment, else with the rest of its burst at the display's next refresh
  // (present_pacer.h).
  void Present(std::optional<RectF> rect = std::nullopt);
  void Show(int effect, std::optional<int> duration_ms = std::nullopt);
  void CloseEffect(int effect) { close_effect_ = effect; }
  void HostCursor(int cursor, bool is_handle = false);
  void SetBackgroundPainter(decltype(HostRoutines::background_painter) r) {
    routines_.background_painter = std::move(r);
  }
  void SetMessageHook(decltype(HostRoutines::message_hook) r) {
    routines_.message_hook = std::move(r);
  }
  void SetResizedRoutine(decltype(HostRoutines::resized) r) { routines_.resized = std::move(r); }
  void SetPressRoutine(HostRoutines::ControlRoutine r) { routines_.press = std::move(r); }
  void SetReleaseRoutine(HostRoutines::ControlRoutine r) { routines_.release = std::move(r); }
  void SetClickRoutine(HostRoutines::ControlRoutine r) { routines_.click = std::move(r); }
  void SetDoubleClickRoutine(HostRoutines::ControlRoutine r) {
    routines_.double_click = std::move(r);
  }
  void SetRightDownRoutine(HostRoutines::ControlRoutine r) { routines_.right_down = std::move(r); }
  void SetRightUpRoutine(HostRoutines::ControlRoutine r) { routines_.right_up = std::move(r); }
  void SetLeaveRoutine(HostRoutines::ControlRoutine r) { routines_.leave = std::move(r); }
  void SetEnterRoutine(HostRoutines::ControlRoutine r) { routines_.enter = std::move(r); }
  void SetFocusGainedRoutine(HostRoutines::ControlRoutine r) {
    routines_.focus_gained = std::move(r);
  }
  void SetFocusLostRoutine(HostRoutines::ControlRoutine r) { routines_.focus_lost = std::move(r); }

  // --- What controls and the painting need ---

  ws::Hwnd Window() const { return window_; }
  ControlHandle Handle() const { return handle_; }
  bool Busy() const { return busy_; }
  bool Attached() const { return previous_proc_set_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  // How the host's logical pixels fall on the display's: its frame and every control's image
  // are drawn at this scale.
  const gfx::DeviceGrid& Grid() const { return grid_; }
  // A transparent surface of `width` × `height` logical pixels on the host's grid.
  gfx::Bitmap Surface(int width, int height) const;
  // Whether `surface` is the host's size on its grid.
  bool Fits(const gfx::Bitmap& surface) const {
    return !surface.IsNull() && surface.Grid() == grid_ &&
           surface.LogicalWidth() == float(width_) && surface.LogicalHeight() == float(height_);
  }
  int FrameFlags() const { return frame_flags_; }
  int Opacity() const { return opacity_; }
  bool Layered() const { return opacity_ != -1; }
  uint32_t BackgroundColor() const { return background_color_; }
  const gfx::Bitmap* BackgroundImage() const;
  gfx::Bitmap& FrameBitmap();
  gfx::Graphics* FrameGraphics();
  const gfx::Bitmap& BackgroundSurface() const { return background_; }
  ControlHandle FirstControl() const { return first_control_; }
  ControlHandle LastControl() const { return last_control_; }
  void SetFirstControl(ControlHandle c) { first_control_ = c; }
  void SetLastControl(ControlHandle c) { last_control_ = c; }
  ControlHandle FocusedControl() const { return focused_; }
  ControlHandle HoverControl() const { return hover_; }
  ControlHandle PressedControl() const { return pressed_; }
  bool Pressed() const { return pressed_flag_; }
  ControlHandle FocusFrameControl() const { return focus_frame_; }
  void SetFocusFrameControl(ControlHandle c) { focus_frame_ = c; }
  // A destroyed control: the host no longer refers to it.
  void Forget(ControlHandle control);
  // Make `control` (a control of this host, or 0 for none) the control under the mouse, or
  // the focused control, and nothing else: no events, no routines, no focus frame. A menu item
  // takes the highlight and the focus of its menu this way.
  void SetHoverControl(ControlHandle control);
  void SetFocusedControl(ControlHandle control);
  const std::vector<std::unique_ptr<Control<UiCaptionButton>>>& CaptionButtons() const {
    return caption_buttons_;
  }
  const std::vector<std::pair<ControlHandle, int>>& AccessKeys() const { return access_keys_; }
  ws::Tooltip* TooltipWindow() const { return tooltip_.get(); }
  RedrawQueue& Queue() { return queue_; }
  // The control under a point of the window (the top-most visible, enabled one), or 0.
  ControlHandle HitTest(float x, float y) const;
  // Redraws `rect` of the frame from the background and the controls; presents it when asked.
  void RedrawRect(const RectF& rect, bool present);
  // The scratch surface all hosts share (it only grows) and the graphics on it.
  static gfx::Bitmap& Scratch();
  static gfx::Graphics& ScratchGraphics();

  // How many composed frames the host has put on the screen (not counting the frames of its
  // animations).
  uint64_t FramesShown() const { return pacer_.Shown(); }
  // Whether a change of the frame waits for the display's next refresh.
  bool PresentWaiting() const { return pacer_.Waiting(); }

  // How many requests (host_requests.h) to this host are on their way.
  size_t PendingRequests() const;

  // The host's own caption decorations: the window's icon as a picture (frame bit 1) and its
  // text as a title label (bit 2). Attach makes them, the caption layout places them, a new
  // window text reaches the label, and Detach releases them. Null when the frame has none.
  UiControl* IconPicture() const { return icon_picture_.get(); }
  UiControl* TitleLabel() const { return title_label_.get(); }

 protected:
  // What the decorations are made of. The host calls these on its thread: the picture of
  // `icon` (the window's small icon; no pixels when it has none) at `rect`, the label of
  // `text` (GBK) at `rect`; each answers the created control, or null for none. And the
  // label's new text when the window's changes. By default they ask the installed
  // HostDecorationMaker (host_decoration_maker.h; start-up installs one), and make none
  // without it.
  virtual std::unique_ptr<UiControl> MakeIconPicture(const RectF& rect, const gfx::Bitmap& icon);
  virtual std::unique_ptr<UiControl> MakeTitleLabel(const RectF& rect, const std::string& text);
  virtual void SetTitleText(UiControl& label, const std::string& text);

 private:
  friend class HostPainter;
  void CreateSurfaces();
  // The window's scale changed: everything is drawn again at the new one.
  void OnScaleChanged();
  void EnsureScratch();
  void ComposeAll(ControlHandle first, bool no_refresh);
  void ComposeWithin(ControlHandle first, const RectF& rect);
  void DrawTransition(UiControl& c, float opacity);
  void PlayCloseEffect();
  void ShowAnimated(int effect, int duration);
  void EnterControl(ControlHandle r, ControlHandle previous, ws::WParam w, ws::LParam l);
  void FocusByMouse(ControlHandle r, ws::WParam w, ws::LParam l);
  void Call(const HostRoutines::ControlRoutine& routine, ControlHandle c, ws::WParam w,
            ws::LParam l);
  void ToggleMaximize();
  void PresentBitmap(const gfx::Bitmap& frame, std::optional<RectI> rect);
  // The display's refresh came for a frame that waits.
  void PresentDue();
  void MakeDecorations();
  void ReleaseDecorations();
  // Reports `entry` called off the host's thread (the painting entries run on it only).
  void RequireHostThread(const char* entry) const;

  ws::Hwnd window_ = 0;
  std::atomic<std::thread::id> thread_;  // the window's, while attached
  ControlHandle handle_ = 0;
  ws::WindowProc previous_proc_;
  bool previous_proc_set_ = false;
  ControlHandle focused_ = 0;
  ControlHandle hover_ = 0;
  ControlHandle pressed_ = 0;
  bool pressed_flag_ = false;
  bool busy_ = false;
  gfx::DeviceGrid grid_;
  gfx::Bitmap frame_;
  std::unique_ptr<gfx::Graphics> graphics_;
  gfx::Bitmap background_;
  ws::Hwnd skin_source_ = 0;
  std::unique_ptr<gfx::Image> background_image_;
  uint32_t background_color_ = 0;
  ControlHandle first_control_ = 0;
  ControlHandle last_control_ = 0;
  int frame_flags_ = 0;
  std::unique_ptr<ws::Tooltip> tooltip_;
  int corner_style_ = 7;
  int opacity_ = -1;
  int placement_ = 0;
  int64_t shadow_color_ = -1;
  bool resizable_ = false;
  bool draggable_ = true;
  bool edge_highlight_ = true;
  int close_effect_ = 0;
  int width_ = 0;
  int height_ = 0;
  std::optional<gfx::Region> clip_region_;
  ControlHandle focus_frame_ = 0;
  bool blur_behind_ = false;
  int host_cursor_ = 32512;
  NineGrid nine_grid_;
  gfx::Bitmap snapshot_;
  int fade_alpha_ = 0;
  bool leave_tracking_ = false;
  std::vector<std::pair<ControlHandle, int>> access_keys_;
  std::vector<std::unique_ptr<Control<UiCaptionButton>>> caption_buttons_;
  std::unique_ptr<UiControl> icon_picture_;
  std::unique_ptr<UiControl> title_label_;
  RedrawQueue queue_;
  PresentPacer pacer_;
  HostRoutines routines_;
  gfx::Bitmap shown_;  // what a window without per-pixel alpha shows now (its size)
};

}  // namespace lw

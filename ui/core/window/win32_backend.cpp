#include "ui/core/window/win32_backend.h"

#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "ui/core/window/backend.h"
#include "ui/core/window/frame_scaler.h"
#include "ui/core/window/win32_native.h"
#include "ui/core/window/win32_system.h"
#include "ui/core/window/window_system.h"

namespace lw::ws {
namespace win32 {
namespace {

// What a window without per-pixel alpha on the screen is laid over.
constexpr uint8_t kBackground = 0xF0;

NativeLook LookFor(const std::string& class_name, uint32_t style, uint32_t ex_style) {
  NativeLook look;
  look.tooltip = class_name == "tooltips_class32";
  look.tool_window = ex_style & WS_EX_TOOLWINDOW;
  look.topmost = ex_style & WS_EX_TOPMOST;
  look.sizing = style & WS_THICKFRAME;
  look.minimize_box = style & WS_MINIMIZEBOX;
  look.maximize_box = style & WS_MAXIMIZEBOX;
  look.system_menu = style & WS_SYSMENU;
  return look;
}

class Win32Backend : public Backend, public NativeEvents {
 public:
  Win32Backend() : thread_(std::this_thread::get_id()) {}

  bool Open(std::string* error) {
    native_ = NativeWindows::Open(this, error);
    if (!native_) return false;
    scale_ = SystemDisplayScale();
    if (scale_ < 1) scale_ = 1;
    flatten_alpha_ = RunningUnderWine();
    double_click_time_ = SystemDoubleClickTime();
    return true;
  }

  double Scale() const { return scale_; }
  uintptr_t NativeHandle(Hwnd h) { return OnUiThread() ? native_->NativeHandle(h) : 0; }

  // Backend.
  const char* Name() const override { return "win32"; }
  uint64_t Now() override {
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
  }
  bool WaitOnThisThread(uint64_t deadline) override {
    if (!OnUiThread()) return false;
    int64_t timeout = -1;
    if (deadline != kForever) {
      const uint64_t now = Now();
      timeout = deadline > now ? static_cast<int64_t>(deadline - now) : 0;
    }
    native_->Wait(timeout);
    return true;
  }
  void Wake(std::thread::id thread) override {
    if (thread == thread_) native_->Wake();
  }

  void CreateNative(Hwnd h, const NativeWindowInfo& info) override {
    if (!OnUiThread()) return;  // windows live on the UI thread
    Shown& s = shown_[h];
    s.logical = info.rect;
    // Where its logical place falls on the screen, drawn at the scale of the monitor there.
    SetScaleOf(h, s, native_->ScaleAt(ToNative(info.rect)));
    s.native = NativeOf(s);
    s.class_name = info.class_name;
    s.style = info.style;
    s.ex_style = info.ex_style;
    if (!native_->Create(h, s.native, LookFor(info.class_name, info.style, info.ex_style),
                         info.owner, info.title_utf8)) {
      shown_.erase(h);
      return;
    }
    if (!info.icons.empty()) SetIcons(h, info.icons);
  }
  void DestroyNative(Hwnd h) override {
    if (!Find(h)) return;
    shown_.erase(h);
    {
      std::lock_guard<std::mutex> lock(scales_mutex_);
      scales_.erase(h);
    }
    native_->Destroy(h);
  }
  void ShowNative(Hwnd h, bool visible, bool activate) override {
    if (Find(h)) native_->Show(h, visible, activate);
  }
  void MoveNative(Hwnd h, const RectI& rect) override {
    Shown* s = Find(h);
    if (!s) return;
    s->logical = rect;
    s->native = NativeOf(*s);
    native_->Move(h, s->native);
  }
  void SetTitle(Hwnd h, const std::string& utf8) override {
    if (Find(h)) native_->SetTitle(h, utf8);
  }
  void SetIcons(Hwnd h, const std::vector<gfx::Bitmap>& icons) override {
    if (!Find(h)) return;
    std::vector<NativeIcon> native;
    for (const gfx::Bitmap& b : icons) {
      NativeIcon icon{b.Width(), b.Height(), {}};
      icon.pixels.reserve(static_cast<size_t>(b.Width()) * b.Height());
      for (int y = 0; y < b.Height(); ++y) {
        for (int x = 0; x < b.Width(); ++x)
          icon.pixels.push_back(b.GetPixel(x, y));
      }
      native.push_back(std::move(icon));
    }
    native_->SetIcons(h, native);
  }
  void SetTopmost(Hwnd h, bool topmost) override {
    Shown* s = Find(h);
    if (!s) return;
    s->ex_style = topmost ? s->ex_style | WS_EX_TOPMOST : s->ex_style & ~WS_EX_TOPMOST;
    native_->SetLook(h, LookFor(s->class_name, s->style, s->ex_style));
  }
  void SetState(Hwnd h, bool zoomed, bool iconic) override {
    if (Find(h)) native_->SetState(h, zoomed, iconic);
  }
  void SetStyles(Hwnd h, uint32_t style, uint32_t ex_style) override {
    Shown* s = Find(h);
    if (!s) return;
    s->style = style;
    s->ex_style = ex_style;
    native_->SetLook(h, LookFor(s->class_name, style, ex_style));
  }
  void SetRegion(Hwnd h, const std::optional<gfx::Region>& region) override {
    if (!Find(h)) return;
    if (!region) {
      native_->SetShape(h, std::nullopt);
      return;
    }
    // The device pixels of each logical rectangle, on the window's grid.
    const gfx::DeviceGrid grid = GridOf(*Find(h));
    std::vector<RectI> rects;
    for (const RectF& r : region->Scans())
      rects.push_back(grid.Rect(r));
    native_->SetShape(h, rects);
  }
  void Present(Hwnd h, const gfx::Bitmap& frame, const RectI& rect, bool layered,
               uint8_t alpha) override {
    Shown* s = Find(h);
    if (!s || frame.IsNull()) return;
    // A frame drawn at the window's scale is its pixels as they are; one drawn at 1 (a window
    // of a test's own) is stretched to them.
    bool drawn_at_scale =
        frame.Width() == s->native.width() && frame.Height() == s->native.height();
    if (!drawn_at_scale) {
      // A size the system gave may fall between two logical sizes: the frame is drawn for the
      // logical size it rounds to, and the window takes that frame's size.
      const RectI at_scale = NativeOf(*s);
      if (frame.Width() == at_scale.width() && frame.Height() == at_scale.height()) {
        s->native = {s->native.left, s->native.top, s->native.left + at_scale.width(),
                     s->native.top + at_scale.height()};
        native_->Move(h, s->native);
        drawn_at_scale = true;
      } else if (frame.Width() != s->logical.width() || frame.Height() != s->logical.height()) {
        return;
      }
    }
    const int width = s->native.width(), height = s->native.height();
    uint32_t* pixels = native_->Pixels(h, width, height);
    if (!pixels) return;
    const RectI area = ScaledArea(rect, frame.Width(), frame.Height(), width, height);
    ScaleFrame(frame.Data(), frame.Width(), frame.Height(), frame.Stride(), pixels, width, height,
               area);
    if (!layered) {
      MakeOpaque(pixels, width, area, kBackground);
    } else if (flatten_alpha_) {
      // Wine shows partly transparent pixels of a layered window opaque (dark, since they are
      // premultiplied): half-covered ones go, the others are laid over the background, as the
      // X11 backend does without a compositor.
      FlattenAlpha(pixels, width, area, kBackground);
    }
    native_->Update(h, area, layered ? alpha : 255);
  }
  void BeginMoveResize(Hwnd h, int edge) override {
    if (Find(h)) native_->MoveResizeLoop(h, edge);
  }
  void Activate(Hwnd h) override {
    if (Find(h)) native_->Activate(h);
  }

  void SetCursor(Hwnd over, int cursor_id) override {
    if (Find(over)) native_->SetCursor(over, cursor_id);
  }
  void SetCapture(Hwnd h) override {
    if (Find(h)) native_->SetCapture(h);
  }
  void ReleaseCapture() override {
    if (OnUiThread()) native_->ReleaseCapture();
  }
  std::optional<PointI> CursorPos() override {
    if (!OnUiThread()) return std::nullopt;
    auto p = native_->CursorPos();
    if (!p) return std::nullopt;
    return PointI{ToLogical(p->first), ToLogical(p->second)};
  }
  void SetCaretPos(Hwnd h, PointI at) override {
    // On the screen's pixels, where the caret's logical place falls on the window's grid.
    Shown* s = Find(h);
    if (!s) return;
    const gfx::DeviceGrid grid = GridOf(*s);
    native_->SetImePosition(h, s->native.left + grid.EdgeX(at.x - s->logical.left),
                            s->native.top + grid.EdgeY(at.y - s->logical.top));
  }
  void SetImeEnabled(Hwnd h, bool on) override {
    if (Find(h)) native_->SetImeEnabled(h, on);
  }
  uint32_t DoubleClickTime() override { return double_click_time_; }

  bool SetClipboardText(const std::string& utf8) override { return SetClipboardUtf8(utf8); }
  std::optional<std::string> GetClipboardText() override { return ClipboardUtf8(); }
  RectI WorkArea() override {
    const RectI n = NativeWorkArea();
    return {ToLogical(n.left), ToLogical(n.top), ToLogical(n.right), ToLogical(n.bottom)};
  }
  RectI WorkAreaNear(PointI near) override {
    const RectI n = NativeWorkAreaNear(ToNative(near.x), ToNative(near.y));
    return {ToLogical(n.left), ToLogical(n.top), ToLogical(n.right), ToLogical(n.bottom)};
  }
  std::string InterfaceFontName(int which) override { return NonClientFontName(which); }

  double Scale(Hwnd h) override {
    std::lock_guard<std::mutex> lock(scales_mutex_);
    auto it = scales_.find(h);
    return it == scales_.end() ? scale_ : it->second;
  }

  // NativeEvents: native pixels in, the toolkit's pixels out.
  void PointerMotion(WindowId over, int x, int y) override {
    const PointI at = LogicalPoint(over, x, y);
    input::PointerMotion(over, at.x, at.y);
  }
  void PointerButton(WindowId over, int button, bool down, int x, int y) override {
    const PointI at = LogicalPoint(over, x, y);
    input::PointerButton(over, button, down, at.x, at.y);
  }
  void PointerWheel(WindowId over, int delta, int x, int y) override {
    const PointI at = LogicalPoint(over, x, y);
    input::PointerWheel(over, delta, at.x, at.y);
  }
  void PointerLeft(WindowId id) override { input::PointerLeft(id); }
  void Key(int vk, bool down) override { input::Key(vk, down); }
  void Text(const std::string& utf8) override { input::Text(utf8); }
  void Activated(WindowId id) override { input::Activate(id); }
  void SyncKeys(bool shift, bool control, bool alt, bool left, bool right) override {
    input::SyncKeyState(shift, control, alt, left, right);
  }
  void Placed(WindowId id, const RectI& native) override {
    Shown* s = Find(id);
    if (!s) return;
    // A size the toolkit asked for stays its own; another one (the system resized the window)
    // is taken in the toolkit's pixels.
    const int width = native.width() == s->native.width()
                          ? s->logical.width()
                          : gfx::DeviceGrid::Round(native.width() / s->scale);
    const int height = native.height() == s->native.height()
                           ? s->logical.height()
                           : gfx::DeviceGrid::Round(native.height() / s->scale);
    const int left = native.left == s->native.left ? s->logical.left : ToLogical(native.left);
    const int top = native.top == s->native.top ? s->logical.top : ToLogical(native.top);
    s->native = native;
    s->logical = {left, top, left + width, top + height};
    input::Configure(id, s->logical);
  }
  void CloseRequest(WindowId id) override { input::CloseRequest(id); }
  void StateChanged(WindowId id, bool zoomed, bool iconic) override {
    input::StateChanged(id, zoomed, iconic);
  }
  void ModalTick() override { ProcessPendingMessages(); }
  void ScaleChanged(WindowId id, double scale, const RectI& suggested) override {
    Shown* s = Find(id);
    if (!s || scale == s->scale) return;
    SetScaleOf(id, *s, scale);
    // Its logical size stays; it takes the suggested place, at the new scale's size.
    const int width = s->logical.width(), height = s->logical.height();
    s->logical = {ToLogical(suggested.left), ToLogical(suggested.top),
                  ToLogical(suggested.left) + width, ToLogical(suggested.top) + height};
    s->native = {suggested.left, suggested.top,
                 suggested.left + gfx::DeviceGrid::Round(width * scale),
                 suggested.top + gfx::DeviceGrid::Round(height * scale)};
    native_->Move(id, s->native);
    input::Configure(id, s->logical);
    input::ScaleChanged(id);
  }

 private:
  struct Shown {
    RectI logical;     // the toolkit's pixels
    RectI native;      // the screen's
    double scale = 1;  // of the monitor it is on: its frames are drawn at it
    std::string class_name;
    uint32_t style = 0;
    uint32_t ex_style = 0;
  };

  bool OnUiThread() const { return std::this_thread::get_id() == thread_; }
  Shown* Find(Hwnd h) {
    if (!OnUiThread()) return nullptr;
    auto it = shown_.find(h);
    return it == shown_.end() ? nullptr : &it->second;
  }
  int ToNative(int v) const { return static_cast<int>(std::lround(v * scale_)); }
  int ToLogical(int v) const { return static_cast<int>(std::floor(v / scale_)); }
  RectI ToNative(const RectI& r) const {
    const int left = ToNative(r.left), top = ToNative(r.top);
    return {left, top, left + ToNative(r.width()), top + ToNative(r.height())};
  }
  // Places on the screen map at the system's scale; a window's size is its frame's, at the
  // scale of its monitor.
  RectI NativeOf(const Shown& s) const {
    const int left = ToNative(s.logical.left), top = ToNative(s.logical.top);
    return {left, top, left + gfx::DeviceGrid::Round(s.logical.width() * s.scale),
            top + gfx::DeviceGrid::Round(s.logical.height() * s.scale)};
  }
  static gfx::DeviceGrid GridOf(const Shown& s) { return gfx::DeviceGrid::OfScale(s.scale); }
  void SetScaleOf(Hwnd h, Shown& s, double scale) {
    s.scale = scale >= 1 ? scale : 1;
    std::lock_guard<std::mutex> lock(scales_mutex_);
    scales_[h] = s.scale;
  }
  // A point over one of our windows maps on that window's grid, so that it lands in the
  // control whose device pixels it is on; elsewhere at the system's scale.
  PointI LogicalPoint(WindowId over, int x, int y) {
    if (Shown* s = Find(over)) {
      const gfx::DeviceGrid grid = GridOf(*s);
      return {s->logical.left + grid.LogicalX(x - s->native.left),
              s->logical.top + grid.LogicalY(y - s->native.top)};
    }
    return {ToLogical(x), ToLogical(y)};
  }

  std::thread::id thread_;
  std::unique_ptr<NativeWindows> native_;
  double scale_ = 1;
  bool flatten_alpha_ = false;
  uint32_t double_click_time_ = 500;
  std::map<Hwnd, Shown> shown_;
  // Each window's scale, for any thread that asks.
  std::mutex scales_mutex_;
  std::map<Hwnd, double> scales_;
};

}  // namespace
}  // namespace win32

bool UseWin32WindowSystem(std::string* error) {
  if (HasBackend()) {
    if (error) *error = "a window system is installed already";
    return false;
  }
  auto backend = std::make_unique<win32::Win32Backend>();
  if (!backend->Open(error)) return false;
  return InstallBackend(std::move(backend));
}

double Win32DisplayScale() {
  auto* b = dynamic_cast<win32::Win32Backend*>(CurrentBackend());
  return b ? b->Scale() : 1.0;
}

uintptr_t Win32NativeWindow(uintptr_t hwnd) {
  auto* b = dynamic_cast<win32::Win32Backend*>(CurrentBackend());
  return b ? b->NativeHandle(hwnd) : 0;
}

}  // namespace lw::ws

/*
 * Shows a single-tool tooltip: a topmost popup owned by another window, appearing once the pointer
 * rests in the tool's rectangle. The owner relays its mouse messages to RelayMouse, which sets a
 * timer on movement inside the tool and hides the tip on anything else. The timer's WM_TIMER in
 * Proc calls Show. Show gets the font from the FontSource the first time and draws the text into a
 * retained bitmap at the window's scale. It then places the window near the pointer within the
 * work area and presents the bitmap before showing it.
 */
#include "ui/core/window/tooltip.h"

#include <algorithm>
#include <cmath>

#include "base/codepage.h"
#include "ui/core/gfx/graphics.h"

namespace lw::ws {
namespace {

constexpr uintptr_t kShowTimer = 1;

bool Inside(const RectI& r, int x, int y) {
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

}  // namespace

Tooltip::Tooltip(Hwnd owner, FontSource font) : owner_(owner), font_source_(std::move(font)) {
  // Registers the class only when none of this name exists yet, so later tooltips reuse it.
  if (!IsClassRegistered(kClassName)) {
    WindowClassInfo cls;
    cls.name = kClassName;
    cls.style = 0;
    RegisterClass(cls);
  }
  CreateParams p;
  p.class_name = kClassName;
  p.style = WS_POPUP;
  p.ex_style = WS_EX_TOPMOST | WS_EX_TOOLWINDOW;
  // A 1×1 placeholder; Show sizes and places the window before each showing.
  p.rect = {0, 0, 1, 1};
  p.owner = owner;
  window_ = CreateWindow(p);
  // The procedure captures this, which is why the destructor detaches it first.
  SetWindowProc(window_,
                [this](Hwnd h, Message m, WParam w, LParam l) { return Proc(h, m, w, l); });
}

Tooltip::~Tooltip() {
  if (IsWindow(window_)) {
    // Detached before destruction, so messages sent while the window goes away never reach this
    // object.
    SetWindowProc(window_, {});
    DestroyWindow(window_);
  }
}

void Tooltip::AddTool(const RectI& rect, std::string_view text) {
  has_tool_ = true;
  rect_ = rect;
  text_ = std::string(text);
}

void Tooltip::DeleteTool() {
  has_tool_ = false;
  text_.clear();
  Hide();
}

void Tooltip::SetToolRect(const RectI& rect) {
  rect_ = rect;
}

void Tooltip::SetText(std::string_view text) {
  text_ = std::string(text);
  // Only a visible tip is redrawn at once; a hidden one takes the text at its next Show.
  if (Visible()) Show();
}

bool Tooltip::Visible() const {
  return IsWindowVisible(window_);
}

void Tooltip::RelayMouse(Message m, int x, int y) {
  // With no tool or no text, every relayed message hides the tip.
  if (!has_tool_ || text_.empty()) {
    Hide();
    return;
  }
  bool inside = Inside(rect_, x, y);
  if (m == WM_MOUSEMOVE && inside) {
    RectI owner = GetWindowRect(owner_);
    // x and y are owner coordinates, made screen ones so that placement and the work-area lookup
    // agree.
    PointI at{owner.left + x, owner.top + y};
    // The timer is set only while the tip is hidden and the screen point has changed, so repeated
    // moves at one point do not set it again.
    if (!Visible() && at != last_) SetTimer(window_, kShowTimer, kShowDelayMs);
    last_ = at;
    return;
  }
  // Leaving the tool, pressing a button or the wheel hide it.
  KillTimer(window_, kShowTimer);
  Hide();
}

void Tooltip::Show() {
  if (!font_ && font_source_) font_ = font_source_();
  if (text_.empty() || !font_) return;
  std::u16string text = ToWide(text_);
  gfx::StringFormat format;
  format.hotkey_prefix = gfx::HotkeyPrefix::kNone;
  // Drawn at the scale of the display it opens on.
  const gfx::DeviceGrid grid = gfx::DeviceGrid::OfScale(WindowScale(window_));
  gfx::Bitmap scratch = gfx::Bitmap::ForDrawing(1, 1, grid);
  gfx::Graphics measure(scratch);
  RectF box = measure.MeasureString(text, *font_, {0, 0, float(max_width_), 0}, format);
  // 5 pixels of padding at left and right and 3 at top and bottom, matching DrawString's origin
  // {5, 3}: text of 80 × 14 makes a 90 × 20 window.
  int w = static_cast<int>(std::ceil(box.width)) + 10,
      h = static_cast<int>(std::ceil(box.height)) + 6;
  frame_ = gfx::Bitmap::ForDrawing(float(w), float(h), grid);
  {
    gfx::Graphics g(frame_);
    g.SetTextRenderingHint(gfx::TextRenderingHint::kAntiAliasGridFit);
    g.Clear(0xFFFFFFF0);
    g.DrawRectangle(gfx::Pen(0xFF767676), {0, 0, float(w - 1), float(h - 1)});
    g.DrawString(text, *font_, {5, 3, float(max_width_), 0}, format, gfx::Brush::Solid(0xFF222222));
  }
  // Below and right of the pointer, kept on the work area.
  RectI work = GetWorkArea(last_);
  // 12 right of the pointer and 20 below it, pulled left to end at the work area's right edge; if
  // it would pass the bottom it goes 4 above the pointer instead.
  int x = std::min(last_.x + 12, work.right - w), y = last_.y + 20;
  if (y + h > work.bottom) y = last_.y - h - 4;
  MoveWindow(window_, {x, y, x + w, y + h});
  // The frame first: the window keeps it and shows it as it appears.
  PresentFrame(window_, frame_);
  ShowWindow(window_, SW_SHOWNOACTIVATE);
}

void Tooltip::Hide() {
  if (Visible()) ShowWindow(window_, SW_HIDE);
}

LResult Tooltip::Proc(Hwnd h, Message m, WParam w, LParam l) {
  switch (m) {
    case WM_TIMER:
      if (w == kShowTimer) {
        // Killed before Show so that it fires once per rest.
        KillTimer(window_, kShowTimer);
        Show();
      }
      return 0;
    case WM_DPICHANGED:
      // On a monitor of another scale now: drawn again at it.
      if (Visible()) Show();
      return 0;
    case WM_PAINT:
      BeginPaint(h);
      EndPaint(h);
      // Painting only validates, then presents the retained frame again, since that frame is the
      // window's whole content.
      if (!frame_.IsNull()) PresentFrame(h, frame_);
      return 0;
    default:
      return DefWindowProc(h, m, w, l);
  }
}

}  // namespace lw::ws

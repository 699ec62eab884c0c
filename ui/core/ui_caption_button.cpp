/*
 * Draws a caption button by cutting one glyph out of the shared caption-button strip, and turns
 * mouse events into states and clicks into window commands. The state is 0 after leaving or a
 * plain redraw, 1 on entering or releasing, and 2 on pressing. Paint repaints only when the state
 * differs from the one painted last, unless it is forced. A click posts close, maximize or
 * restore, or minimize to the host window, according to the kind.
 */
#include "ui/core/ui_caption_button.h"

#include "ui/core/toolkit.h"
#include "ui/core/ui_host.h"

namespace lw {

// Each kind has a run of glyphs in the strip, one per state, spaced width + 1 pixels apart. Close
// glyphs are 39 wide and start at 0; all others are 28 wide. For example, close in state 1 gives x
// = 0 + 1 × 40 = 40, so (40, 2, 39, 19). Maximize in state 2 while zoomed gives x = 207 + 2 × 29 =
// 265.
RectF UiCaptionButton::GlyphRect(int kind, int state, bool zoomed) {
  int width = 28, normal = 0;
  switch (kind) {
    case frame::kClose:
      width = 39;
      normal = 0;
      break;
    case frame::kMaximize:
      normal = zoomed ? 207 : 120;
      break;
    case frame::kMinimize:
      normal = 294;
      break;
    case 32:
      normal = 381;
      break;
    case 64:
      normal = 468;
      break;
    case 128:
      normal = 555;
      break;
    default:  // 256
      normal = 642;
  }
  int x = normal + state * (width + 1);
  return {float(x), 2, float(width), 19};
}

ControlHandle UiCaptionButton::Create(ws::Hwnd window, int left, int top, int width, int height,
                                      int kind, std::optional<int> visible) {
  // A new Create forgets the painted state, so the first Paint always draws.
  kind_ = kind;
  last_state_ = -1;
  return UiControl::Create(window, {float(left), float(top), float(width), float(height)},
                           kind::kCaptionButton, visible, false, 0, 0, 0, 0);
}

void UiCaptionButton::Paint(int state, bool force) {
  // last_state_ is set only after a pass that really painted. A pass whose BeginPaint failed is
  // therefore tried again by the next call with the same state.
  if (state == last_state_ && !force) return;
  PaintContext pc;
  if (!BeginPaint(pc)) return;
  bool zoomed = ws::IsZoomed(HostWindow());
  // Above a host scale of 1.5 the twice-as-large strip is used if it loaded. Without a host the
  // scale is taken as 1.
  const gfx::Bitmap& sprite = ButtonSprite(pc.host ? pc.host->Grid().scale : 1);
  if (!sprite.IsNull()) {
    pc.graphics->DrawImage(sprite, pc.paint_rect, GlyphRect(kind_, state, zoomed));
  }
  EndPaint(pc);
  last_state_ = state;
}

std::optional<ws::LResult> UiCaptionButton::HandleEvent(uint32_t code, ws::WParam, ws::LParam) {
  switch (code) {
    // Clears kind and state so a later Create starts afresh.
    case ev::kDestroyed:
      kind_ = 0;
      last_state_ = -1;
      return -1;
    case ev::kRedraw:
      Paint(0, true);
      return -1;
    case ws::WM_LBUTTONDOWN:
      Paint(2);
      return -1;
    case ws::WM_LBUTTONUP:
      Paint(1);
      return -1;
    case ev::kMouseEnter:
      Paint(1);
      return -1;
    case ev::kMouseLeave:
      Paint(0);
      return -1;
    case ev::kClick: {
      // A disabled button ignores clicks. Commands are posted rather than handled here, so the
      // window gets them after this event returns.
      if (CurrentDisabled()) return -1;
      ws::Hwnd w = HostWindow();
      if (kind_ == frame::kClose) {
        ws::PostMessage(w, ws::WM_CLOSE, 0, 0);
      } else if (kind_ == frame::kMaximize) {
        ws::PostMessage(w, ws::WM_SYSCOMMAND, ws::IsZoomed(w) ? ws::SC_RESTORE : ws::SC_MAXIMIZE,
                        0);
      } else if (kind_ == frame::kMinimize && !ws::IsIconic(w)) {
        ws::PostMessage(w, ws::WM_SYSCOMMAND, ws::SC_MINIMIZE, 0);
      }
      return -1;
    }
    case ev::kCaptureQuery:
      return 0;
    case ev::kMoved:
      // The maximize glyph depends on whether the window is zoomed. A forced paint picks that up,
      // which the state check alone would skip.
      if (kind_ == frame::kMaximize) Paint(0, true);
      return -1;
    default:
      return -1;
  }
}

}  // namespace lw

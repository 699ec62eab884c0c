// What any thread may ask of a host window: recompose a rectangle (host message 10256) and
// deliver an event to one of its controls (10258). Each request travels with a block that the
// host takes and frees when it handles the message, so a block is used once; blocks still on
// their way when the host detaches are freed then. Without a host attached to the window
// nothing is sent, and the answer is 0 or false.
//
// A request message whose block the host cannot use (made some other way, meant for another
// window, or of the other kind) is a programming error: it is reported, and not carried out.
#pragma once

#include <cstddef>
#include <optional>

#include "ui/core/event_codes.h"
#include "ui/core/gfx/geometry.h"
#include "ui/core/window/messages.h"

namespace lw {

// Recomposes `rect` (window pixels) of the host on `window`: mode 0 appends it to the redraw
// queue and flushes it, 2 puts it first, 1 redraws and presents it at once. The send waits
// for the host; the post does not.
ws::LResult SendHostRedraw(ws::Hwnd window, const RectF& rect, int mode);
bool PostHostRedraw(ws::Hwnd window, const RectF& rect, int mode);
// The same for `part` of `control` (the control's own pixels; nullopt: all of it), placed
// where the control is when the host takes the request. Nothing is drawn when the control has
// gone by then.
bool PostControlRedraw(ws::Hwnd window, ControlHandle control, std::optional<RectF> part, int mode);

// Delivers event `code` with its arguments to `control`, a control of the host on `window`:
// its class's event procedure, then its bound routine, run on the host's thread. The send
// answers the procedure's result.
ws::LResult SendControlEvent(ws::Hwnd window, ControlHandle control, uint32_t code, ws::WParam w,
                             ws::LParam l);
bool PostControlEvent(ws::Hwnd window, ControlHandle control, uint32_t code, ws::WParam w,
                      ws::LParam l);

// The host's side.
namespace detail {

struct RedrawRequest {
  RectF rect;                  // window pixels, or the control's own when `control` is set
  ControlHandle control = 0;   // 0: `rect` is in window pixels
  bool whole_control = false;  // the control's whole rectangle
};
struct EventRequest {
  uint32_t code = 0;
  ws::WParam wparam = 0;
  ws::LParam lparam = 0;
};

// Requests to `window` are taken from when a host attaches (Open) until it detaches (Close,
// which frees the blocks still on their way).
void OpenRequests(ws::Hwnd window);
void CloseRequests(ws::Hwnd window);
// The block a request message that reached `window` carries (its lParam). Nothing when the
// host cannot use it (reported as a programming error), or when it was freed because the host
// it was sent to has detached since.
std::optional<RedrawRequest> TakeRedrawRequest(ws::Hwnd window, ws::LParam block);
std::optional<EventRequest> TakeEventRequest(ws::Hwnd window, ws::LParam block);
// How many requests to `window` are on their way.
size_t PendingRequests(ws::Hwnd window);

}  // namespace detail
}  // namespace lw

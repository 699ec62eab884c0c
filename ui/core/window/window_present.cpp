// Putting a composed frame on the screen, and ending the process.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "base/codepage.h"
#include "ui/core/window/backend.h"
#include "ui/core/window/window_core_internal.h"
#include "ui/core/window/window_system.h"

namespace lw::ws {
using namespace detail;

// --- Presenting -----------------------------------------------------------------------------

void PresentFrame(Hwnd h, const gfx::Bitmap& frame, std::optional<RectI> rect, uint8_t alpha) {
  if (!OnOwnThread(h)) return OnWindowThread(h, [&] { PresentFrame(h, frame, rect, alpha); });
  Backend* b;
  bool layered;
  RectI whole;
  {
    std::lock_guard<std::mutex> lock(C().mutex);
    WindowRec* w = Find(C(), h);
    if (!w) return;
    layered = w->ex_style & WS_EX_LAYERED;
    whole = {0, 0, w->rect.width(), w->rect.height()};
    b = C().backend.get();
  }
  if (!b || frame.IsNull()) return;
  RectI r = layered || !rect ? whole : *rect;
  // In the frame's own pixels: a logical part covers the device pixels its edges round to.
  if (!frame.Grid().IsIdentity()) {
    r = frame.Grid().Rect({float(r.left), float(r.top), float(r.width()), float(r.height())});
  }
  r = {std::max(0, r.left), std::max(0, r.top), std::min(frame.Width(), r.right),
       std::min(frame.Height(), r.bottom)};
  if (r.right <= r.left || r.bottom <= r.top) return;
  b->Present(h, frame, r, layered, alpha);
}

uint32_t RefreshInterval() {
  std::lock_guard<std::mutex> lock(C().mutex);
  return C().backend ? C().backend->RefreshInterval() : 0;
}

[[noreturn]] void ExitProcess(int code) {
  std::fflush(nullptr);
  std::_Exit(code);
}

}  // namespace lw::ws

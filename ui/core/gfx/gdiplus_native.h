// The GDI+ backend's own state of graphics and fonts, shared by its files (*_gdiplus.cpp).
// <windows.h> and GDI+'s headers are seen by those files only.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// After windows.h:
#include <objidl.h>
// After objidl.h:
#include <gdiplus.h>

#include <mutex>
#include <unordered_map>

#include "ui/core/gfx/font.h"
#include "ui/core/gfx/graphics.h"

namespace lw::gfx {

struct Graphics::Native {
  Gdiplus::GpBitmap* bitmap = nullptr;      // over the target's own buffer
  Gdiplus::GpGraphics* graphics = nullptr;  // drawing on it
  // The target's buffer as it was when bound.
  const uint8_t* data = nullptr;
  int width = 0;
  int height = 0;
  Gdiplus::GraphicsState text_state = 0;  // saved while a text clip is on
};

struct Font::Native {
  Gdiplus::GpFontFamily* family = nullptr;
  Gdiplus::GpFont* font = nullptr;
  float ascent = 0;  // pixels from a line's top to its baseline
  // Each character's advance, measured once, by text rendering hint and code point.
  std::mutex mutex;
  std::unordered_map<uint64_t, float> advances;
};

namespace internal {

// Starts GDI+ once for the process; it is never shut down.
void EnsureGdiplus();
// A GDI+ brush for `brush`; the caller deletes it (GdipDeleteBrush).
Gdiplus::GpBrush* MakeGdiplusBrush(const Brush& brush);
// A GDI+ bitmap over a bitmap's own premultiplied pixels (no copy); the bitmap must outlive
// it. Null for a bitmap without pixels.
Gdiplus::GpBitmap* GdiplusBitmapOf(const Bitmap& bitmap);

}  // namespace internal
}  // namespace lw::gfx

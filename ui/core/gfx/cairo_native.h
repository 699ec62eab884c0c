// The Cairo backend's own state of a graphics, shared by its drawing (graphics_cairo.cpp) and
// its text runs (text_runs_pango.cpp).
#pragma once

#include <cairo.h>

#include "ui/core/gfx/graphics.h"

namespace lw::gfx {

struct Graphics::Native {
  cairo_t* cr = nullptr;
  // What the context draws on: the target's buffer as it was when bound.
  const uint8_t* data = nullptr;
  int width = 0;
  int height = 0;
};

namespace internal {

// Makes `brush` the context's source.
void SetCairoSource(cairo_t* cr, const Brush& brush);
// A surface on a bitmap's own pixels (no copy); the bitmap must outlive it.
cairo_surface_t* CairoSurfaceOf(const Bitmap& bitmap);

}  // namespace internal
}  // namespace lw::gfx

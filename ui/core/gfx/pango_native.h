// The Pango backend's own state of a font, shared by font_pango.cpp and text_runs_pango.cpp.
#pragma once

#include <pango/pangocairo.h>

#include <array>
#include <mutex>

#include "ui/core/gfx/font.h"
#include "ui/core/gfx/gfx_types.h"

namespace lw::gfx {

struct Font::Native {
  PangoFontDescription* description = nullptr;
  // The height of a line laid out in the font, by text rendering hint (hinted metrics differ);
  // found when first needed.
  std::mutex mutex;
  std::array<float, 6> line_heights{};
  std::array<bool, 6> line_height_known{};
};

namespace internal {

// The cairo font options a text rendering hint stands for.
cairo_font_options_t* FontOptions(TextRenderingHint hint);

}  // namespace internal
}  // namespace lw::gfx

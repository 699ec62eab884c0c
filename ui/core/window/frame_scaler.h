// Premultiplied ARGB frames put on a display that differs from the toolkit's pixels: scaled to
// the display's pixels (the system's scale, 150 % or 200 %), and flattened for a display that
// shows a window's alpha only as in or out.
#pragma once

#include <cstdint>

#include "ui/core/gfx/geometry.h"

namespace lw::ws {

// The target's pixels within `target_area` (clamped to the target) from the source scaled to
// the target's size: bilinear between the source's pixel centres, so each target pixel is a
// weighted mean of the (premultiplied) source pixels around it. Same sizes copy the pixels.
void ScaleFrame(const uint8_t* source, int source_width, int source_height, int source_stride,
                uint32_t* target, int target_width, int target_height, const RectI& target_area);

// The part of the target that a change of `source_area` of the source reaches (a pixel more
// on each side, for the filter's reach), clamped to the target.
RectI ScaledArea(const RectI& source_area, int source_width, int source_height, int target_width,
                 int target_height);

// For a display that shows a pixel either fully or not at all: a pixel less than half covered
// becomes fully transparent, any other one is laid over the grey `background` and made opaque.
void FlattenAlpha(uint32_t* pixels, int width, const RectI& area, uint8_t background);

// A window without per-pixel alpha: every pixel laid over the grey `background`, opaque.
void MakeOpaque(uint32_t* pixels, int width, const RectI& area, uint8_t background);

}  // namespace lw::ws

// The text routine the labels, buttons, panels and menu items share: a text drawn in its
// colour, optionally over a soft glow or a sharp outline, and the automatic black or white
// text colour chosen from what the host shows behind a control.
#pragma once

#include <string_view>

#include "ui/core/gfx/font.h"
#include "ui/core/gfx/geometry.h"
#include "ui/core/gfx/graphics.h"
#include "ui/core/gfx/string_format.h"

namespace lw {

class UiHost;

// Text effects.
namespace effect {
inline constexpr int kGlow = 3;     // soft: the shade drawn at a third of the size, then enlarged
inline constexpr int kOutline = 4;  // sharp: the shade at full size
}  // namespace effect

// The usual text colour: black at alpha 210.
inline constexpr gfx::Argb kDefaultTextColor = 0xD2000000;

// A colour is dark when 0.299 red + 0.587 green + 0.114 blue is below 192 (alpha aside).
bool IsDark(gfx::Argb color);

// The shade a glow or outline is drawn in: `glow` when it is not 0, else white at alpha 85
// behind dark text and black at alpha 75 behind light text.
gfx::Argb EffectColor(gfx::Argb text_color, gfx::Argb glow);

// Whether the host's background is dark under `rect` (window pixels): more than 4 of the
// nine pixels of its background image at (left + fx × width, top + fy × height), fx and fy
// each 0.2, 0.5 and 0.8, are dark. Without a background image the host's background colour
// decides. Not dark without a host.
bool BackgroundIsDark(const UiHost* host, const RectF& rect);

// Automatic contrast: white when the background under `rect` is dark, black otherwise,
// keeping `color`'s alpha.
gfx::Argb ContrastColor(const UiHost* host, const RectF& rect, gfx::Argb color);

// Draws `text` in `rect` (truncated to whole pixels) with the font and format, in `color`.
// Effect 3 (glow) or 4 (outline) first lays a shade of the text, EffectColor(color, glow),
// around it: the text drawn five times, one pixel apart, into a bitmap 7 pixels larger,
// shrunk by 3 (glow) or 1 (outline) and drawn back enlarged over (left − 4, top − 4,
// width + 7, height + 7). Any other effect draws the text alone. Without a font or a format
// nothing is drawn.
void DrawEffectText(gfx::Graphics& g, std::u16string_view text, const gfx::Font* font,
                    const gfx::StringFormat* format, const RectF& rect, gfx::Argb color,
                    int text_effect, gfx::Argb glow);

}  // namespace lw

// What a control draws its text with: its font (the shared default font unless it made its
// own), its string format, colour, effect, effect colour and automatic contrast; and how
// the control classes choose a font and make a format.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "ui/controls/text_effects.h"
#include "ui/core/gfx/font.h"
#include "ui/core/gfx/geometry.h"
#include "ui/core/gfx/graphics.h"
#include "ui/core/gfx/string_format.h"

namespace lw {

class UiHost;

// The font a control is created with: the shared default font when none of family (GBK),
// size and style is given; otherwise a font of the family (else the default font's), the
// size (else 12) and the style (else regular), in the default font's family when the named
// one does not exist. Null when no font can be made.
std::shared_ptr<gfx::Font> ChooseFont(const std::optional<std::string>& family,
                                      std::optional<float> size, std::optional<int> style);

// A string format with these settings (the language is always the neutral one).
std::unique_ptr<gfx::StringFormat> MakeStringFormat(int flags, gfx::StringAlignment alignment,
                                                    gfx::StringTrimming trimming,
                                                    gfx::HotkeyPrefix prefix);

// The access key a caption (UTF-16) marks: the character code of the GBK byte after its
// first single "&", or 0 when it has none. An "&&" is drawn as one "&" and marks nothing.
int MnemonicKey(std::u16string_view caption);

// What creating a label, a button or a panel takes for its text beyond the text itself; anything
// left out has its default. Each class's options add their own.
struct TextOptions {
  std::optional<gfx::Argb> text_color = std::nullopt;  // black at alpha 210
  // The shared default font unless one of these is given (ChooseFont).
  std::optional<std::string> font_name = std::nullopt;  // GBK
  std::optional<float> font_size = std::nullopt;
  std::optional<int> font_style = std::nullopt;
  int text_effect = 0;
  gfx::Argb glow_color = 0;
};

struct TextLook {
  std::shared_ptr<gfx::Font> font;
  std::unique_ptr<gfx::StringFormat> format;
  gfx::Argb color = kDefaultTextColor;
  int text_effect = 0;
  gfx::Argb glow = 0;     // 0: derived from the text colour
  int auto_contrast = 0;  // non-zero: white or black from the background

  // The font's family (GBK), size and style; the default font's family, 12 and regular
  // without a font.
  std::string FontName() const;
  float FontSize() const;
  int FontStyle() const;
  // Takes the font (ChooseFont), colour, effect and effect colour the options give.
  void Adopt(const TextOptions& options);
  // Makes a font with the parts given and the current others in place of the current one.
  void ChangeFont(const std::optional<std::string>& family, std::optional<float> size,
                  std::optional<int> style);
  // Lets the font go unless it is the shared default font, which stays.
  void DeleteFont();
  float FontHeight() const { return font ? font->Height() : 0; }

  // The colour the text is drawn in over `rect` (window pixels) of `host`: the text colour,
  // or with automatic contrast white or black from the background, keeping its alpha.
  gfx::Argb ColorOver(const UiHost* host, const RectF& rect) const;
  // The text routine with this font, format, effect and effect colour.
  void Draw(gfx::Graphics& g, std::u16string_view text, const RectF& rect,
            gfx::Argb text_color) const;
  // The size `text` takes laid out in `layout` on `g`, in whole pixels (rounded), into
  // `width` and `height`; nothing without a graphics, a font or a format.
  void Measure(gfx::Graphics* g, std::u16string_view text, const RectF& layout, int& width,
               int& height) const;
  // The same for one line laid out across `rect` (window pixels) `inset` pixels in from each
  // side: in (left + inset, top, width − 2 × inset, font height).
  void MeasureLine(gfx::Graphics* g, std::u16string_view text, const RectF& rect, float inset,
                   int& width, int& height) const;
};

}  // namespace lw

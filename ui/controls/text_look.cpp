/*
 * Builds and queries the text settings that controls draw with. It chooses a font from an optional
 * family, size and style, makes string formats, and finds the access key a caption marks.
 * TextLook's methods adopt creation options, change or release the font, pick the drawing colour,
 * draw, and measure. A TextLook may hold the shared default font itself, so DeleteFont keeps that
 * one, and ChangeFont builds its replacement before letting the old one go. Measuring rounds to
 * whole pixels and leaves its outputs untouched when a graphics, font or format is missing.
 */
#include "ui/controls/text_look.h"

#include <cmath>

#include "base/codepage.h"
#include "ui/core/toolkit.h"

namespace lw {
namespace {

// The size a font gets when none is given, and what FontSize reports without a font.
constexpr float kDefaultSize = 12;

// The default font's family in GBK, or an empty name when there is no default font.
std::string DefaultFamily() {
  std::shared_ptr<gfx::Font> font = DefaultFont();
  return font ? FromWide(font->FamilyName()) : std::string();
}

}  // namespace

std::shared_ptr<gfx::Font> ChooseFont(const std::optional<std::string>& family,
                                      std::optional<float> size, std::optional<int> style) {
  // With nothing given, the shared default font itself is answered rather than a new font, so
  // DeleteFont can recognise it later and keep it.
  if (!family && !size && !style) return DefaultFont();
  // Missing parts are filled in one by one: given only size 16, the font is the default family at
  // 16, regular.
  return CreateFontByName(family ? *family : DefaultFamily(), size.value_or(kDefaultSize),
                          style.value_or(gfx::kRegular));
}

std::unique_ptr<gfx::StringFormat> MakeStringFormat(int flags, gfx::StringAlignment alignment,
                                                    gfx::StringTrimming trimming,
                                                    gfx::HotkeyPrefix prefix) {
  auto format = std::make_unique<gfx::StringFormat>();
  format->flags = flags;
  format->alignment = alignment;
  format->trimming = trimming;
  format->hotkey_prefix = prefix;
  return format;
}

int MnemonicKey(std::u16string_view caption) {
  const std::string gbk = FromWide(caption);
  // Steps by whole GBK characters (GbkCharLength), so only the first byte of each character is
  // tested for '&'.
  for (size_t i = 0; i < gbk.size();) {
    const auto byte = static_cast<unsigned char>(gbk[i]);
    if (byte != '&') {
      i += GbkCharLength(gbk, i);
    } else if (i + 1 < gbk.size() && gbk[i + 1] == '&') {
      i += 2;  // "&&" is an "&" drawn as it is
    } else {
      // The byte after the single '&' is answered as it is, with no case change, e.g. "Sa&ve"
      // gives 'v'; for a double-byte character that is only its lead byte. A trailing '&' gives 0.
      return i + 1 < gbk.size() ? static_cast<unsigned char>(gbk[i + 1]) : 0;
    }
  }
  return 0;
}

// Leaves format and auto_contrast alone; both creators set them right after.
void TextLook::Adopt(const TextOptions& options) {
  font = ChooseFont(options.font_name, options.font_size, options.font_style);
  color = options.text_color.value_or(kDefaultTextColor);
  text_effect = options.text_effect;
  glow = options.glow_color;
}

std::string TextLook::FontName() const {
  return font ? FromWide(font->FamilyName()) : DefaultFamily();
}

float TextLook::FontSize() const {
  return font ? font->Size() : kDefaultSize;
}

int TextLook::FontStyle() const {
  return font ? font->Style() : gfx::kRegular;
}

void TextLook::ChangeFont(const std::optional<std::string>& family, std::optional<float> size,
                          std::optional<int> style) {
  // The new font is made before DeleteFont, because FontName, FontSize and FontStyle read the
  // current font; releasing it first would fall back to the default family, 12 and regular.
  std::shared_ptr<gfx::Font> made = CreateFontByName(
      family ? *family : FontName(), size.value_or(FontSize()), style.value_or(FontStyle()));
  DeleteFont();
  font = std::move(made);
}

void TextLook::DeleteFont() {
  // Only a font other than the shared default drops this look's reference; the default font stays
  // held.
  if (font != DefaultFont()) font.reset();
}

gfx::Argb TextLook::ColorOver(const UiHost* host, const RectF& rect) const {
  return auto_contrast ? ContrastColor(host, rect, color) : color;
}

void TextLook::Draw(gfx::Graphics& g, std::u16string_view text, const RectF& rect,
                    gfx::Argb text_color) const {
  DrawEffectText(g, text, font.get(), format.get(), rect, text_color, text_effect, glow);
}

void TextLook::Measure(gfx::Graphics* g, std::u16string_view text, const RectF& layout, int& width,
                       int& height) const {
  if (!g || !font || !format) return;
  const RectF box = g->MeasureString(text, *font, layout, *format);
  // std::lround rounds halves away from zero: a width of 40.5 becomes 41.
  width = static_cast<int>(std::lround(box.width));
  height = static_cast<int>(std::lround(box.height));
}

void TextLook::MeasureLine(gfx::Graphics* g, std::u16string_view text, const RectF& rect,
                           float inset, int& width, int& height) const {
  // E.g. rect (10, 20, 100, 30) with inset 4 is measured in (14, 20, 92, font height).
  Measure(g, text, {rect.left + inset, rect.top, rect.width - 2 * inset, FontHeight()}, width,
          height);
}

}  // namespace lw

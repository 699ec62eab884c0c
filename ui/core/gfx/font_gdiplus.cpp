// Font families and fonts on GDI+: the system's own families, fonts in pixels.
#include <string>

#include "ui/core/gfx/font.h"
#include "ui/core/gfx/gdiplus_native.h"

namespace lw::gfx {

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

namespace {

// Widens each UTF-16 unit into one wchar_t, which GDI+ takes as its UTF-16 text.
std::wstring Wide(std::u16string_view s) {
  return std::wstring(s.begin(), s.end());
}

}  // namespace

void EnsureFontConfiguration() {
  internal::EnsureGdiplus();
}

std::optional<FontFamily> FontFamily::FromName(std::u16string_view name) {
  // An empty name is rejected before GDI+ is asked.
  if (name.empty()) return std::nullopt;
  internal::EnsureGdiplus();
  GpFontFamily* family = nullptr;
  if (GdipCreateFontFamilyFromName(Wide(name).c_str(), nullptr, &family) != Ok || !family)
    return std::nullopt;
  // The GDI+ family only proves the name exists and is deleted at once; the FontFamily keeps just
  // the name.
  GdipDeleteFontFamily(family);
  return FontFamily(std::u16string(name));
}

Font::Font(const FontFamily& family, float size, int style)
    : family_(family.Name()), size_(size), style_(style), native_(std::make_unique<Native>()) {
  internal::EnsureGdiplus();
  Native& n = *native_;
  // A name GDI+ cannot find falls back to the generic sans-serif family instead of failing.
  if (GdipCreateFontFamilyFromName(Wide(family_).c_str(), nullptr, &n.family) != Ok) {
    n.family = nullptr;
    GdipGetGenericFontFamilySansSerif(&n.family);
  }
  // With no family at all, the font has no GDI+ font, and height_ and ascent stay 0.
  if (!n.family) return;
  GdipCreateFont(n.family, size, style, UnitPixel, &n.font);
  // The distance between lines and the ascent, from the family's design units.
  UINT16 em = 0, spacing = 0, ascent = 0;
  GdipGetEmHeight(n.family, style, &em);
  GdipGetLineSpacing(n.family, style, &spacing);
  GdipGetCellAscent(n.family, style, &ascent);
  if (em > 0) {
    // Scales design units to pixels: at size 16 with em 2048 and spacing 2355, the height is 16 ×
    // 2355 / 2048 ≈ 18.4.
    height_ = size * spacing / em;
    n.ascent = size * ascent / em;
  }
}

Font::~Font() {
  // Each GDI+ object is deleted only if it was created.
  if (native_->font) GdipDeleteFont(native_->font);
  if (native_->family) GdipDeleteFontFamily(native_->family);
}

}  // namespace lw::gfx

// Font families and fonts on fontconfig and Pango, with the program's own font configuration.
#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>

#include <mutex>
#include <vector>

#include "assets/embedded.h"
#include "base/codepage.h"
#include "ui/core/gfx/font.h"
#include "ui/core/gfx/gfx_types.h"
#include "ui/core/gfx/pango_native.h"

namespace lw::gfx {
namespace {

// Converts UTF-16 to UTF-8 through FromWide with the UTF-8 code page.
std::string Utf8(std::u16string_view s) {
  return FromWide(s, kCodePageUtf8);
}

}  // namespace

void EnsureFontConfiguration() {
  static std::once_flag once;
  // call_once runs the setup a single time even when several threads reach it together; later
  // calls do nothing.
  std::call_once(once, [] {
    FcInit();
    FcConfig* config = FcConfigGetCurrent();
    auto conf = assets::FontsConf();
    // Copying into a std::string gives fontconfig a buffer that ends in a NUL.
    std::string text(reinterpret_cast<const char*>(conf.data()), conf.size());
    // Loaded before the first text is laid out, so every font map made later sees it.
    FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(text.c_str()), FcTrue);
  });
}

std::optional<FontFamily> FontFamily::FromName(std::u16string_view name) {
  // The configuration is loaded first, so the mapped names resolve to the program's font.
  EnsureFontConfiguration();
  std::string utf8 = Utf8(name);
  if (utf8.empty()) return std::nullopt;
  // Mapped names are accepted without asking fontconfig, since the loaded configuration supplies
  // them; the FontFamily keeps the caller's spelling.
  if (IsMappedFamilyName(utf8)) return FontFamily(std::u16string(name));
  // An installed family: fontconfig lists a font whose family (in any language) is the name.
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(utf8.c_str()));
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
  // FcFontList returns only fonts that match the pattern's family, and the object set limits each
  // result to its family.
  FcFontSet* fonts = FcFontList(nullptr, pattern, objects);
  bool found = fonts && fonts->nfont > 0;
  // Each fontconfig object is destroyed whether or not a font was found.
  if (fonts) FcFontSetDestroy(fonts);
  FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
  if (!found) return std::nullopt;
  return FontFamily(std::u16string(name));
}

Font::Font(const FontFamily& family, float size, int style)
    : family_(family.Name()), size_(size), style_(style) {
  EnsureFontConfiguration();
  native_ = std::make_unique<Native>();
  PangoFontDescription* d = pango_font_description_new();
  pango_font_description_set_family(d, Utf8(family_).c_str());
  // The absolute size is in Pango units: 12 pixels becomes 12 × PANGO_SCALE.
  pango_font_description_set_absolute_size(d, static_cast<double>(size) * PANGO_SCALE);
  // Only bold and italic go into the description; the underline and strikeout bits stay in style_
  // alone.
  pango_font_description_set_weight(d, (style & kBold) ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_font_description_set_style(d, (style & kItalic) ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  native_->description = d;

  PangoFontMap* map = pango_cairo_font_map_get_default();
  // The metrics come from a temporary context on the default Cairo font map, which is unreferenced
  // once the height is read.
  PangoContext* context = pango_font_map_create_context(map);
  PangoFontMetrics* metrics = pango_context_get_metrics(context, d, nullptr);
  int height = pango_font_metrics_get_height(metrics);
  // When the metrics give no height, ascent plus descent stands in for it.
  if (height <= 0) {
    height = pango_font_metrics_get_ascent(metrics) + pango_font_metrics_get_descent(metrics);
  }
  // Converts Pango units back to pixels, so 18 × PANGO_SCALE becomes 18.
  height_ = static_cast<float>(height) / PANGO_SCALE;
  pango_font_metrics_unref(metrics);
  g_object_unref(context);
}

Font::~Font() {
  // Frees the description made in the constructor; native_ itself is released by its unique_ptr.
  pango_font_description_free(native_->description);
}

}  // namespace lw::gfx

// Runs of text measured and drawn by Pango on the graphics' Cairo context.
#include <pango/pangocairo.h>

#include <algorithm>
#include <string>

#include "ui/core/gfx/cairo_native.h"
#include "ui/core/gfx/pango_native.h"
#include "ui/core/gfx/text_runs.h"

namespace lw::gfx::internal {

cairo_font_options_t* FontOptions(TextRenderingHint hint) {
  cairo_font_options_t* o = cairo_font_options_create();
  switch (hint) {
    case TextRenderingHint::kSingleBitPerPixel:
    case TextRenderingHint::kSingleBitPerPixelGridFit:
      cairo_font_options_set_antialias(o, CAIRO_ANTIALIAS_NONE);
      cairo_font_options_set_hint_style(o, CAIRO_HINT_STYLE_FULL);
      break;
    case TextRenderingHint::kAntiAlias:
      cairo_font_options_set_antialias(o, CAIRO_ANTIALIAS_GRAY);
      cairo_font_options_set_hint_style(o, CAIRO_HINT_STYLE_NONE);
      cairo_font_options_set_hint_metrics(o, CAIRO_HINT_METRICS_OFF);
      break;
    default:
      // Grid-fitted anti-aliased text; grey, since images carry alpha.
      cairo_font_options_set_antialias(o, CAIRO_ANTIALIAS_GRAY);
      cairo_font_options_set_hint_style(o, CAIRO_HINT_STYLE_SLIGHT);
      cairo_font_options_set_hint_metrics(o, CAIRO_HINT_METRICS_ON);
      break;
  }
  return o;
}

namespace {

constexpr double kScale = PANGO_SCALE;

// UTF-16 to UTF-8, with the byte offset at which every unit's character starts (one past the
// end too). A tab becomes a zero-width space: it takes no room, and shaping goes on across it.
void ToUtf8(std::u16string_view text, std::string& utf8, std::vector<int>& byte_of_unit) {
  utf8.clear();
  byte_of_unit.assign(text.size() + 1, 0);
  for (size_t i = 0; i < text.size(); ++i) {
    byte_of_unit[i] = static_cast<int>(utf8.size());
    uint32_t c = text[i];
    if ((c & 0xFC00) == 0xD800 && i + 1 < text.size() && (text[i + 1] & 0xFC00) == 0xDC00) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      byte_of_unit[i + 1] = static_cast<int>(utf8.size());
      ++i;
    } else if ((c & 0xF800) == 0xD800) {
      c = 0xFFFD;  // a lone surrogate
    } else if (c == u'\t') {
      c = 0x200B;
    }
    if (c < 0x80) {
      utf8 += static_cast<char>(c);
    } else if (c < 0x800) {
      utf8 += static_cast<char>(0xC0 | (c >> 6));
      utf8 += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      utf8 += static_cast<char>(0xE0 | (c >> 12));
      utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      utf8 += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      utf8 += static_cast<char>(0xF0 | (c >> 18));
      utf8 += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      utf8 += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  byte_of_unit[text.size()] = static_cast<int>(utf8.size());
}

size_t HintIndex(TextRenderingHint hint) {
  return std::min<size_t>(static_cast<size_t>(hint), 5);
}

}  // namespace

struct TextRuns::Native {
  cairo_t* cr = nullptr;
  Font::Native* font = nullptr;
  int style = 0;
  TextRenderingHint hint = TextRenderingHint::kSystemDefault;
  PangoLayout* layout = nullptr;
  // What the layout holds: its text, and whether a hot key's underline is among its
  // attributes. A run drawn as it was measured is not laid out again.
  std::string text;
  bool marked = false;
  bool fresh = true;
  std::string utf8;
  std::vector<int> byte_of_unit;

  PangoAttrList* Attributes() const {
    PangoAttrList* attrs = pango_attr_list_new();
    if (style & kUnderline)
      pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    if (style & kStrikeout) pango_attr_list_insert(attrs, pango_attr_strikethrough_new(TRUE));
    return attrs;
  }

  // Puts `utf8` into the layout, underlining the byte ranges of `marks`.
  void Hold(const std::vector<std::pair<int, int>>& marks) {
    if (fresh || text != utf8) {
      pango_layout_set_text(layout, utf8.c_str(), static_cast<int>(utf8.size()));
      text = utf8;
      fresh = false;
    }
    if (marks.empty() && !marked) return;
    PangoAttrList* attrs = Attributes();
    for (auto [from, to] : marks) {
      PangoAttribute* a = pango_attr_underline_new(PANGO_UNDERLINE_SINGLE);
      a->start_index = static_cast<guint>(from);
      a->end_index = static_cast<guint>(to);
      pango_attr_list_insert(attrs, a);
    }
    pango_layout_set_attributes(layout, attrs);
    pango_attr_list_unref(attrs);
    marked = !marks.empty();
  }
};

TextRuns::TextRuns(Graphics& graphics, const Font& font)
    : grid_(graphics.Grid()), native_(std::make_unique<Native>()) {
  Native& n = *native_;
  n.cr = graphics.N().cr;
  n.font = &font.AtScale(grid_.scale).N();
  n.style = font.Style();
  n.hint = graphics.GetTextRenderingHint();
  n.layout = pango_cairo_create_layout(n.cr);
  cairo_font_options_t* options = FontOptions(n.hint);
  pango_cairo_context_set_font_options(pango_layout_get_context(n.layout), options);
  cairo_font_options_destroy(options);
  pango_layout_context_changed(n.layout);
  pango_layout_set_font_description(n.layout, n.font->description);
  pango_layout_set_width(n.layout, -1);
  PangoAttrList* attrs = n.Attributes();
  pango_layout_set_attributes(n.layout, attrs);
  pango_attr_list_unref(attrs);
}

TextRuns::~TextRuns() {
  g_object_unref(native_->layout);
}

float TextRuns::LineHeight() {
  Native& n = *native_;
  const size_t hint = HintIndex(n.hint);
  {
    std::lock_guard<std::mutex> lock(n.font->mutex);
    if (n.font->line_height_known[hint]) return float(n.font->line_heights[hint] / grid_.scale);
  }
  // The height Pango gives a line of the font: that of an empty one.
  n.utf8.clear();
  n.Hold({});
  PangoRectangle logical;
  pango_layout_get_extents(n.layout, nullptr, &logical);
  const float height = static_cast<float>(logical.height / kScale);
  std::lock_guard<std::mutex> lock(n.font->mutex);
  n.font->line_heights[hint] = height;
  n.font->line_height_known[hint] = true;
  return float(height / grid_.scale);
}

void TextRuns::Measure(std::u16string_view run, std::vector<float>& offsets) {
  Native& n = *native_;
  offsets.assign(run.size() + 1, 0.0f);
  if (run.empty()) return;
  ToUtf8(run, n.utf8, n.byte_of_unit);
  n.Hold({});
  // Each cluster's start and end, in the order of the text.
  struct Cluster {
    int index;
    float x0;
    float x1;
  };
  std::vector<Cluster> clusters;
  PangoLayoutIter* it = pango_layout_get_iter(n.layout);
  do {
    if (!pango_layout_iter_get_run_readonly(it)) continue;  // the end of the line
    PangoRectangle logical;
    pango_layout_iter_get_cluster_extents(it, nullptr, &logical);
    clusters.push_back({pango_layout_iter_get_index(it), static_cast<float>(logical.x / kScale),
                        static_cast<float>((logical.x + logical.width) / kScale)});
  } while (pango_layout_iter_next_cluster(it));
  pango_layout_iter_free(it);
  std::stable_sort(clusters.begin(), clusters.end(),
                   [](const Cluster& a, const Cluster& b) { return a.index < b.index; });
  PangoRectangle whole;
  pango_layout_get_extents(n.layout, nullptr, &whole);
  size_t c = 0;
  for (size_t unit = 0; unit < run.size(); ++unit) {
    const int byte = n.byte_of_unit[unit];
    while (c + 1 < clusters.size() && clusters[c + 1].index <= byte)
      ++c;
    // A unit starting a cluster is at its start; one inside it (the second half of a
    // surrogate pair, a combining mark) at its end.
    const bool inside = unit > 0 && n.byte_of_unit[unit - 1] == byte;
    float x = 0;
    if (!clusters.empty())
      x = clusters[c].index == byte && !inside ? clusters[c].x0 : clusters[c].x1;
    offsets[unit] = unit == 0 ? 0.0f : std::max(x, offsets[unit - 1]);
  }
  offsets[run.size()] =
      std::max(static_cast<float>((whole.x + whole.width) / kScale), offsets[run.size() - 1]);
  if (grid_.scale != 1) {
    for (float& offset : offsets)
      offset = static_cast<float>(offset / grid_.scale);
  }
}

void TextRuns::Draw(std::u16string_view run, float x, float top, const Brush& brush,
                    const std::vector<std::pair<int, int>>& underlined) {
  Native& n = *native_;
  if (run.empty()) return;
  ToUtf8(run, n.utf8, n.byte_of_unit);
  std::vector<std::pair<int, int>> marks;
  const int units = static_cast<int>(run.size());
  for (auto [first, length] : underlined) {
    const int from = std::clamp(first, 0, units), to = std::clamp(first + length, 0, units);
    if (to > from) marks.emplace_back(n.byte_of_unit[from], n.byte_of_unit[to]);
  }
  n.Hold(marks);
  cairo_t* cr = n.cr;
  SetCairoSource(cr, OnDevice(brush, grid_));
  // On a scaled target the line starts on a whole device pixel, where its glyphs are hinted.
  if (grid_.IsIdentity()) {
    cairo_move_to(cr, x, top);
  } else {
    cairo_move_to(cr, grid_.EdgeX(x), grid_.EdgeY(top));
  }
  pango_cairo_show_layout(cr, n.layout);
  cairo_new_path(cr);
}

}  // namespace lw::gfx::internal

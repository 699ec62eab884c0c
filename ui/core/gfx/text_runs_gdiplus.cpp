// Runs of text measured and drawn by GDI+. Each character's advance is measured once per font
// and text rendering hint (GDI+ lays a run out as the sum of its characters' advances); a run
// is drawn in one call at the place the layout found.
#include <algorithm>
#include <cmath>

#include "ui/core/gfx/gdiplus_native.h"
#include "ui/core/gfx/text_runs.h"

namespace lw::gfx::internal {

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

struct TextRuns::Native {
  GpGraphics* graphics = nullptr;
  Font::Native* font = nullptr;
  float size = 0;
  float height = 0;
  TextRenderingHint hint = TextRenderingHint::kSystemDefault;
  // Typographic (no padding), one line, nothing clipped, spaces measured.
  GpStringFormat* format = nullptr;

  // Offsets as TextRuns::Measure gives them, in device pixels.
  void MeasureDevice(std::u16string_view run, std::vector<float>& offsets);

  // The advance of `units` (one character: one unit or a surrogate pair).
  float Advance(const WCHAR* units, int count) {
    const uint32_t code =
        count == 2 ? 0x10000 + ((uint32_t(units[0]) - 0xD800) << 10) + (uint32_t(units[1]) - 0xDC00)
                   : uint32_t(units[0]);
    const uint64_t key = (uint64_t(static_cast<int>(hint)) << 32) | code;
    auto found = font->advances.find(key);
    if (found != font->advances.end()) return found->second;
    float advance = 0;
    if (graphics && font->font) {
      const GpRectF layout(0, 0, 0, 0);
      GpRectF box;
      if (GdipMeasureString(graphics, units, count, font->font, &layout, format, &box, nullptr,
                            nullptr) == Ok) {
        advance = box.Width;
      }
    }
    font->advances.emplace(key, advance);
    return advance;
  }
};

TextRuns::TextRuns(Graphics& graphics, const Font& font)
    : grid_(graphics.Grid()), native_(std::make_unique<Native>()) {
  Native& n = *native_;
  const Font& device = font.AtScale(grid_.scale);
  n.graphics = graphics.N().graphics;
  n.font = &device.N();
  n.size = device.Size();
  n.height = device.Height();
  n.hint = graphics.GetTextRenderingHint();
  if (n.graphics) GdipSetTextRenderingHint(n.graphics, static_cast<GpTextRenderingHint>(n.hint));
  GpStringFormat* typographic = nullptr;
  GdipStringFormatGetGenericTypographic(&typographic);
  if (typographic && GdipCloneStringFormat(typographic, &n.format) == Ok) {
    INT flags = 0;
    GdipGetStringFormatFlags(n.format, &flags);
    GdipSetStringFormatFlags(n.format, flags | StringFormatFlagsMeasureTrailingSpaces |
                                           StringFormatFlagsNoWrap | StringFormatFlagsNoClip);
  }
}

TextRuns::~TextRuns() {
  if (native_->format) GdipDeleteStringFormat(native_->format);
}

float TextRuns::LineHeight() {
  return static_cast<float>(native_->height / grid_.scale);
}

void TextRuns::Measure(std::u16string_view run, std::vector<float>& offsets) {
  native_->MeasureDevice(run, offsets);
  if (grid_.scale != 1) {
    for (float& offset : offsets)
      offset = static_cast<float>(offset / grid_.scale);
  }
}

void TextRuns::Native::MeasureDevice(std::u16string_view run, std::vector<float>& offsets) {
  Native& n = *this;
  offsets.assign(run.size() + 1, 0.0f);
  const auto* units = reinterpret_cast<const WCHAR*>(run.data());
  std::lock_guard<std::mutex> lock(n.font->mutex);
  float x = 0;
  for (size_t i = 0; i < run.size(); ++i) {
    const char16_t c = run[i];
    if (c == u'\t') {
      offsets[i + 1] = x;
      continue;
    }
    const bool pair =
        (c & 0xFC00) == 0xD800 && i + 1 < run.size() && (run[i + 1] & 0xFC00) == 0xDC00;
    x += n.Advance(units + i, pair ? 2 : 1);
    offsets[i + 1] = x;
    if (pair) offsets[++i + 1] = x;  // the boundary inside the pair is at its end
  }
}

void TextRuns::Draw(std::u16string_view run, float x, float top, const Brush& brush,
                    const std::vector<std::pair<int, int>>& underlined) {
  Native& n = *native_;
  if (run.empty() || !n.graphics || !n.font->font) return;
  GpBrush* b = MakeGdiplusBrush(OnDevice(brush, grid_));
  if (!b) return;
  // On a scaled target the line starts on a whole device pixel, where its glyphs are hinted.
  if (!grid_.IsIdentity()) {
    x = static_cast<float>(grid_.EdgeX(x));
    top = static_cast<float>(grid_.EdgeY(top));
  }
  const GpRectF layout(x, top, 0, 0);
  GdipDrawString(n.graphics, reinterpret_cast<const WCHAR*>(run.data()),
                 static_cast<INT>(run.size()), n.font->font, &layout, n.format, b);
  if (!underlined.empty()) {
    // A hot key's underline, a little below the baseline.
    std::vector<float> offsets;
    n.MeasureDevice(run, offsets);
    const float thickness = std::max(1.0f, std::round(n.size / 14));
    const float y = std::round(top + n.font->ascent + std::max(1.0f, n.size / 12));
    const int units = static_cast<int>(run.size());
    for (auto [first, length] : underlined) {
      const int from = std::clamp(first, 0, units), to = std::clamp(first + length, 0, units);
      if (to <= from) continue;
      GdipFillRectangle(n.graphics, b, x + offsets[static_cast<size_t>(from)], y,
                        offsets[static_cast<size_t>(to)] - offsets[static_cast<size_t>(from)],
                        thickness);
    }
  }
  GdipDeleteBrush(b);
}

}  // namespace lw::gfx::internal

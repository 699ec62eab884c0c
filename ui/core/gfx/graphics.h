// Drawing on a bitmap: fills, lines, paths, images and text, with clipping and the quality
// settings the toolkit sets. The drawing library behind it is Cairo with Pango on Linux and
// GDI+ on Windows (graphics_cairo.cpp, graphics_gdiplus.cpp); text is laid out by the toolkit's
// own code on both (text_layout.h).
//
// Coordinates are the target's logical pixels (see DeviceGrid): on a plain bitmap its pixels.
// On a bitmap drawn at a scale, fills, clips and level or upright lines cover the device pixels
// their edges round to, text is laid out in logical pixels but shaped and rasterised at the
// scaled size, and slanted lines and paths are drawn scaled.
//
// Pixel conventions: a fill covers [left, left + width) exactly. A line or outline of odd
// whole-pixel width drawn at whole coordinates covers the pixels at those coordinates (the
// stroke is centred on the pixel, not on its edge), so an outline of (0, 0, w − 1, h − 1)
// runs along the outermost pixels of a w × h bitmap.
#pragma once

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "ui/core/gfx/bitmap.h"
#include "ui/core/gfx/brush.h"
#include "ui/core/gfx/font.h"
#include "ui/core/gfx/geometry.h"
#include "ui/core/gfx/path.h"
#include "ui/core/gfx/region.h"
#include "ui/core/gfx/string_format.h"

namespace lw::gfx {

namespace internal {
class TextRuns;
}

class Graphics {
 public:
  // Draws into `target`, which must stay where it is while the graphics exists. When the
  // target is given other pixels (assigned another bitmap), the drawing follows them, with the
  // settings and the clip kept.
  explicit Graphics(Bitmap& target);
  ~Graphics();
  Graphics(const Graphics&) = delete;
  Graphics& operator=(const Graphics&) = delete;

  Bitmap& Target() { return target_; }
  // The target's size in logical pixels.
  int Width() const { return static_cast<int>(target_.LogicalWidth()); }
  int Height() const { return static_cast<int>(target_.LogicalHeight()); }
  const DeviceGrid& Grid() const { return target_.Grid(); }

  void SetSmoothingMode(SmoothingMode mode);
  SmoothingMode GetSmoothingMode() const { return smoothing_; }
  void SetTextRenderingHint(TextRenderingHint hint) { text_hint_ = hint; }
  TextRenderingHint GetTextRenderingHint() const { return text_hint_; }
  void SetInterpolationMode(InterpolationMode mode) { interpolation_ = mode; }
  void SetCompositingQuality(int quality) { compositing_quality_ = quality; }
  void SetCompositingMode(CompositingMode mode);

  // Sets every pixel inside the clip to `color` (not blended).
  void Clear(Argb color);
  void FillRectangle(const Brush& brush, const RectF& rect);
  void DrawRectangle(const Pen& pen, const RectF& rect);
  void DrawLine(const Pen& pen, float x1, float y1, float x2, float y2);
  void FillPolygon(const Brush& brush, const std::vector<PointF>& points);
  void DrawPolygon(const Pen& pen, const std::vector<PointF>& points);
  void FillPath(const Brush& brush, const Path& path);
  void DrawPath(const Pen& pen, const Path& path);

  // The whole image stretched into `dest`, at an opacity from 0 to 1.
  void DrawImage(const Bitmap& image, const RectF& dest, float opacity = 1.0f);
  // The `src` part of the image (the image's logical pixels) stretched into `dest`.
  void DrawImage(const Bitmap& image, const RectF& dest, const RectF& src, float opacity = 1.0f);
  // The image in its natural (logical) size with its top-left corner at (x, y).
  void DrawImage(const Bitmap& image, float x, float y) {
    DrawImage(image, RectF{x, y, image.LogicalWidth(), image.LogicalHeight()});
  }

  // Text laid out in `layout` (a width or height of 0 is unbounded).
  void DrawString(std::u16string_view text, const Font& font, const RectF& layout,
                  const StringFormat& format, const Brush& brush);
  // The box the text takes when laid out in `layout`.
  RectF MeasureString(std::u16string_view text, const Font& font, const RectF& layout,
                      const StringFormat& format);
  // One region for each of the format's character ranges, made of one rectangle per visual
  // row the range covers.
  std::vector<Region> MeasureCharacterRanges(std::u16string_view text, const Font& font,
                                             const RectF& layout, const StringFormat& format);

  void SetClip(const RectF& rect, CombineMode mode = CombineMode::kReplace);
  void SetClip(const Path& path, CombineMode mode = CombineMode::kReplace);
  void SetClip(const Region& region, CombineMode mode = CombineMode::kReplace);
  void ResetClip();
  // The clip as it stands, to be put back later.
  struct ClipState {
    std::optional<Region> region;
    std::vector<Path> paths;
  };
  ClipState GetClip() const { return {clip_region_, clip_paths_}; }
  void SetClip(const ClipState& state);
  // The bounds of what the clip lets through, within the bitmap.
  RectF VisibleClipBounds() const;
  bool IsClipped() const { return clip_region_.has_value() || !clip_paths_.empty(); }

  // The drawing library's own state for this graphics (defined by each backend).
  struct Native;

 private:
  friend class internal::TextRuns;

  // The library's state on the target's current pixels, made anew when they changed.
  Native& N() const;
  // What each library draws (graphics_cairo.cpp, graphics_gdiplus.cpp), in the target's own
  // pixels.
  void DeviceFillRectangle(const Brush& brush, const RectF& rect);
  void DeviceDrawRectangle(const Pen& pen, const RectF& rect);
  void DeviceDrawLine(const Pen& pen, float x1, float y1, float x2, float y2);
  void DeviceFillPath(const Brush& brush, const Path& path);
  void DeviceDrawPath(const Pen& pen, const Path& path);
  // The clip in the target's own pixels, which the library applies.
  const std::optional<Region>& DeviceClipRegion() const;
  const std::vector<Path>& DeviceClipPaths() const;
  bool Scaled() const { return !target_.Grid().IsIdentity(); }
  // A stroke of `pen` along the logical `path`, drawn scaled.
  void StrokeScaled(const Pen& pen, const Path& path);
  void ClipChanged();
  void ApplyClip();
  void DrawImageParts(const Bitmap& image, const RectF& dest, const RectF& src, float opacity);
  // Drawing limited to `rect` as well, until EndTextClip().
  void BeginTextClip(const RectF& rect);
  void EndTextClip();
  Region Whole() const;

  Bitmap& target_;
  mutable std::unique_ptr<Native> native_;
  SmoothingMode smoothing_ = SmoothingMode::kNone;
  TextRenderingHint text_hint_ = TextRenderingHint::kSystemDefault;
  InterpolationMode interpolation_ = InterpolationMode::kBilinear;
  CompositingMode compositing_ = CompositingMode::kSourceOver;
  int compositing_quality_ = 0;
  std::optional<Region> clip_region_;  // none: no rectangular limit
  std::vector<Path> clip_paths_;       // each further intersects the clip
  // The clip in device pixels, made for `device_grid_` from the clip above when it is stale.
  mutable std::optional<Region> device_region_;
  mutable std::vector<Path> device_paths_;
  mutable DeviceGrid device_grid_;
  mutable bool device_clip_stale_ = true;
};

// The pixels a path fills (even-odd, without anti-aliasing: a pixel whose centre is inside),
// as a region.
Region PathRegion(const Path& path);

}  // namespace lw::gfx

// The graphics drawn by GDI+ (its flat interface), on the bitmap's own premultiplied buffer.
//
// GDI+ is told that pixel (x, y) covers [x, x + 1) × [y, y + 1) (the half pixel offset), so
// fills cover their rectangles exactly, as on Cairo; strokes of odd whole width are moved half
// a pixel to lie on the pixels their whole coordinates name.
#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "ui/core/gfx/gdiplus_native.h"
#include "ui/core/gfx/graphics.h"
#include "ui/core/gfx/pixel_blend.h"

namespace lw::gfx {

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

namespace {

bool OddWholeWidth(float width) {
  long w = std::lround(width);
  return std::fabs(width - static_cast<float>(w)) < 1e-3 && (w % 2) == 1;
}

// The whole-pixel areas the clip leaves, when the clip is made of whole pixels alone (no path),
// for drawing that composes its pixels itself.
bool ExactAreas(const Bitmap& target, const std::optional<Region>& clip_region,
                const std::vector<Path>& clip_paths, std::vector<RectI>& areas) {
  if (target.IsNull() || !clip_paths.empty()) return false;
  if (!clip_region)
    return internal::WholePixelAreas(target.Width(), target.Height(), nullptr, areas);
  const std::vector<RectF> scans = clip_region->Scans();
  return internal::WholePixelAreas(target.Width(), target.Height(), &scans, areas);
}

// Fills a solid box (less a hole) over what is there, when the clip and the compositing let the
// toolkit compose it itself.
bool ExactBox(Bitmap& target, const std::optional<Region>& clip_region,
              const std::vector<Path>& clip_paths, CompositingMode compositing,
              SmoothingMode smoothing, Argb color, const RectF& box, const RectF* hole = nullptr) {
  std::vector<RectI> areas;
  if (compositing != CompositingMode::kSourceOver ||
      !ExactAreas(target, clip_region, clip_paths, areas)) {
    return false;
  }
  const bool antialias =
      smoothing == SmoothingMode::kAntiAlias || smoothing == SmoothingMode::kHighQuality;
  internal::FillBox(target, box, internal::SourcePixel(color), antialias, areas, hole);
  return true;
}

// A GDI+ path of `path`'s figures, filled even-odd.
GpPath* MakePath(const Path& path) {
  GpPath* p = nullptr;
  if (GdipCreatePath(FillModeAlternate, &p) != Ok) return nullptr;
  for (const Path::Item& i : path.Items()) {
    switch (i.kind) {
      case Path::Item::kStart:
        GdipStartPathFigure(p);
        break;
      case Path::Item::kClose:
        GdipClosePathFigure(p);
        break;
      case Path::Item::kLine:
        GdipAddPathLine(p, i.a, i.b, i.c, i.d);
        break;
      case Path::Item::kArc:
        if (i.c <= 0 || i.d <= 0) {
          // A flat ellipse is a line through its centre.
          const double start = i.e * 3.14159265358979323846 / 180.0;
          const double end = (i.e + i.f) * 3.14159265358979323846 / 180.0;
          const double cx = i.a + i.c / 2, cy = i.b + i.d / 2;
          GdipAddPathLine(p, static_cast<REAL>(cx + i.c / 2 * std::cos(start)),
                          static_cast<REAL>(cy + i.d / 2 * std::sin(start)),
                          static_cast<REAL>(cx + i.c / 2 * std::cos(end)),
                          static_cast<REAL>(cy + i.d / 2 * std::sin(end)));
        } else {
          GdipAddPathArc(p, i.a, i.b, i.c, i.d, i.e, i.f);
        }
        break;
    }
  }
  return p;
}

// Strokes `path` (which it changes) with `pen`. The outline is widened into a shape of its
// own and filled: strokes then fall on the pixels fills do, on every GDI+ (Wine's draws pens
// on the pixel grid, whatever the pixel offset). One of odd whole width is moved half a pixel
// to lie on the pixels its whole coordinates name.
void Stroke(GpGraphics* g, const Pen& pen, GpPath* path) {
  GpPen* p = nullptr;
  if (GdipCreatePen1(pen.color, pen.width, UnitPixel, &p) != Ok) return;
  GdipSetPenDashStyle(p, static_cast<GpDashStyle>(pen.dash));
  if (OddWholeWidth(pen.width)) {
    GpMatrix* half = nullptr;
    if (GdipCreateMatrix2(1, 0, 0, 1, 0.5f, 0.5f, &half) == Ok) {
      GdipTransformPath(path, half);
      GdipDeleteMatrix(half);
    }
  }
  GpSolidFill* fill = nullptr;
  if (GdipWidenPath(path, p, nullptr, 0.25f) == Ok && GdipCreateSolidFill(pen.color, &fill) == Ok) {
    GdipSetPathFillMode(path, FillModeWinding);
    GdipFillPath(g, fill, path);
    GdipDeleteBrush(fill);
  }
  GdipDeletePen(p);
}

}  // namespace

namespace internal {

GpBitmap* GdiplusBitmapOf(const Bitmap& bitmap) {
  if (bitmap.IsNull()) return nullptr;
  EnsureGdiplus();
  GpBitmap* b = nullptr;
  GdipCreateBitmapFromScan0(bitmap.Width(), bitmap.Height(), bitmap.Stride(), PixelFormat32bppPARGB,
                            const_cast<BYTE*>(bitmap.Data()), &b);
  return b;
}

GpBrush* MakeGdiplusBrush(const Brush& brush) {
  EnsureGdiplus();
  if (!brush.gradient) {
    GpSolidFill* fill = nullptr;
    GdipCreateSolidFill(brush.color1, &fill);
    return fill;
  }
  RectF r = brush.rect;
  const bool clamp = brush.wrap == WrapMode::kClamp;
  const bool horizontal = brush.mode == LinearGradientMode::kHorizontal;
  const bool vertical = brush.mode == LinearGradientMode::kVertical;
  // GDI+ has no clamped linear gradient: a long one, flat beyond the colours' rectangle.
  constexpr float kReach = 1 << 16;
  if (clamp && horizontal) r = {r.left - kReach, r.top, r.width + 2 * kReach, r.height};
  if (clamp && vertical) r = {r.left, r.top - kReach, r.width, r.height + 2 * kReach};
  const GpRectF rect(r.left, r.top, r.width, r.height);
  const GpWrapMode wrap = clamp                                ? WrapModeTileFlipXY
                          : brush.wrap == WrapMode::kTile      ? WrapModeTile
                          : brush.wrap == WrapMode::kTileFlipX ? WrapModeTileFlipX
                          : brush.wrap == WrapMode::kTileFlipY ? WrapModeTileFlipY
                                                               : WrapModeTileFlipXY;
  GpLineGradient* line = nullptr;
  if (GdipCreateLineBrushFromRect(&rect, brush.color1, brush.color2,
                                  static_cast<GpLinearGradientMode>(brush.mode), wrap,
                                  &line) != Ok) {
    return nullptr;
  }
  if (clamp && (horizontal || vertical)) {
    const float length = horizontal ? brush.rect.width : brush.rect.height;
    const float total = length + 2 * kReach;
    const ARGB colours[] = {brush.color1, brush.color1, brush.color2, brush.color2};
    const REAL positions[] = {0, kReach / total, (kReach + length) / total, 1};
    GdipSetLinePresetBlend(line, colours, positions, 4);
  }
  return line;
}

}  // namespace internal

Graphics::Graphics(Bitmap& target) : target_(target) {}

Graphics::~Graphics() {
  if (!native_) return;
  if (native_->graphics) GdipDeleteGraphics(native_->graphics);
  if (native_->bitmap) GdipDisposeImage(native_->bitmap);
}

Graphics::Native& Graphics::N() const {
  // The target may have been given new pixels since: the drawing follows them.
  if (native_ && native_->data == target_.Data() && native_->width == target_.Width() &&
      native_->height == target_.Height()) {
    return *native_;
  }
  internal::EnsureGdiplus();
  if (!native_) native_ = std::make_unique<Native>();
  Native& n = *native_;
  if (n.graphics) GdipDeleteGraphics(n.graphics);
  if (n.bitmap) GdipDisposeImage(n.bitmap);
  n.graphics = nullptr;
  n.bitmap = nullptr;
  n.data = target_.Data();
  n.width = target_.Width();
  n.height = target_.Height();
  if (target_.IsNull()) {
    // Drawing on no pixels draws nothing: a one-pixel bitmap nobody sees, clipped to nothing.
    GdipCreateBitmapFromScan0(1, 1, 0, PixelFormat32bppPARGB, nullptr, &n.bitmap);
  } else {
    n.bitmap = internal::GdiplusBitmapOf(target_);
  }
  if (n.bitmap) GdipGetImageGraphicsContext(n.bitmap, &n.graphics);
  if (!n.graphics) return n;
  GdipSetPageUnit(n.graphics, UnitPixel);
  GdipSetPixelOffsetMode(n.graphics, PixelOffsetModeHalf);
  GdipSetSmoothingMode(n.graphics, static_cast<GpSmoothingMode>(smoothing_));
  GdipSetCompositingMode(n.graphics, static_cast<GpCompositingMode>(compositing_));
  const_cast<Graphics*>(this)->ApplyClip();
  return n;
}

void Graphics::SetSmoothingMode(SmoothingMode mode) {
  smoothing_ = mode;
  if (GpGraphics* g = N().graphics) GdipSetSmoothingMode(g, static_cast<GpSmoothingMode>(mode));
}

void Graphics::SetCompositingMode(CompositingMode mode) {
  compositing_ = mode;
  if (GpGraphics* g = N().graphics) GdipSetCompositingMode(g, static_cast<GpCompositingMode>(mode));
}

void Graphics::Clear(Argb color) {
  std::vector<RectI> areas;
  if (ExactAreas(target_, DeviceClipRegion(), DeviceClipPaths(), areas)) {
    internal::FillPixels(target_, {0, 0, target_.Width(), target_.Height()},
                         internal::SourcePixel(color), true, areas);
    return;
  }
  if (GpGraphics* g = N().graphics) GdipGraphicsClear(g, color);
}

void Graphics::DeviceFillRectangle(const Brush& brush, const RectF& rect) {
  if (rect.width <= 0 || rect.height <= 0) return;
  // A solid colour over whole pixels: composed here, as Cairo composes it.
  RectI whole;
  std::vector<RectI> areas;
  if (!brush.gradient && internal::WholePixels(rect, whole) &&
      ExactAreas(target_, DeviceClipRegion(), DeviceClipPaths(), areas)) {
    internal::FillPixels(target_, whole, internal::SourcePixel(brush.color1),
                         compositing_ == CompositingMode::kSourceCopy, areas);
    return;
  }
  // Edges inside pixels: their shares, as Cairo gives them.
  if (!brush.gradient && ExactBox(target_, DeviceClipRegion(), DeviceClipPaths(), compositing_,
                                  smoothing_, brush.color1, rect)) {
    return;
  }
  GpGraphics* g = N().graphics;
  if (!g) return;
  GpBrush* b = internal::MakeGdiplusBrush(brush);
  if (!b) return;
  GdipFillRectangle(g, b, rect.left, rect.top, rect.width, rect.height);
  GdipDeleteBrush(b);
}

void Graphics::DeviceDrawRectangle(const Pen& pen, const RectF& rect) {
  // A solid outline is boxes along the sides: composed here, as Cairo composes them.
  if (pen.dash == DashStyle::kSolid) {
    RectF outer, inner;
    internal::OutlineBox(rect, pen.width, outer, inner);
    if (ExactBox(target_, DeviceClipRegion(), DeviceClipPaths(), compositing_, smoothing_,
                 pen.color, outer, &inner)) {
      return;
    }
  }
  GpGraphics* g = N().graphics;
  GpPath* path = nullptr;
  if (!g || GdipCreatePath(FillModeAlternate, &path) != Ok) return;
  GdipAddPathRectangle(path, rect.left, rect.top, rect.width, rect.height);
  Stroke(g, pen, path);
  GdipDeletePath(path);
}

void Graphics::DeviceDrawLine(const Pen& pen, float x1, float y1, float x2, float y2) {
  // A solid level or upright line is one box: composed here, as Cairo composes it.
  RectF box;
  if (pen.dash == DashStyle::kSolid && internal::LineBox(x1, y1, x2, y2, pen.width, box) &&
      ExactBox(target_, DeviceClipRegion(), DeviceClipPaths(), compositing_, smoothing_, pen.color,
               box)) {
    return;
  }
  GpGraphics* g = N().graphics;
  GpPath* path = nullptr;
  if (!g || GdipCreatePath(FillModeAlternate, &path) != Ok) return;
  GdipAddPathLine(path, x1, y1, x2, y2);
  Stroke(g, pen, path);
  GdipDeletePath(path);
}

void Graphics::DeviceFillPath(const Brush& brush, const Path& path) {
  GpGraphics* g = N().graphics;
  if (!g) return;
  GpPath* p = MakePath(path);
  GpBrush* b = internal::MakeGdiplusBrush(brush);
  if (p && b) GdipFillPath(g, b, p);
  if (b) GdipDeleteBrush(b);
  if (p) GdipDeletePath(p);
}

void Graphics::DeviceDrawPath(const Pen& pen, const Path& path) {
  GpGraphics* g = N().graphics;
  if (!g) return;
  GpPath* p = MakePath(path);
  if (!p) return;
  Stroke(g, pen, p);
  GdipDeletePath(p);
}

void Graphics::DrawImageParts(const Bitmap& image, const RectF& dest, const RectF& src,
                              float opacity) {
  GpGraphics* g = N().graphics;
  if (!g) return;
  // Only the source part is handed over, so that filtering can read nothing beyond it (Wine
  // reads past the source rectangle whatever the wrap mode).
  const int x0 = static_cast<int>(std::floor(src.left)), y0 = static_cast<int>(std::floor(src.top));
  const int x1 = std::min(image.Width(), static_cast<int>(std::ceil(src.right())));
  const int y1 = std::min(image.Height(), static_cast<int>(std::ceil(src.bottom())));
  if (x1 <= x0 || y1 <= y0) return;
  // Unscaled at whole pixels from whole source pixels: the pixels composed here, as Cairo
  // composes them (a copy with an opacity is left to the library).
  const bool copy = compositing_ == CompositingMode::kSourceCopy;
  RectI at;
  std::vector<RectI> areas;
  if (static_cast<float>(x0) == src.left && static_cast<float>(y0) == src.top &&
      std::fabs(dest.width - src.width) <= 1e-3f && std::fabs(dest.height - src.height) <= 1e-3f &&
      internal::WholePixels(dest, at) && (!copy || opacity >= 1.0f) &&
      ExactAreas(target_, DeviceClipRegion(), DeviceClipPaths(), areas)) {
    internal::BlendImage(target_, at, image, x0, y0, copy, internal::OpacityByte(opacity), areas);
    return;
  }
  GpBitmap* source = nullptr;
  GdipCreateBitmapFromScan0(x1 - x0, y1 - y0, image.Stride(), PixelFormat32bppPARGB,
                            const_cast<BYTE*>(image.Data()) +
                                static_cast<size_t>(y0) * static_cast<size_t>(image.Stride()) +
                                static_cast<size_t>(x0) * 4,
                            &source);
  if (!source) return;
  const bool scaled =
      std::fabs(dest.width - src.width) > 1e-3 || std::fabs(dest.height - src.height) > 1e-3;
  const bool whole = std::fabs(dest.left - std::round(dest.left)) <= 1e-3 &&
                     std::fabs(dest.top - std::round(dest.top)) <= 1e-3;
  InterpolationMode mode = interpolation_;
  // Unscaled at whole pixels the pixels are copied as they are.
  if (!scaled && whole) mode = InterpolationMode::kNearestNeighbor;
  if (!scaled && !whole) mode = InterpolationMode::kBilinear;
  GdipSetInterpolationMode(g, static_cast<GpInterpolationMode>(mode));
  GdipSetCompositingQuality(g, static_cast<GpCompositingQuality>(compositing_quality_));
  GpImageAttributes* attributes = nullptr;
  GdipCreateImageAttributes(&attributes);
  if (attributes) {
    // Filtering at the source's edges reads its own mirrored pixels, never what lies beyond.
    GdipSetImageAttributesWrapMode(attributes, WrapModeTileFlipXY, 0, FALSE);
    if (opacity < 1.0f) {
      ColorMatrix m = {};
      for (int i = 0; i < 5; ++i)
        m.m[i][i] = 1.0f;
      m.m[3][3] = opacity;
      GdipSetImageAttributesColorMatrix(attributes, ColorAdjustTypeDefault, TRUE, &m, nullptr,
                                        ColorMatrixFlagsDefault);
    }
  }
  GdipDrawImageRectRect(g, source, dest.left, dest.top, dest.width, dest.height, src.left - x0,
                        src.top - y0, src.width, src.height, UnitPixel, attributes, nullptr,
                        nullptr);
  if (attributes) GdipDisposeImageAttributes(attributes);
  GdipDisposeImage(source);
}

void Graphics::BeginTextClip(const RectF& rect) {
  GpGraphics* g = N().graphics;
  if (!g) return;
  GdipSaveGraphics(g, &native_->text_state);
  GdipSetClipRect(g, rect.left, rect.top, rect.width, rect.height, CombineModeIntersect);
}

void Graphics::EndTextClip() {
  GpGraphics* g = N().graphics;
  if (g) GdipRestoreGraphics(g, native_->text_state);
}

void Graphics::ApplyClip() {
  GpGraphics* g = N().graphics;
  if (!g) return;
  GpRegion* clip = nullptr;
  if (GdipCreateRegion(&clip) != Ok) return;
  if (target_.IsNull()) GdipSetEmpty(clip);
  if (const std::optional<Region>& limit = DeviceClipRegion()) {
    GpRegion* area = nullptr;
    GdipCreateRegion(&area);
    GdipSetEmpty(area);
    for (const RectF& r : limit->Scans()) {
      const GpRectF rect(r.left, r.top, r.width, r.height);
      GdipCombineRegionRect(area, &rect, CombineModeUnion);
    }
    GdipCombineRegionRegion(clip, area, CombineModeIntersect);
    GdipDeleteRegion(area);
  }
  for (const Path& p : DeviceClipPaths()) {
    if (GpPath* path = MakePath(p)) {
      GdipCombineRegionPath(clip, path, CombineModeIntersect);
      GdipDeletePath(path);
    }
  }
  GdipSetClipRegion(g, clip, CombineModeReplace);
  GdipDeleteRegion(clip);
}

}  // namespace lw::gfx

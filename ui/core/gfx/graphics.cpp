// What the graphics does the same way on every platform: the clip's bookkeeping, the source
// rectangle of an image, and text, laid out by the toolkit's own code and drawn run by run.
#include "ui/core/gfx/graphics.h"

#include <algorithm>
#include <cmath>

#include "ui/core/gfx/pixel_blend.h"
#include "ui/core/gfx/text_layout.h"

namespace lw::gfx {
namespace {

RectF ToRectF(const RectI& r) {
  return {float(r.left), float(r.top), float(r.width()), float(r.height())};
}

// Whether a stroke of `width` is moved half a pixel onto the pixels its coordinates name.
bool OnPixelCentres(float width) {
  const long w = std::lround(width);
  return std::fabs(width - static_cast<float>(w)) < 1e-3f && (w % 2) == 1;
}

}  // namespace

void Graphics::FillRectangle(const Brush& brush, const RectF& rect) {
  if (!Scaled()) return DeviceFillRectangle(brush, rect);
  if (rect.width <= 0 || rect.height <= 0) return;
  const RectI d = Grid().Rect(rect);
  if (d.width() <= 0 || d.height() <= 0) return;
  DeviceFillRectangle(OnDevice(brush, Grid()), ToRectF(d));
}

void Graphics::DrawRectangle(const Pen& pen, const RectF& rect) {
  if (!Scaled()) return DeviceDrawRectangle(pen, rect);
  if (pen.dash != DashStyle::kSolid) {
    Path path;
    path.AddRectangle(rect);
    return StrokeScaled(pen, path);
  }
  // A solid outline is the device pixels between its outer and inner edges.
  RectF outer, inner;
  internal::OutlineBox(rect, pen.width, outer, inner);
  const RectI o = Grid().Rect(outer);
  const Brush brush = Brush::Solid(pen.color);
  if (inner.width <= 0 || inner.height <= 0) {
    if (o.width() > 0 && o.height() > 0) DeviceFillRectangle(brush, ToRectF(o));
    return;
  }
  const RectI i = Grid().Rect(inner);
  const RectI sides[] = {{o.left, o.top, o.right, i.top},
                         {o.left, i.bottom, o.right, o.bottom},
                         {o.left, i.top, i.left, i.bottom},
                         {i.right, i.top, o.right, i.bottom}};
  for (const RectI& side : sides) {
    if (side.width() > 0 && side.height() > 0) DeviceFillRectangle(brush, ToRectF(side));
  }
}

void Graphics::DrawLine(const Pen& pen, float x1, float y1, float x2, float y2) {
  if (!Scaled()) return DeviceDrawLine(pen, x1, y1, x2, y2);
  RectF box;
  if (pen.dash == DashStyle::kSolid && internal::LineBox(x1, y1, x2, y2, pen.width, box)) {
    // A level or upright line covers the device pixels its box rounds to.
    const RectI d = Grid().Rect(box);
    if (d.width() > 0 && d.height() > 0) DeviceFillRectangle(Brush::Solid(pen.color), ToRectF(d));
    return;
  }
  Path path;
  path.AddLine(x1, y1, x2, y2);
  StrokeScaled(pen, path);
}

void Graphics::FillPath(const Brush& brush, const Path& path) {
  if (!Scaled()) return DeviceFillPath(brush, path);
  DeviceFillPath(OnDevice(brush, Grid()), path.Scaled(Grid().scale, Grid().origin));
}

void Graphics::DrawPath(const Pen& pen, const Path& path) {
  if (!Scaled()) return DeviceDrawPath(pen, path);
  StrokeScaled(pen, path);
}

void Graphics::StrokeScaled(const Pen& pen, const Path& path) {
  const DeviceGrid& grid = Grid();
  Pen device = pen;
  device.width = static_cast<float>(pen.width * grid.scale);
  // The stroke's centre line where the logical drawing has it (on pixel centres for an odd
  // whole width), less the half pixel the library adds for an odd whole device width.
  float shift = OnPixelCentres(pen.width) ? float(0.5 * grid.scale) : 0.0f;
  if (OnPixelCentres(device.width)) shift -= 0.5f;
  DeviceDrawPath(device, path.Scaled(grid.scale, {grid.origin.x + shift, grid.origin.y + shift}));
}

void Graphics::FillPolygon(const Brush& brush, const std::vector<PointF>& points) {
  Path path;
  path.AddPolygon(points);
  FillPath(brush, path);
}

void Graphics::DrawPolygon(const Pen& pen, const std::vector<PointF>& points) {
  Path path;
  path.AddPolygon(points);
  DrawPath(pen, path);
}

void Graphics::DrawImage(const Bitmap& image, const RectF& dest, float opacity) {
  DrawImage(image, dest, RectF{0, 0, image.LogicalWidth(), image.LogicalHeight()}, opacity);
}

void Graphics::DrawImage(const Bitmap& image, const RectF& dest_in, const RectF& src_in,
                         float opacity) {
  if (image.IsNull() || dest_in.width <= 0 || dest_in.height <= 0 || src_in.width <= 0 ||
      src_in.height <= 0 || opacity <= 0) {
    return;
  }
  // A source reaching past the image takes only what the image has, and the destination
  // shrinks with it.
  RectF src = src_in, dest = dest_in;
  const float sx = dest_in.width / src_in.width, sy = dest_in.height / src_in.height;
  const float iw = image.LogicalWidth(), ih = image.LogicalHeight();
  if (src.left < 0) {
    dest.left -= src.left * sx;
    dest.width += src.left * sx;
    src.width += src.left;
    src.left = 0;
  }
  if (src.top < 0) {
    dest.top -= src.top * sy;
    dest.height += src.top * sy;
    src.height += src.top;
    src.top = 0;
  }
  if (src.left + src.width > iw) {
    float cut = src.left + src.width - iw;
    src.width -= cut;
    dest.width -= cut * sx;
  }
  if (src.top + src.height > ih) {
    float cut = src.top + src.height - ih;
    src.height -= cut;
    dest.height -= cut * sy;
  }
  if (src.width <= 0 || src.height <= 0 || dest.width <= 0 || dest.height <= 0) return;
  if (Scaled() || !image.Grid().IsIdentity()) {
    // In device pixels: the destination's edges rounded, the source's too when the image is
    // itself drawn on a grid (a plain image's pixels are its logical ones).
    const RectI d = Grid().Rect(dest);
    if (d.width() <= 0 || d.height() <= 0) return;
    dest = ToRectF(d);
    if (!image.Grid().IsIdentity()) {
      const RectI s = image.Grid().Rect(src);
      if (s.width() <= 0 || s.height() <= 0) return;
      src = ToRectF(s);
    }
  }
  DrawImageParts(image, dest, src, std::min(opacity, 1.0f));
}

void Graphics::DrawString(std::u16string_view text, const Font& font, const RectF& layout,
                          const StringFormat& format, const Brush& brush) {
  if (text.empty()) return;
  internal::TextRuns runs(*this, font);
  internal::TextLayout t(runs, text, layout, format);
  if (t.Lines().empty()) return;
  if (t.clips()) {
    BeginTextClip(Scaled() ? ToRectF(Grid().Rect(t.clip_rect())) : t.clip_rect());
  }
  const std::u16string_view shown = t.Shown();
  const std::vector<int>& underlined = t.Underlined();
  std::vector<std::pair<int, int>> marks;
  for (const internal::TextLayout::Line& line : t.Lines()) {
    for (const internal::TextLayout::Piece& piece : line.pieces) {
      marks.clear();
      if (piece.ellipsis) {
        runs.Draw(t.Ellipsis(), line.left + piece.x, line.top, brush, marks);
        continue;
      }
      for (int unit : underlined) {
        if (unit >= piece.first && unit < piece.first + piece.length)
          marks.emplace_back(unit - piece.first, 1);
      }
      runs.Draw(shown.substr(static_cast<size_t>(piece.first), static_cast<size_t>(piece.length)),
                line.left + piece.x, line.top, brush, marks);
    }
  }
  if (t.clips()) EndTextClip();
}

RectF Graphics::MeasureString(std::u16string_view text, const Font& font, const RectF& layout,
                              const StringFormat& format) {
  internal::TextRuns runs(*this, font);
  return internal::TextLayout(runs, text, layout, format).Box();
}

std::vector<Region> Graphics::MeasureCharacterRanges(std::u16string_view text, const Font& font,
                                                     const RectF& layout,
                                                     const StringFormat& format) {
  internal::TextRuns runs(*this, font);
  internal::TextLayout t(runs, text, layout, format);
  std::vector<Region> regions;
  for (auto [first, length] : format.ranges)
    regions.push_back(Region::FromRows(t.RangeRows(first, length)));
  return regions;
}

Region Graphics::Whole() const {
  if (Scaled()) return Region(RectF{0, 0, target_.LogicalWidth(), target_.LogicalHeight()});
  return Region(
      RectF{0, 0, float(std::max(1, target_.Width())), float(std::max(1, target_.Height()))});
}

void Graphics::SetClip(const RectF& rect, CombineMode mode) {
  SetClip(Region(rect), mode);
}

void Graphics::SetClip(const Region& region, CombineMode mode) {
  switch (mode) {
    case CombineMode::kReplace:
      clip_region_ = region;
      clip_paths_.clear();
      break;
    case CombineMode::kIntersect:
      if (clip_region_) {
        clip_region_->Intersect(region);
      } else {
        clip_region_ = region;
      }
      break;
    default: {
      // Union, xor and exclude work on the clip as a region.
      Region current = clip_region_ ? *clip_region_ : Whole();
      for (const Path& p : clip_paths_)
        current.Intersect(PathRegion(p));
      clip_paths_.clear();
      if (mode == CombineMode::kUnion) current.Union(region);
      if (mode == CombineMode::kXor) current.Xor(region);
      if (mode == CombineMode::kExclude) current.Exclude(region);
      clip_region_ = current;
    }
  }
  ClipChanged();
}

void Graphics::SetClip(const Path& path, CombineMode mode) {
  if (mode == CombineMode::kReplace) {
    clip_region_.reset();
    clip_paths_ = {path};
    ClipChanged();
  } else if (mode == CombineMode::kIntersect) {
    // Kept as a path, so the clip's edge stays smooth where the library can draw it so.
    clip_paths_.push_back(path);
    ClipChanged();
  } else {
    SetClip(PathRegion(path), mode);
  }
}

void Graphics::SetClip(const ClipState& state) {
  clip_region_ = state.region;
  clip_paths_ = state.paths;
  ClipChanged();
}

void Graphics::ResetClip() {
  clip_region_.reset();
  clip_paths_.clear();
  ClipChanged();
}

void Graphics::ClipChanged() {
  device_clip_stale_ = true;
  ApplyClip();
}

const std::optional<Region>& Graphics::DeviceClipRegion() const {
  if (!Scaled()) return clip_region_;
  DeviceClipPaths();
  return device_region_;
}

const std::vector<Path>& Graphics::DeviceClipPaths() const {
  if (!Scaled()) return clip_paths_;
  const DeviceGrid& grid = Grid();
  if (device_clip_stale_ || device_grid_ != grid) {
    // Each rectangle of the clip covers the device pixels its edges round to, so that a clip
    // and a fill of the same rectangle agree.
    device_region_.reset();
    if (clip_region_) {
      std::vector<RectF> rects;
      for (const RectF& r : clip_region_->Scans()) {
        const RectI d = grid.Rect(r);
        if (d.width() > 0 && d.height() > 0) rects.push_back(ToRectF(d));
      }
      device_region_ = Region::FromRects(rects);
    }
    device_paths_.clear();
    for (const Path& p : clip_paths_)
      device_paths_.push_back(p.Scaled(grid.scale, grid.origin));
    device_grid_ = grid;
    device_clip_stale_ = false;
  }
  return device_paths_;
}

RectF Graphics::VisibleClipBounds() const {
  Region visible = Whole();
  if (clip_region_) visible.Intersect(*clip_region_);
  for (const Path& p : clip_paths_)
    visible.Intersect(Region(p.Bounds()));
  return visible.Bounds();
}

}  // namespace lw::gfx

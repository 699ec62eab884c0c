// What the graphics does the same way on every platform: the clip's bookkeeping, the source
// rectangle of an image, and text, laid out by the toolkit's own code and drawn run by run.
#include "ui/core/gfx/graphics.h"

#include <algorithm>

#include "ui/core/gfx/text_layout.h"

namespace lw::gfx {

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
  DrawImage(image, dest, RectF{0, 0, float(image.Width()), float(image.Height())}, opacity);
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
  const float iw = float(image.Width()), ih = float(image.Height());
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
  DrawImageParts(image, dest, src, std::min(opacity, 1.0f));
}

void Graphics::DrawString(std::u16string_view text, const Font& font, const RectF& layout,
                          const StringFormat& format, const Brush& brush) {
  if (text.empty()) return;
  internal::TextRuns runs(*this, font);
  internal::TextLayout t(runs, text, layout, format);
  if (t.Lines().empty()) return;
  if (t.clips()) BeginTextClip(t.clip_rect());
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
  ApplyClip();
}

void Graphics::SetClip(const Path& path, CombineMode mode) {
  if (mode == CombineMode::kReplace) {
    clip_region_.reset();
    clip_paths_ = {path};
    ApplyClip();
  } else if (mode == CombineMode::kIntersect) {
    // Kept as a path, so the clip's edge stays smooth where the library can draw it so.
    clip_paths_.push_back(path);
    ApplyClip();
  } else {
    SetClip(PathRegion(path), mode);
  }
}

void Graphics::SetClip(const ClipState& state) {
  clip_region_ = state.region;
  clip_paths_ = state.paths;
  ApplyClip();
}

void Graphics::ResetClip() {
  clip_region_.reset();
  clip_paths_.clear();
  ApplyClip();
}

RectF Graphics::VisibleClipBounds() const {
  Region visible = Whole();
  if (clip_region_) visible.Intersect(*clip_region_);
  for (const Path& p : clip_paths_)
    visible.Intersect(Region(p.Bounds()));
  return visible.Bounds();
}

}  // namespace lw::gfx

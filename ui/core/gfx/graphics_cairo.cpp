// The graphics drawn by Cairo, on the bitmap's own premultiplied buffer.
#include <cairo.h>

#include <cmath>
#include <numbers>

#include "ui/core/gfx/cairo_native.h"
#include "ui/core/gfx/graphics.h"

namespace lw::gfx {
namespace {

// Cairo takes each channel as a double from 0 to 1, so every byte is divided by 255; alpha 0x80
// becomes about 0.502.
void SetRgba(cairo_t* cr, Argb c) {
  cairo_set_source_rgba(cr, RedOf(c) / 255.0, GreenOf(c) / 255.0, BlueOf(c) / 255.0,
                        AlphaOf(c) / 255.0);
}

void AddStop(cairo_pattern_t* p, double offset, Argb c) {
  cairo_pattern_add_color_stop_rgba(p, offset, RedOf(c) / 255.0, GreenOf(c) / 255.0,
                                    BlueOf(c) / 255.0, AlphaOf(c) / 255.0);
}

// True only for a width within 0.001 of an odd whole number: 1.0 and 3.0 pass, 2.0 and 1.5 do not.
bool OddWholeWidth(float width) {
  long w = std::lround(width);
  return std::fabs(width - static_cast<float>(w)) < 1e-3 && (w % 2) == 1;
}

// Appends `path` to the context's current path.
void AppendPath(cairo_t* cr, const Path& path) {
  // Item angles are in degrees and Cairo's are in radians.
  constexpr double kDegree = std::numbers::pi / 180.0;
  for (const Path::Item& i : path.Items()) {
    switch (i.kind) {
      case Path::Item::kStart:
        cairo_new_sub_path(cr);
        break;
      case Path::Item::kClose:
        cairo_close_path(cr);
        break;
      case Path::Item::kLine:
        // A line item carries both of its ends. With a current point, the line joins from it to
        // (a, b), so items of one figure connect; without one, (a, b) starts the figure.
        if (cairo_has_current_point(cr)) {
          cairo_line_to(cr, i.a, i.b);
        } else {
          cairo_move_to(cr, i.a, i.b);
        }
        cairo_line_to(cr, i.c, i.d);
        break;
      case Path::Item::kArc: {
        // e is the start angle and f the sweep, so e = 90 and f = -180 end at -90 degrees, drawn
        // by cairo_arc_negative.
        double start = i.e * kDegree, end = (i.e + i.f) * kDegree;
        if (i.c <= 0 || i.d <= 0) {
          // A flat ellipse is a line through its centre.
          double cx = i.a + i.c / 2, cy = i.b + i.d / 2;
          cairo_line_to(cr, cx + i.c / 2 * std::cos(start), cy + i.d / 2 * std::sin(start));
          cairo_line_to(cr, cx + i.c / 2 * std::cos(end), cy + i.d / 2 * std::sin(end));
          break;
        }
        // A unit circle is scaled into the box (a, b, c, d); a box of 10, 20, 40, 20 gives centre
        // (30, 30) and radii 20 and 10. Cairo keeps path points in device space, so restoring the
        // matrix keeps the ellipse but leaves the later stroke width unstretched.
        cairo_save(cr);
        cairo_translate(cr, i.a + i.c / 2.0, i.b + i.d / 2.0);
        cairo_scale(cr, i.c / 2.0, i.d / 2.0);
        if (i.f >= 0) {
          cairo_arc(cr, 0, 0, 1, start, end);
        } else {
          cairo_arc_negative(cr, 0, 0, 1, start, end);
        }
        cairo_restore(cr);
        break;
      }
    }
  }
}

void Stroke(cairo_t* cr, const Pen& pen) {
  cairo_set_line_width(cr, pen.width);
  // Dash lengths are multiples of the width, but never of less than 1. A width of 2 dashes {6, 2},
  // and a width of 0.5 still dashes {3, 1}.
  double w = std::max(1.0f, pen.width);
  switch (pen.dash) {
    case DashStyle::kDash: {
      double d[] = {3 * w, w};
      cairo_set_dash(cr, d, 2, 0);
      break;
    }
    case DashStyle::kDot: {
      double d[] = {w, w};
      cairo_set_dash(cr, d, 2, 0);
      break;
    }
    case DashStyle::kDashDot: {
      double d[] = {3 * w, w, w, w};
      cairo_set_dash(cr, d, 4, 0);
      break;
    }
    case DashStyle::kDashDotDot: {
      double d[] = {3 * w, w, w, w, w, w};
      cairo_set_dash(cr, d, 6, 0);
      break;
    }
    default:
      // The dash stays set on the context between strokes, so a solid pen must clear it.
      cairo_set_dash(cr, nullptr, 0, 0);
  }
  SetRgba(cr, pen.color);
  // Centre odd-width strokes on pixels, so whole coordinates name whole pixels.
  bool odd = OddWholeWidth(pen.width);
  // The path is copied in user coordinates and appended again under the half-pixel translation;
  // building it before translating would not move it. A width-1 line at y = 5 moves to 5.5 and so
  // covers row 5 alone. The restore undoes only the translation; the dash and colour stay set.
  cairo_save(cr);
  cairo_path_t* path = cairo_copy_path(cr);
  cairo_new_path(cr);
  if (odd) cairo_translate(cr, 0.5, 0.5);
  cairo_append_path(cr, path);
  cairo_path_destroy(path);
  cairo_stroke(cr);
  cairo_restore(cr);
}

}  // namespace

namespace internal {

// The bitmap's pixels are wrapped, not copied, so the bitmap must outlive the returned surface.
// The caller owns that surface's reference.
cairo_surface_t* CairoSurfaceOf(const Bitmap& bitmap) {
  // Cairo only reads through a surface that is a drawing's source.
  return cairo_image_surface_create_for_data(const_cast<uint8_t*>(bitmap.Data()),
                                             CAIRO_FORMAT_ARGB32, bitmap.Width(), bitmap.Height(),
                                             bitmap.Stride());
}

void SetCairoSource(cairo_t* cr, const Brush& brush) {
  if (!brush.gradient) {
    SetRgba(cr, brush.color1);
    return;
  }
  const RectF& r = brush.rect;
  // The gradient line starts by default at the rectangle's top-left and runs to its top-right.
  // Vertical runs down the left side; forward diagonal runs to the bottom-right; backward diagonal
  // runs from the top-right to the bottom-left.
  double x0 = r.left, y0 = r.top, x1 = r.right(), y1 = r.top;
  switch (brush.mode) {
    case LinearGradientMode::kVertical:
      x1 = r.left;
      y1 = r.bottom();
      break;
    case LinearGradientMode::kForwardDiagonal:
      y1 = r.bottom();
      break;
    case LinearGradientMode::kBackwardDiagonal:
      x0 = r.right();
      x1 = r.left;
      y1 = r.bottom();
      break;
    default:
      break;
  }
  cairo_pattern_t* p = cairo_pattern_create_linear(x0, y0, x1, y1);
  AddStop(p, 0, brush.color1);
  AddStop(p, 1, brush.color2);
  // Clamp pads the end colours beyond the line and tile repeats it. Every other wrap mode reflects
  // it.
  cairo_pattern_set_extend(p, brush.wrap == WrapMode::kClamp  ? CAIRO_EXTEND_PAD
                              : brush.wrap == WrapMode::kTile ? CAIRO_EXTEND_REPEAT
                                                              : CAIRO_EXTEND_REFLECT);
  cairo_set_source(cr, p);
  // The context took its own reference in cairo_set_source, so releasing ours keeps the gradient
  // alive.
  cairo_pattern_destroy(p);
}

}  // namespace internal

Graphics::Graphics(Bitmap& target) : target_(target) {}

Graphics::~Graphics() {
  if (native_) cairo_destroy(native_->cr);
}

// The context is made lazily and remade whenever the target's buffer or size changes. Remaking it
// restores the smoothing, compositing and clip, but drops any state saved on the old context.
Graphics::Native& Graphics::N() const {
  // The target may have been given new pixels since: the drawing follows them.
  if (native_ && native_->data == target_.Data() && native_->width == target_.Width() &&
      native_->height == target_.Height()) {
    return *native_;
  }
  if (!native_) native_ = std::make_unique<Native>();
  Native& n = *native_;
  if (n.cr) cairo_destroy(n.cr);
  n.data = target_.Data();
  n.width = target_.Width();
  n.height = target_.Height();
  const bool none = target_.IsNull();
  // Drawing on no pixels draws nothing: a one-pixel surface nobody sees, clipped to nothing.
  cairo_surface_t* surface = none ? cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1)
                                  : internal::CairoSurfaceOf(target_);
  n.cr = cairo_create(surface);
  cairo_surface_destroy(surface);
  cairo_t* cr = n.cr;
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
  bool smooth =
      smoothing_ == SmoothingMode::kAntiAlias || smoothing_ == SmoothingMode::kHighQuality;
  cairo_set_antialias(cr, smooth ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
  cairo_set_operator(cr, compositing_ == CompositingMode::kSourceCopy ? CAIRO_OPERATOR_SOURCE
                                                                      : CAIRO_OPERATOR_OVER);
  // By this point data, width and height match the target, so the N() call inside ApplyClip
  // returns this context at once rather than remaking it.
  const_cast<Graphics*>(this)->ApplyClip();
  return n;
}

void Graphics::SetSmoothingMode(SmoothingMode mode) {
  // The mode is stored before N() runs, so a context remade by that call already gets the mode.
  smoothing_ = mode;
  bool smooth = mode == SmoothingMode::kAntiAlias || mode == SmoothingMode::kHighQuality;
  cairo_set_antialias(N().cr, smooth ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
}

void Graphics::SetCompositingMode(CompositingMode mode) {
  compositing_ = mode;
  cairo_set_operator(
      N().cr, mode == CompositingMode::kSourceCopy ? CAIRO_OPERATOR_SOURCE : CAIRO_OPERATOR_OVER);
}

void Graphics::Clear(Argb color) {
  cairo_t* cr = N().cr;
  cairo_save(cr);
  // SOURCE replaces pixels, alpha included, instead of blending, though only within the clip. The
  // save and restore keep the caller's operator.
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  SetRgba(cr, color);
  cairo_paint(cr);
  cairo_restore(cr);
}

void Graphics::DeviceFillRectangle(const Brush& brush, const RectF& rect) {
  // An empty or inverted rectangle draws nothing.
  if (rect.width <= 0 || rect.height <= 0) return;
  cairo_t* cr = N().cr;
  cairo_new_path(cr);
  cairo_rectangle(cr, rect.left, rect.top, rect.width, rect.height);
  internal::SetCairoSource(cr, brush);
  cairo_fill(cr);
}

void Graphics::DeviceDrawRectangle(const Pen& pen, const RectF& rect) {
  cairo_t* cr = N().cr;
  cairo_new_path(cr);
  cairo_rectangle(cr, rect.left, rect.top, rect.width, rect.height);
  Stroke(cr, pen);
}

void Graphics::DeviceDrawLine(const Pen& pen, float x1, float y1, float x2, float y2) {
  cairo_t* cr = N().cr;
  cairo_new_path(cr);
  cairo_move_to(cr, x1, y1);
  cairo_line_to(cr, x2, y2);
  Stroke(cr, pen);
}

void Graphics::DeviceFillPath(const Brush& brush, const Path& path) {
  cairo_t* cr = N().cr;
  cairo_new_path(cr);
  AppendPath(cr, path);
  // The even-odd rule stays set after the fill. Fills of rectangles are unaffected, and ApplyClip
  // sets its own rule before each clip.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  internal::SetCairoSource(cr, brush);
  cairo_fill(cr);
}

void Graphics::DeviceDrawPath(const Pen& pen, const Path& path) {
  cairo_t* cr = N().cr;
  cairo_new_path(cr);
  AppendPath(cr, path);
  Stroke(cr, pen);
}

void Graphics::DrawImageParts(const Bitmap& image, const RectF& dest, const RectF& src,
                              float opacity) {
  cairo_t* cr = N().cr;
  cairo_surface_t* whole = internal::CairoSurfaceOf(image);
  // Only the source part is sampled, even when filtering looks at neighbouring pixels.
  const double sx0 = std::floor(src.left), sy0 = std::floor(src.top);
  const double sx1 = std::ceil(src.right()), sy1 = std::ceil(src.bottom());
  // The part is the source rectangle widened outward to whole pixels. A left of 2.5 and right of
  // 5.5 give columns 2 to 6, 4 pixels wide.
  cairo_surface_t* part = cairo_surface_create_for_rectangle(whole, sx0, sy0, sx1 - sx0, sy1 - sy0);
  cairo_surface_destroy(whole);
  cairo_save(cr);
  cairo_new_path(cr);
  cairo_rectangle(cr, dest.left, dest.top, dest.width, dest.height);
  cairo_clip(cr);
  cairo_translate(cr, dest.left, dest.top);
  cairo_scale(cr, dest.width / src.width, dest.height / src.height);
  // The offset (sx0 − src.left, −0.5 in that example) puts the point src.left at dest.left. The
  // scale makes the source size fill the destination, so a source 10 wide drawn 20 wide scales by
  // 2.
  cairo_set_source_surface(cr, part, sx0 - src.left, sy0 - src.top);
  cairo_surface_destroy(part);
  cairo_pattern_t* p = cairo_get_source(cr);
  // Padding repeats the part's edge pixels, so filtering at its border blends with them and not
  // with transparency.
  cairo_pattern_set_extend(p, CAIRO_EXTEND_PAD);
  bool scaled =
      std::fabs(dest.width - src.width) > 1e-3 || std::fabs(dest.height - src.height) > 1e-3;
  cairo_filter_t filter =
      !scaled                                                    ? CAIRO_FILTER_NEAREST
      : interpolation_ == InterpolationMode::kNearestNeighbor    ? CAIRO_FILTER_NEAREST
      : interpolation_ == InterpolationMode::kHighQualityBicubic ? CAIRO_FILTER_BEST
                                                                 : CAIRO_FILTER_GOOD;
  // Unscaled at whole pixels the pixels are copied as they are.
  if (!scaled && (std::fabs(dest.left - std::round(dest.left)) > 1e-3 ||
                  std::fabs(dest.top - std::round(dest.top)) > 1e-3)) {
    // An unscaled image at a fractional position is blended between pixels instead of snapped to
    // the nearest one.
    filter = CAIRO_FILTER_GOOD;
  }
  cairo_pattern_set_filter(p, filter);
  if (opacity >= 1.0f) {
    cairo_paint(cr);
  } else {
    // An opacity of 0.5 paints every pixel at half its alpha.
    cairo_paint_with_alpha(cr, opacity);
  }
  cairo_restore(cr);
}

// The clip intersects the current one and stays until EndTextClip restores the state; calls must
// be paired.
void Graphics::BeginTextClip(const RectF& rect) {
  cairo_t* cr = N().cr;
  cairo_save(cr);
  cairo_new_path(cr);
  cairo_rectangle(cr, rect.left, rect.top, rect.width, rect.height);
  cairo_clip(cr);
}

void Graphics::EndTextClip() {
  cairo_t* cr = N().cr;
  // The path is not part of the saved state, so any path left over is dropped explicitly.
  cairo_new_path(cr);
  cairo_restore(cr);
}

void Graphics::ApplyClip() {
  cairo_t* cr = N().cr;
  // The clip is rebuilt from nothing: first the region, then each clip path intersected in turn.
  cairo_reset_clip(cr);
  cairo_new_path(cr);
  if (target_.IsNull()) {
    // A target without pixels is clipped to a zero-size rectangle, so nothing drawn reaches the
    // one-pixel surface.
    cairo_rectangle(cr, 0, 0, 0, 0);
    cairo_clip(cr);
    return;
  }
  if (const std::optional<Region>& clip = DeviceClipRegion()) {
    for (const RectF& r : clip->Scans())
      cairo_rectangle(cr, r.left, r.top, r.width, r.height);
    // An empty region still clips, to a zero-size rectangle, so nothing is drawn rather than
    // everything.
    if (clip->IsEmpty()) cairo_rectangle(cr, 0, 0, 0, 0);
    // The winding rule unions the scan rectangles even where they overlap; even-odd would cut
    // overlaps out.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_clip(cr);
  }
  for (const Path& p : DeviceClipPaths()) {
    AppendPath(cr, p);
    // Clip paths use even-odd, the same rule by which DeviceFillPath fills them.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_clip(cr);
  }
  // Winding, the rule Cairo starts with, is left set, so a fill after a clip change is not left on
  // even-odd.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
}

}  // namespace lw::gfx

/*
 * Implements the shared drawing helpers on the gfx layer's Graphics, Pen, Brush, Path and Region
 * types and the window-system calls. Colours arrive as 0x00BBGGRR and leave Argb as 0xAARRGGBB, so
 * helpers taking a bare colour (EdgeFade, DrawShadow) pass it through Argb first. The helpers
 * build on one another: DrawShadow draws through DrawRounded and thus RoundedPath, EdgeFade
 * through GradientBand, and SetWindowRoundRegion through RoundRectRegion. No function keeps state
 * between calls.
 */
#include "ui/core/draw_helpers.h"

#include <algorithm>
#include <cmath>

namespace lw {
namespace {

// Shifts every rectangle bound slightly left or up, so a point or edge just short of a boundary
// still counts as on it.
constexpr float kTolerance = 1e-7f;
using gfx::Brush;
using gfx::Pen;

}  // namespace

gfx::Argb Argb(uint32_t color, std::optional<int> alpha) {
  int a = alpha.value_or(255);
  // Caps alpha at 254, so even an explicit 255 gives an almost opaque colour.
  if (a == 255) a = 254;
  // Swaps the red and blue bytes: 0x00BBGGRR becomes the RGB part of 0xAARRGGBB.
  uint32_t r = color & 0xFF, g = (color >> 8) & 0xFF, b = (color >> 16) & 0xFF;
  return (static_cast<uint32_t>(a & 0xFF) << 24) | (r << 16) | (g << 8) | b;
}

RectF MakeRect(int left, int top, int width, int height) {
  return {float(left), float(top), float(width), float(height)};
}

RectI ToSystemRect(const RectF& r) {
  return {static_cast<int>(r.left), static_cast<int>(r.top), static_cast<int>(r.left + r.width),
          static_cast<int>(r.top + r.height)};
}

RectF FromSystemRect(const RectI& r) {
  return {float(r.left), float(r.top), float(r.right - r.left), float(r.bottom - r.top)};
}

void AdjustRect(float dx, float dy, float dw, float dh, RectF& r) {
  r.left += dx;
  r.top += dy;
  r.width += dw;
  r.height += dh;
}

bool PointInRect(const RectF& r, float x, float y) {
  // Half-open in both axes: a point exactly on the right or bottom edge is outside.
  return x >= r.left - kTolerance && x < r.left + r.width - kTolerance && y >= r.top - kTolerance &&
         y < r.top + r.height - kTolerance;
}

bool RectsOverlap(const RectF& a, const RectF& b) {
  // Strict comparisons mean rectangles that only touch do not overlap: a at left 0 width 10 and b
  // at left 10 fail the second test.
  return a.left < b.left + b.width - kTolerance && a.left + a.width > b.left + kTolerance &&
         a.top < b.top + b.height - kTolerance && a.top + a.height > b.top + kTolerance;
}

gfx::Pen MakePen(gfx::Argb color, float width, gfx::Unit unit) {
  // Converts to pixels at 96 per inch: 3 points give a width of 3 × 96 / 72 = 4 pixels, and 300
  // document units one inch.
  float pixels_per_unit = 1.0f;
  switch (unit) {
    case gfx::Unit::kPoint:
      pixels_per_unit = 96.0f / 72.0f;
      break;
    case gfx::Unit::kInch:
      pixels_per_unit = 96.0f;
      break;
    case gfx::Unit::kDocument:
      pixels_per_unit = 96.0f / 300.0f;
      break;
    case gfx::Unit::kMillimeter:
      pixels_per_unit = 96.0f / 25.4f;
      break;
    default:  // the world, the display and pixels are pixels here
      break;
  }
  return Pen(color, width * pixels_per_unit);
}

void DrawFrame(gfx::Graphics& g, const RectF& r, uint32_t style, std::optional<gfx::Argb> color,
               float p) {
  const float l = r.left, t = r.top, w = r.width, h = r.height;
  switch (style) {
    // Style 0 draws nothing.
    case 0:
      return;
    case 1: {  // sunken
      // Sunken: dark on the top and left edges at full width, light on the bottom and right at
      // half width.
      Pen dark(0xA0000000, p), light(0xF5FFFFFF, p / 2);
      g.DrawLine(dark, l, t, l + w - 1, t);
      g.DrawLine(dark, l, t, l, t + h - 1);
      g.DrawLine(light, l, t + h - 1, l + w - 1, t + h - 1);
      g.DrawLine(light, l + w - 1, t, l + w - 1, t + h - 1);
      return;
    }
    case 2: {  // raised
      // Raised is the reverse shading, with the light lines stopping one pixel earlier (w − 2, h −
      // 2) than in the sunken frame.
      Pen light(0xF5FFFFFF, p / 2), dark(0xA8000000, p);
      g.DrawLine(light, l, t, l + w - 2, t);
      g.DrawLine(light, l, t, l, t + h - 2);
      g.DrawLine(dark, l, t + h - 1, l + w - 1, t + h - 1);
      g.DrawLine(dark, l + w - 1, t, l + w - 1, t + h - 2);
      return;
    }
    case 3:
      // Frames are drawn on w − 1 by h − 1, so the outline stays inside r's pixels.
      g.DrawRectangle(Pen(color.value_or(0xFF646464), p), {l, t, w - 1, h - 1});
      return;
    case 4:
      g.DrawRectangle(Pen(color.value_or(0x78000000), p, gfx::DashStyle::kDash),
                      {l, t, w - 1, h - 1});
      return;
    default:
      // Any style above 4 is taken as the pen's ARGB colour, e.g. 0xFF0000FF a solid blue frame; a
      // colour whose value is 0 to 4 cannot be given this way.
      g.DrawRectangle(Pen(style, p), {l, t, w - 1, h - 1});
  }
}

gfx::Path RoundedPath(const RectF& r, float d) {
  gfx::Path path;
  path.StartFigure();
  path.AddArc(r.left, r.top, d, d, 180, 90);
  // The right and bottom arcs end one pixel short of r's far edges, matching the w − 1 convention
  // of DrawFrame.
  path.AddArc(r.left + r.width - d - 1, r.top, d, d, 270, 90);
  path.AddArc(r.left + r.width - d - 1, r.top + r.height - d - 1, d, d, 0, 90);
  path.AddArc(r.left, r.top + r.height - d - 1, d, d, 90, 90);
  path.CloseFigure();
  return path;
}

void DrawRounded(gfx::Graphics& g, const RectF& r, float d, gfx::Argb color, gfx::DashStyle dash,
                 float width) {
  g.DrawPath(Pen(color, width, dash), RoundedPath(r, d));
}

void GradientBand(gfx::Graphics& g, const RectF& r, gfx::Argb start, gfx::Argb end, int direction) {
  // The two diagonals too, as a gradient mode names them; anything else is vertical.
  const gfx::LinearGradientMode mode = direction >= 0 && direction <= 3
                                           ? static_cast<gfx::LinearGradientMode>(direction)
                                           : gfx::LinearGradientMode::kVertical;
  Brush brush = Brush::Gradient(r, start, end, mode, gfx::WrapMode::kTileFlipXY);
  // Fills one pixel less each way, so callers wanting a band of depth d pass d + 1.
  g.FillRectangle(brush, {r.left, r.top, r.width - 1, r.height - 1});
}

void EdgeFade(gfx::Graphics& g, RectF r, uint32_t color, float depth, Edges edges, float k) {
  r.left += k;
  r.top += k;
  // No band is deeper than half its side, so opposite bands never overlap.
  const float hd = std::min(depth, r.width / 2);
  // E.g. depth 20 on a rectangle 30 high gives vertical bands of 15.
  const float vd = std::min(depth, r.height / 2);
  // The solid end is alpha 254 through Argb, the clear end 0.
  const gfx::Argb solid = Argb(color, 255), clear = Argb(color, 0);
  if (edges.top) GradientBand(g, {r.left - k, r.top - k, r.width, vd}, solid, clear, 1);
  if (edges.left) GradientBand(g, {r.left - k, r.top - k, hd, r.height}, solid, clear, 0);
  if (edges.bottom)
    GradientBand(g, {r.left, r.top + r.height - vd, r.width, vd + 1}, clear, solid, 1);
  if (edges.right)
    GradientBand(g, {r.left + r.width - hd, r.top, hd + 1, r.height}, clear, solid, 0);
}

void DrawShadow(gfx::Graphics& g, const RectF& rect, bool rounded, uint32_t color) {
  const float corners_rounded[] = {10, 12, 15, 18};
  const float corners_square[] = {1, 4, 7, 11};
  const int alphas[] = {45, 25, 10, 5};
  // Each round grows the outline one pixel on every side while its corners widen and its alpha
  // falls from 45 to 5, giving a soft halo.
  RectF r = rect;
  for (int i = 0; i < 4; ++i) {
    DrawRounded(g, r, rounded ? corners_rounded[i] : corners_square[i], Argb(color, alphas[i]));
    r = {r.left - 1, r.top - 1, r.width + 2, r.height + 2};
  }
}

gfx::Region RoundRectRegion(int width, int height, int n, int corner, bool rounded) {
  // E.g. width 100, n 2 gives x from 2 to 99, a region 97 wide.
  const float x0 = float(n), y0 = float(n), x1 = float(width - n + 1), y1 = float(height - n + 1);
  // An inset too large for the size, such as width 10 with n 6 (x1 = 5), gives an empty region.
  if (x1 <= x0 || y1 <= y0) return {};
  const float c = rounded ? float(corner) : 0;
  // Without rounding, or with a corner of 0 or less, the region is a plain rectangle.
  if (c <= 0) return gfx::Region(RectF{x0, y0, x1 - x0, y1 - y0});
  gfx::Path path;
  path.StartFigure();
  path.AddArc(x0, y0, c, c, 180, 90);
  path.AddArc(x1 - c, y0, c, c, 270, 90);
  path.AddArc(x1 - c, y1 - c, c, c, 0, 90);
  path.AddArc(x0, y1 - c, c, c, 90, 90);
  path.CloseFigure();
  return gfx::PathRegion(path);
}

gfx::Region ToGdipRegion(const gfx::Region& region) {
  return region;
}

void SetWindowRoundRegion(ws::Hwnd window, int width, int height, int n, int corner, bool rounded) {
  // A zoomed window gets an inset one smaller, so its region is one pixel larger on every side.
  if (ws::IsZoomed(window)) --n;
  ws::SetWindowRegion(window, RoundRectRegion(width, height, n, corner, rounded));
  // Invalidates the window so it is painted again in its new shape.
  ws::InvalidateRect(window);
}

void ClipToRect(gfx::Graphics& g, const RectF& r, int combine) {
  // Any combine value other than 1 replaces the clip.
  g.SetClip(r, combine == 1 ? gfx::CombineMode::kIntersect : gfx::CombineMode::kReplace);
}

void ClipToRegion(gfx::Graphics& g, const gfx::Region& region, int combine) {
  g.SetClip(region, combine == 1 ? gfx::CombineMode::kIntersect : gfx::CombineMode::kReplace);
}

void DrawImageAlpha(gfx::Graphics& g, const gfx::Bitmap& image, const RectF& r, int opacity) {
  // Maps 0-255 to 0-1: 128 gives about 0.502.
  g.DrawImage(image, r, static_cast<float>(opacity) / 255.0f);
}

void DrawImageAt(gfx::Graphics& g, const gfx::Bitmap& image, const RectF& r, bool centre) {
  float x = r.left, y = r.top;
  if (centre) {
    // Offsets are rounded, and may be negative when the image is larger: r 101 wide with an image
    // 50 wide gives 25.5, rounded to 26.
    x += std::round((r.width - image.LogicalWidth()) / 2);
    y += std::round((r.height - image.LogicalHeight()) / 2);
  }
  g.DrawImage(image, x, y);
}

void DrawNineGrid(gfx::Graphics& g, const gfx::Bitmap& image, const RectF& d, const RectF& grid) {
  const float iw = image.LogicalWidth(), ih = image.LogicalHeight();
  // A grid with no width or height draws the image unscaled at dest's top-left corner.
  if (grid.width <= 0 || grid.height <= 0) {
    g.DrawImage(image, d.left, d.top);
    return;
  }
  // Source columns and rows of the nine parts, and where they go.
  const float sx[] = {0, grid.left, grid.right(), iw};
  const float sy[] = {0, grid.top, grid.bottom(), ih};
  const float right = iw - grid.right(), bottom = ih - grid.bottom();
  // E.g. a 30 × 30 image, grid {10, 10, 10, 10} and dest 0 to 100 give columns at 0, 10, 90, 100:
  // corners stay 10 wide and the centre stretches from 10 to 80.
  const float dx[] = {d.left, d.left + grid.left, d.right() - right, d.right()};
  const float dy[] = {d.top, d.top + grid.top, d.bottom() - bottom, d.bottom()};
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      RectF src{sx[col], sy[row], sx[col + 1] - sx[col], sy[row + 1] - sy[row]};
      RectF dst{dx[col], dy[row], dx[col + 1] - dx[col], dy[row + 1] - dy[row]};
      // Parts of no size are skipped, including those that go negative when dest is smaller than
      // the corners together.
      if (src.width > 0 && src.height > 0 && dst.width > 0 && dst.height > 0) {
        g.DrawImage(image, dst, src);
      }
    }
  }
}

uint32_t AverageColor(const gfx::Bitmap& image) {
  // A null image gives 0 (black) and leaves the loop below with no zero division, since a non-null
  // bitmap is at least 1 × 1.
  if (image.IsNull()) return 0;
  // Premultiplied pixels are the picture laid over black.
  const uint8_t* data = image.Data();
  const int w = image.Width(), h = image.Height();
  // 64-bit sums cannot overflow: each adds at most 255 per pixel.
  uint64_t r = 0, g = 0, b = 0;
  for (int y = 0; y < h; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(data + y * image.Stride());
    for (int x = 0; x < w; ++x) {
      r += (row[x] >> 16) & 0xFF;
      g += (row[x] >> 8) & 0xFF;
      b += row[x] & 0xFF;
    }
  }
  const uint64_t n = static_cast<uint64_t>(w) * static_cast<uint64_t>(h);
  // Swaps back to 0x00BBGGRR, blue in the high byte.
  return static_cast<uint32_t>((b / n) << 16 | (g / n) << 8 | (r / n));
}

}  // namespace lw

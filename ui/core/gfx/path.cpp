/*
 * Records a path as a flat list of items (arcs, lines, figure starts and figure closes), each with
 * six float slots whose meaning depends on its kind. The Add methods only append, and the shape
 * helpers wrap their lines in StartFigure and CloseFigure. Bounds and Figures read the list in
 * order: Bounds takes line ends and sampled arc points, while Figures flattens each figure into a
 * polygon and cuts arcs into chords by a tolerance. Scaled copies the list and maps its
 * coordinates.
 */
#include "ui/core/gfx/path.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

namespace lw::gfx {
namespace {

// Item angles are kept in degrees; this factor turns them into radians for cos and sin.
constexpr double kDegree = std::numbers::pi / 180.0;

}  // namespace

void Path::AddArc(float x, float y, float width, float height, float start, float sweep) {
  // The slots are a, b for the box's top-left, c, d for its width and height, e for the start and
  // f for the sweep.
  items_.push_back({Item::kArc, x, y, width, height, start, sweep});
}

void Path::AddLine(float x1, float y1, float x2, float y2) {
  // The ends go in a to d; e and f stay zero.
  items_.push_back({Item::kLine, x1, y1, x2, y2, 0, 0});
}

void Path::AddRectangle(const RectF& r) {
  StartFigure();
  AddLine(r.left, r.top, r.right(), r.top);
  AddLine(r.right(), r.top, r.right(), r.bottom());
  AddLine(r.right(), r.bottom(), r.left, r.bottom());
  // Only three edges are added; the fourth, from bottom-left back to top-left, is the closing edge
  // every figure gets from joining its last point to its first.
  CloseFigure();
}

void Path::AddPolygon(const std::vector<PointF>& points) {
  // Fewer than two points add nothing, not even an empty figure.
  if (points.size() < 2) return;
  StartFigure();
  // n points give n − 1 lines; the edge from the last point back to the first is again left to
  // closure.
  for (size_t i = 0; i + 1 < points.size(); ++i) {
    AddLine(points[i].x, points[i].y, points[i + 1].x, points[i + 1].y);
  }
  CloseFigure();
}

void Path::StartFigure() {
  items_.push_back({Item::kStart, 0, 0, 0, 0, 0, 0});
}
void Path::CloseFigure() {
  items_.push_back({Item::kClose, 0, 0, 0, 0, 0, 0});
}

RectF Path::Bounds() const {
  // The first point seeds the box, so the zero start values never widen it.
  bool any = false;
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  auto add = [&](float x, float y) {
    if (!any) {
      x0 = x1 = x;
      y0 = y1 = y;
      any = true;
    }
    x0 = std::min(x0, x);
    y0 = std::min(y0, y);
    x1 = std::max(x1, x);
    y1 = std::max(y1, y);
  };
  for (const Item& i : items_) {
    if (i.kind == Item::kLine) {
      add(i.a, i.b);
      add(i.c, i.d);
    } else if (i.kind == Item::kArc) {
      // Sample the arc: exact enough for bounds.
      for (int k = 0; k <= 16; ++k) {
        // With start 0 and sweep 90, t runs over 0°, 5.625°, … 90°, which is 17 samples including
        // both ends.
        double t = (i.e + i.f * k / 16.0) * kDegree;
        add(static_cast<float>(i.a + i.c / 2 + i.c / 2 * std::cos(t)),
            static_cast<float>(i.b + i.d / 2 + i.d / 2 * std::sin(t)));
      }
    }
  }
  // A path with no lines or arcs gives an empty RectF; points (1, 2) and (5, 8) give {1, 2, 4, 6}.
  return any ? RectF{x0, y0, x1 - x0, y1 - y0} : RectF{};
}

std::vector<std::vector<PointF>> Path::Figures(float tolerance) const {
  std::vector<std::vector<PointF>> figures;
  std::vector<PointF> figure;
  auto end_figure = [&] {
    // A figure of fewer than two points is dropped.
    if (figure.size() >= 2) figures.push_back(figure);
    figure.clear();
  };
  auto to = [&](double x, double y) {
    const PointF p{static_cast<float>(x), static_cast<float>(y)};
    // Consecutive equal points are kept once, so two lines sharing an end add that point once.
    if (figure.empty() || figure.back().x != p.x || figure.back().y != p.y) figure.push_back(p);
  };
  for (const Item& i : items_) {
    switch (i.kind) {
      case Item::kStart:
        end_figure();
        break;
      case Item::kClose: {
        // A closed figure's next piece starts where the figure did.
        const std::optional<PointF> first =
            figure.empty() ? std::nullopt : std::optional<PointF>(figure.front());
        end_figure();
        if (first) figure.push_back(*first);
        break;
      }
      case Item::kLine:
        to(i.a, i.b);
        to(i.c, i.d);
        break;
      case Item::kArc: {
        const double cx = i.a + i.c / 2.0, cy = i.b + i.d / 2.0;
        const double rx = i.c / 2.0, ry = i.d / 2.0;
        const double start = i.e * kDegree, sweep = i.f * kDegree;
        int steps = 1;
        const double r = std::max(std::fabs(rx), std::fabs(ry));
        if (rx > 0 && ry > 0 && r > tolerance) {
          // The chord of a step stays within `tolerance` of the curve.
          const double step = 2 * std::acos(1 - tolerance / r);
          steps = std::clamp(static_cast<int>(std::ceil(std::fabs(sweep) / step)), 1, 1024);
        }
        // Steps + 1 points include both ends; the first one joins what came before with a straight
        // piece.
        for (int k = 0; k <= steps; ++k) {
          const double t = start + sweep * k / steps;
          to(cx + rx * std::cos(t), cy + ry * std::sin(t));
        }
        break;
      }
    }
  }
  // The last figure is kept even when no close or start follows it.
  end_figure();
  return figures;
}

Path Path::Scaled(double scale, PointF origin) const {
  Path out;
  out.items_ = items_;
  // With scale 2 and origin (10, 0), an x of 3 becomes 16.
  const auto x = [&](float v) { return float(v * scale + origin.x); };
  const auto y = [&](float v) { return float(v * scale + origin.y); };
  for (Item& i : out.items_) {
    if (i.kind == Item::kLine) {
      i = {i.kind, x(i.a), y(i.b), x(i.c), y(i.d), i.e, i.f};
    } else if (i.kind == Item::kArc) {
      // The ellipse's box; its angles stay, as the scale is the same both ways.
      i = {i.kind, x(i.a), y(i.b), float(i.c * scale), float(i.d * scale), i.e, i.f};
    }
  }
  return out;
}

}  // namespace lw::gfx

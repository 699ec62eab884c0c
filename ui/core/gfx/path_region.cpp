// The pixels a path fills, as a region: the path's figures rasterised without anti-aliasing,
// even-odd, a pixel taken when its centre lies inside. Done here rather than by the drawing
// library, so that windows and clips take the same shape on every platform.
#include <algorithm>
#include <cmath>

#include "ui/core/gfx/graphics.h"

namespace lw::gfx {

Region PathRegion(const Path& path) {
  const std::vector<std::vector<PointF>> figures = path.Figures();
  if (figures.empty()) return {};
  const RectF b = path.Bounds();
  if (!std::isfinite(b.left) || !std::isfinite(b.top) || !std::isfinite(b.width) ||
      !std::isfinite(b.height)) {
    return {};
  }
  const int y0 = static_cast<int>(std::floor(b.top));
  const int y1 = static_cast<int>(std::ceil(b.bottom()));
  std::vector<RectF> rows;
  std::vector<double> crossings;
  for (int y = y0; y < y1; ++y) {
    const double yc = y + 0.5;
    crossings.clear();
    for (const std::vector<PointF>& f : figures) {
      for (size_t i = 0; i < f.size(); ++i) {
        const PointF& p = f[i];
        const PointF& q = f[(i + 1) % f.size()];
        // Half-open in y: a vertex shared by two edges counts once.
        if ((p.y <= yc && yc < q.y) || (q.y <= yc && yc < p.y)) {
          crossings.push_back(p.x + (yc - p.y) * (q.x - p.x) / (q.y - p.y));
        }
      }
    }
    std::sort(crossings.begin(), crossings.end());
    for (size_t i = 0; i + 1 < crossings.size(); i += 2) {
      // Pixels whose centre x + 0.5 lies in [from, to).
      const int from = static_cast<int>(std::ceil(crossings[i] - 0.5));
      const int to = static_cast<int>(std::ceil(crossings[i + 1] - 0.5));
      if (to > from) {
        rows.push_back(
            {static_cast<float>(from), static_cast<float>(y), static_cast<float>(to - from), 1.0f});
      }
    }
  }
  return Region::FromRects(rows);
}

}  // namespace lw::gfx

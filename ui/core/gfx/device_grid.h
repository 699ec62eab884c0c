// How a drawing's logical pixels fall on a bitmap's device pixels: `scale` device pixels to a
// logical one, logical (0, 0) at `origin` device pixels from the bitmap's corner. A control's
// image sits on its host's grid, so its origin is the fraction of a device pixel its position
// leaves over (within half a pixel either way).
//
// Every edge is rounded on its own, half up, on the host's grid: two rectangles that meet in
// logical pixels meet in device pixels, with no gap and no overlap.
#pragma once

#include <cmath>

#include "ui/core/gfx/geometry.h"

namespace lw::gfx {

struct DeviceGrid {
  double scale = 1;
  PointF origin;

  // A host's grid: `scale`, logical (0, 0) on its corner.
  static DeviceGrid OfScale(double scale) { return {scale, {}}; }

  bool operator==(const DeviceGrid&) const = default;
  bool IsIdentity() const { return scale == 1 && origin.x == 0 && origin.y == 0; }

  // Where a logical coordinate falls, in device pixels (fractional).
  double ToDeviceX(double x) const { return x * scale + origin.x; }
  double ToDeviceY(double y) const { return y * scale + origin.y; }
  // The device pixel edge a logical edge falls on.
  int EdgeX(double x) const { return Round(ToDeviceX(x)); }
  int EdgeY(double y) const { return Round(ToDeviceY(y)); }
  // The device pixels a logical rectangle covers, each edge rounded on its own.
  RectI Rect(const RectF& r) const {
    return {EdgeX(r.left), EdgeY(r.top), EdgeX(double(r.left) + r.width),
            EdgeY(double(r.top) + r.height)};
  }
  // The logical pixel a device pixel lies in: the last whose edge is at or before it, so that
  // a device pixel inside a rectangle's device pixels lies in the rectangle.
  int LogicalX(int device) const { return InverseEdge(device, origin.x); }
  int LogicalY(int device) const { return InverseEdge(device, origin.y); }
  // The logical rectangle a device one covers.
  RectF ToLogical(const RectI& r) const {
    return {float((r.left - origin.x) / scale), float((r.top - origin.y) / scale),
            float(r.width() / scale), float(r.height() / scale)};
  }
  // The grid of an image whose top-left device pixel is the one logical (x, y) falls on.
  DeviceGrid At(double x, double y) const {
    const double dx = ToDeviceX(x), dy = ToDeviceY(y);
    return {scale, {float(dx - Round(dx)), float(dy - Round(dy))}};
  }

  static int Round(double v) { return static_cast<int>(std::floor(v + 0.5)); }

 private:
  // The largest n with Round(n × scale + o) <= p: n × scale + o + 0.5 < p + 1.
  int InverseEdge(int p, double o) const {
    return static_cast<int>(std::ceil((p + 0.5 - o) / scale)) - 1;
  }
};

}  // namespace lw::gfx

// Putting frames on the X11 backend's windows: pixels, the window's shape, and the outline of a
// layered window cut from its alpha where no compositor shows alpha.
//
// A window keeps what was presented to it, as a layered window does: the pixels go into a
// pixmap of the window's size that is also the window's background. The server paints the
// background itself, at once, whenever a part of the window becomes visible: when it is mapped
// (the first frame on the screen is the one presented before the map, with no black or empty
// moment and no round trip through the program), when it is uncovered, and into a
// compositor's copy of the window. Without that, what is put on an unmapped window is lost.
#include <X11/extensions/shape.h>

#include <algorithm>

#include "ui/core/window/x11_backend_internal.h"

namespace lw::ws::x11 {

void X11Backend::SetRegion(Hwnd h, const std::optional<gfx::Region>& region) {
  Native* n = Find(h);
  if (!n) return;
  if (!region) {
    XShapeCombineMask(display_, n->xid, ShapeBounding, 0, 0, None, ShapeSet);
  } else {
    std::vector<XRectangle> rects;
    // The device pixels of each logical rectangle.
    const gfx::DeviceGrid grid = gfx::DeviceGrid::OfScale(DisplayScale());
    for (const RectF& scan : region->Scans()) {
      const RectI r = grid.Rect(scan);
      rects.push_back({static_cast<short>(r.left), static_cast<short>(r.top),
                       static_cast<unsigned short>(r.width()),
                       static_cast<unsigned short>(r.height())});
    }
    XShapeCombineRectangles(display_, n->xid, ShapeBounding, 0, 0, rects.data(),
                            static_cast<int>(rects.size()), ShapeSet, Unsorted);
  }
  XFlush(display_);
}

void X11Backend::ApplyAlphaShape(Native& n) {
  // Without a compositor the outline of a layered window is cut from its alpha: a pixel shows
  // fully or not at all. It shows when its alpha reaches half the frame's highest. A frame at
  // full strength keeps its body and the inner half of its soft edges, without its shadow; a
  // frame faded as a whole (the show and close effects, a fade-in) keeps that same outline at
  // every step, its colours laid over the light background, rather than showing nothing until
  // it is half there.
  int w = n.rect.width(), h = n.rect.height();
  uint32_t highest = 0;
  for (uint32_t p : n.pixels)
    highest = std::max(highest, p >> 24);
  const uint32_t cut = (highest + 2) / 2;  // 128 for a frame at full strength
  std::vector<XRectangle> rects;
  for (int y = 0; y < h; ++y) {
    int x = 0;
    while (x < w) {
      while (x < w && (n.pixels[static_cast<size_t>(y) * w + x] >> 24) < cut)
        ++x;
      int start = x;
      while (x < w && (n.pixels[static_cast<size_t>(y) * w + x] >> 24) >= cut)
        ++x;
      if (x > start) {
        rects.push_back({static_cast<short>(start), static_cast<short>(y),
                         static_cast<unsigned short>(x - start), 1});
      }
    }
  }
  XShapeCombineRectangles(display_, n.xid, ShapeBounding, 0, 0, rects.data(),
                          static_cast<int>(rects.size()), ShapeSet, YSorted);
}

void X11Backend::Present(Hwnd h, const gfx::Bitmap& frame, const RectI& rect, bool layered,
                         uint8_t alpha) {
  Native* n = Find(h);
  if (!n) return;
  if (frame.Width() != n->rect.width() || frame.Height() != n->rect.height()) {
    // A size the window manager gave at a scale may fall between two logical sizes: the frame
    // is drawn for the logical size it rounds to, and the window takes that frame's size.
    const RectI logical = LogicalRect(n->rect);
    if (frame.Width() != ToNative(logical.width()) || frame.Height() != ToNative(logical.height()))
      return;
    MoveNative(h, logical);
    n = Find(h);
    if (!n) return;
  }
  const int w = n->rect.width();
  const uint8_t* src = frame.Data();
  for (int y = rect.top; y < rect.bottom; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(src + y * frame.Stride());
    uint32_t* out = n->pixels.data() + static_cast<size_t>(y) * w;
    for (int x = rect.left; x < rect.right; ++x) {
      uint32_t p = row[x];
      if (alpha != 255) {
        // A layered window's own opacity scales every premultiplied channel.
        auto s = [alpha](uint32_t v) { return (v * alpha + 127) / 255; };
        p = (s(p >> 24) << 24) | (s((p >> 16) & 0xFF) << 16) | (s((p >> 8) & 0xFF) << 8) |
            s(p & 0xFF);
      }
      if (!n->argb) {
        // No per-pixel alpha on this display: laid over a light background, opaque.
        uint32_t a = p >> 24, inv = 255 - a;
        auto over = [inv](uint32_t v, uint32_t back) { return v + (back * inv + 127) / 255; };
        // The top byte is not shown on such a visual; it keeps the alpha for the outline.
        p = (a << 24) | (over((p >> 16) & 0xFF, 0xF0) << 16) | (over((p >> 8) & 0xFF, 0xF0) << 8) |
            over(p & 0xFF, 0xF0);
      }
      out[x] = p;
    }
  }
  PutPixels(*n, rect);
  if (layered && !n->argb) ApplyAlphaShape(*n);
  XFlush(display_);
}

void X11Backend::PutPixels(Native& n, const RectI& area) {
  const int w = n.rect.width(), ht = n.rect.height();
  if (!n.store || n.pixels.size() != static_cast<size_t>(w) * ht) return;
  RectI r{std::max(0, area.left), std::max(0, area.top), std::min(w, area.right),
          std::min(ht, area.bottom)};
  if (r.right <= r.left || r.bottom <= r.top) return;
  XImage* image = XCreateImage(display_, n.argb ? argb_visual_ : DefaultVisual(display_, screen_),
                               n.argb ? 32 : DefaultDepth(display_, screen_), ZPixmap, 0,
                               reinterpret_cast<char*>(n.pixels.data()), w, ht, 32, w * 4);
  if (!image) return;
  XPutImage(display_, n.store, n.gc, image, r.left, r.top, r.left, r.top, r.right - r.left,
            r.bottom - r.top);
  image->data = nullptr;  // the pixels stay ours
  XDestroyImage(image);
  // The window shows its background there again: what was just put (nothing when unmapped).
  XClearArea(display_, n.xid, r.left, r.top, static_cast<unsigned>(r.right - r.left),
             static_cast<unsigned>(r.bottom - r.top), False);
}

void X11Backend::ResizeStore(Native& n, int width, int height) {
  width = std::max(1, width);
  height = std::max(1, height);
  const int old_w = n.rect.width(), old_h = n.rect.height();
  if (n.store && n.pixels.size() == static_cast<size_t>(width) * height && old_w == width &&
      old_h == height) {
    return;
  }
  // What fits of the old content stays until the next frame comes.
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * height, 0);
  const int keep_w = std::min(width, old_w), keep_h = std::min(height, old_h);
  if (n.pixels.size() == static_cast<size_t>(std::max(0, old_w)) * std::max(0, old_h)) {
    for (int y = 0; y < keep_h; ++y) {
      std::copy_n(n.pixels.begin() + static_cast<ptrdiff_t>(y) * old_w, std::max(0, keep_w),
                  pixels.begin() + static_cast<ptrdiff_t>(y) * width);
    }
  }
  n.pixels = std::move(pixels);
  const int depth = n.argb ? 32 : DefaultDepth(display_, screen_);
  Pixmap store = XCreatePixmap(display_, n.xid, static_cast<unsigned>(width),
                               static_cast<unsigned>(height), static_cast<unsigned>(depth));
  if (!n.gc) {
    XGCValues values{};
    values.graphics_exposures = False;
    values.foreground = 0;
    n.gc = XCreateGC(display_, store, GCGraphicsExposures | GCForeground, &values);
  }
  XFillRectangle(display_, store, n.gc, 0, 0, static_cast<unsigned>(width),
                 static_cast<unsigned>(height));
  if (n.store) {
    if (keep_w > 0 && keep_h > 0) {
      XCopyArea(display_, n.store, store, n.gc, 0, 0, static_cast<unsigned>(keep_w),
                static_cast<unsigned>(keep_h), 0, 0);
    }
    XFreePixmap(display_, n.store);
  }
  n.store = store;
  XSetWindowBackgroundPixmap(display_, n.xid, store);
}

void X11Backend::FreeStore(Native& n) {
  if (n.store) XFreePixmap(display_, n.store);
  if (n.gc) XFreeGC(display_, n.gc);
  n.store = 0;
  n.gc = 0;
}

}  // namespace lw::ws::x11

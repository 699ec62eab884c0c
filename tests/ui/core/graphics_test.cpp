/*
 * Checks the Bitmap and Graphics drawing layer by reading pixels back. The first group covers
 * straight-alpha storage and copies, a Graphics that keeps drawing on whatever pixels its target
 * Bitmap holds, fills, outlines, clips, gradients and image drawing. The second group compares raw
 * stored words against the internal compositing helpers (SourcePixel, Over, OpacityByte, LineBox,
 * OutlineBox, FillBox), bit for bit or within three per channel, so those formulas are the
 * reference the platform drawing must meet. Rectangles passed to fills and DrawImage are position
 * and size, while Clone's rectangle reads as edges.
 */
#include "ui/core/gfx/graphics.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/support/pixel_compare.h"
#include "ui/core/gfx/pixel_blend.h"

namespace lw::gfx {
namespace {

// Compares within 2 per channel, because pixels read back through straight alpha can be off by
// rounding. On failure it prints the position and the pixel read, in hex.
#define EXPECT_PIXEL(bitmap, x, y, color)                                  \
  EXPECT_PRED2([](Argb a, Argb b) { return test::ChannelsNear(a, b, 2); }, \
               (bitmap).GetPixel(x, y), color)                             \
      << "at " << (x) << ", " << (y) << std::hex << " got 0x" << (bitmap).GetPixel(x, y)

TEST(Bitmap, PixelsReadBackWithStraightAlpha) {
  Bitmap b(4, 3);
  EXPECT_EQ(b.Width(), 4);
  EXPECT_EQ(b.GetPixel(0, 0), 0u);  // new bitmaps are transparent
  // Half-alpha red comes back as written, in straight alpha, within the macro's tolerance.
  b.SetPixel(1, 1, 0x80FF0000);
  EXPECT_PIXEL(b, 1, 1, 0x80FF0000);
  // A read outside the bitmap answers 0, not an error.
  EXPECT_EQ(b.GetPixel(9, 9), 0u);
  // {1, 1, 3, 3} yields a width of 2, so Clone's rectangle is edges, and the part's (0, 0) is the
  // source's (1, 1).
  Bitmap part = b.Clone({1, 1, 3, 3});
  EXPECT_EQ(part.Width(), 2);
  EXPECT_PIXEL(part, 0, 0, 0x80FF0000);
  Bitmap copy = b;
  copy.SetPixel(1, 1, 0xFF00FF00);
  EXPECT_PIXEL(b, 1, 1, 0x80FF0000);  // a copy has pixels of its own
  // A zero dimension gives a null bitmap.
  EXPECT_TRUE(Bitmap(0, 5).IsNull());
}

// Graphics follows its target Bitmap object, not the pixels it held at construction. After the
// target is assigned a 20 × 20 bitmap, the fill lands on the new pixels, and the copy mode and the
// 15 × 15 clip set earlier still apply.
TEST(Graphics, DrawingFollowsTheTargetWhenItIsGivenNewPixels) {
  Bitmap target(10, 10);
  Graphics g(target);
  g.SetCompositingMode(CompositingMode::kSourceCopy);
  g.SetClip(RectF{0, 0, 15, 15});
  target = Bitmap(20, 20);  // what a control does when it is resized
  g.FillRectangle(Brush::Solid(0x80FF0000), {0, 0, 20, 20});
  EXPECT_PIXEL(target, 12, 12, 0x80FF0000);  // the new pixels, with the copy mode kept
  EXPECT_EQ(target.GetPixel(17, 17), 0u);    // and the clip
  EXPECT_EQ(g.Width(), 20);
  // Clear on a target without pixels must be survived; once the target holds pixels again, Clear
  // reaches them.
  target = Bitmap();  // no pixels: nothing to draw on
  g.Clear(0xFF00FF00);
  target = Bitmap(4, 4);
  g.Clear(0xFF0000FF);
  EXPECT_PIXEL(target, 3, 3, 0xFF0000FF);
}

// Integer edges stay crisp under anti-aliasing. {2, 3, 4, 5} covers x 2..5 and y 3..7, so (5, 7)
// is white while (6, 7), (5, 8) and (1, 3) stay black.
TEST(Graphics, FillsCoverTheirRectangleExactly) {
  Bitmap b(10, 10);
  Graphics g(b);
  g.SetSmoothingMode(SmoothingMode::kAntiAlias);
  g.Clear(0xFF000000);
  g.FillRectangle(Brush::Solid(0xFFFFFFFF), {2, 3, 4, 5});
  EXPECT_PIXEL(b, 2, 3, 0xFFFFFFFF);
  EXPECT_PIXEL(b, 5, 7, 0xFFFFFFFF);
  EXPECT_PIXEL(b, 6, 7, 0xFF000000);
  EXPECT_PIXEL(b, 5, 8, 0xFF000000);
  EXPECT_PIXEL(b, 1, 3, 0xFF000000);
}

TEST(Graphics, OutlinesRunAlongTheOuterPixels) {
  Bitmap b(8, 6);
  Graphics g(b);
  g.SetSmoothingMode(SmoothingMode::kAntiAlias);
  // A 1-wide pen on {0, 0, 7, 5} paints columns 0 and 7 and rows 0 and 5, the outermost pixels of
  // the 8 × 6 bitmap, and leaves the inside transparent.
  g.DrawRectangle(Pen(0xFF0000FF), {0, 0, 7, 5});
  for (int x = 0; x < 8; ++x) {
    EXPECT_PIXEL(b, x, 0, 0xFF0000FF);
    EXPECT_PIXEL(b, x, 5, 0xFF0000FF);
  }
  for (int y = 1; y < 5; ++y) {
    EXPECT_PIXEL(b, 0, y, 0xFF0000FF);
    EXPECT_PIXEL(b, 7, y, 0xFF0000FF);
    EXPECT_EQ(b.GetPixel(3, y), 0u);
  }
}

TEST(Graphics, ClearHonoursTheClipAndExcludeCutsHoles) {
  Bitmap b(10, 10);
  Graphics g(b);
  g.SetClip(RectF{0, 0, 6, 10});
  // kExclude cuts 2..4 out of the first clip. The reported bounds stay the first clip's rectangle,
  // because a hole does not shrink them.
  g.SetClip(RectF{2, 2, 2, 2}, CombineMode::kExclude);
  g.Clear(0xFF00FF00);
  EXPECT_PIXEL(b, 0, 0, 0xFF00FF00);
  EXPECT_EQ(b.GetPixel(2, 2), 0u);
  EXPECT_EQ(b.GetPixel(7, 0), 0u);
  EXPECT_EQ(g.VisibleClipBounds(), (RectF{0, 0, 6, 10}));
  // ResetClip brings the bounds back to the whole 10 × 10 bitmap.
  g.ResetClip();
  EXPECT_EQ(g.VisibleClipBounds(), (RectF{0, 0, 10, 10}));
}

TEST(Graphics, GradientWrapModes) {
  // A horizontal gradient over the first 10 pixels, used over 20.
  auto row = [](WrapMode wrap) {
    Bitmap b(20, 1);
    Graphics g(b);
    g.FillRectangle(Brush::Gradient({0, 0, 10, 1}, 0xFF000000, 0xFFFFFFFF,
                                    LinearGradientMode::kHorizontal, wrap),
                    {0, 0, 20, 1});
    return b;
  };
  Bitmap flip = row(WrapMode::kTileFlipXY), tile = row(WrapMode::kTile),
         pad = row(WrapMode::kClamp);
  EXPECT_LT(RedOf(flip.GetPixel(1, 0)), 40);
  EXPECT_GT(RedOf(flip.GetPixel(9, 0)), 215);
  // Mirrored past the end: bright again next to the end, dark at the far side.
  EXPECT_GT(RedOf(flip.GetPixel(10, 0)), 215);
  EXPECT_LT(RedOf(flip.GetPixel(19, 0)), 40);
  // Repeated: dark again just past the end.
  EXPECT_LT(RedOf(tile.GetPixel(10, 0)), 40);
  // Clamp carries the end colour on to the far side, so pixel 19 stays near white.
  EXPECT_GT(RedOf(pad.GetPixel(19, 0)), 250);
}

TEST(Graphics, ImagesDrawAtAnOpacity) {
  Bitmap image(4, 4);
  Graphics(image).Clear(0xFFFF0000);
  Bitmap b(8, 8);
  Graphics g(b);
  // Opaque red at an opacity of 128/255 over a transparent pixel yields alpha 0x80.
  g.DrawImage(image, {0, 0, 4, 4}, 128 / 255.0f);
  EXPECT_PIXEL(b, 1, 1, 0x80FF0000);
  g.DrawImage(image, {4, 4, 4, 4});
  EXPECT_PIXEL(b, 5, 5, 0xFFFF0000);
  // Stretched from a source part.
  image.SetPixel(0, 0, 0xFF0000FF);
  Bitmap big(8, 8);
  // The source part {0, 0, 1, 1} is the single blue pixel at (0, 0); stretched over 8 × 8, it
  // makes even (7, 7) blue.
  Graphics(big).DrawImage(image, {0, 0, 8, 8}, {0, 0, 1, 1});
  EXPECT_PIXEL(big, 7, 7, 0xFF0000FF);
}

TEST(Graphics, ASourcePastTheImageTakesOnlyWhatItHas) {
  Bitmap image(4, 4);
  Graphics(image).Clear(0xFF00FF00);
  Bitmap b(8, 8);
  Graphics g(b);
  // The source's rows 2..3 land on destination rows 0..1 and are not stretched over all 6
  // destination rows, so the rows past the image stay untouched.
  g.DrawImage(image, {0, 0, 4, 6}, {0, 2, 4, 6});  // rows 2..7 asked, 2..3 exist
  EXPECT_PIXEL(b, 1, 0, 0xFF00FF00);
  EXPECT_PIXEL(b, 1, 1, 0xFF00FF00);
  for (int y = 2; y < 8; ++y)
    EXPECT_EQ(b.GetPixel(1, y), 0u) << y;
}

TEST(Graphics, SourceCopyReplacesPixels) {
  Bitmap b(4, 4);
  Graphics g(b);
  g.Clear(0xFFFFFFFF);
  g.SetCompositingMode(CompositingMode::kSourceCopy);
  // Copy mode writes the quarter-alpha black as it is instead of darkening the white beneath.
  g.FillRectangle(Brush::Solid(0x40000000), {0, 0, 2, 2});
  EXPECT_PIXEL(b, 0, 0, 0x40000000);
}

TEST(Graphics, PathsFillAndClipWithArcs) {
  Bitmap b(40, 40);
  Graphics g(b);
  g.SetSmoothingMode(SmoothingMode::kAntiAlias);
  Path circle;
  // A full 360-degree arc over the 40 × 40 box makes a circular clip. The corner pixels (1, 1) and
  // (38, 38) lie outside it and stay transparent.
  circle.AddArc(0, 0, 40, 40, 0, 360);
  g.SetClip(circle);
  g.Clear(0xFF000000);
  EXPECT_PIXEL(b, 20, 20, 0xFF000000);
  EXPECT_EQ(b.GetPixel(1, 1), 0u);  // outside the circle
  EXPECT_EQ(b.GetPixel(38, 38), 0u);
}

}  // namespace
}  // namespace lw::gfx

namespace lw::gfx {
namespace {

// The pixels of fills and unscaled images are the same on every platform: Cairo's, which the
// compositing formulas reproduce (on Linux this checks the formulas against Cairo, on Windows
// that GDI+'s graphics compose such pixels by them).
TEST(Graphics, SolidFillsAndUnscaledImagesComposeToTheSameBitsOnEveryPlatform) {
  // Alpha bytes range from 0x01 to 0xFF, and every pair is used as both under and over.
  const Argb colours[] = {0xFE40A040, 0x80123456, 0x01FE7F01, 0xFFFFFFFF, 0x55FFFFFF, 0x7F808080};
  const float opacities[] = {1.0f, 0.5f, 0.25f, 0.7f, 0.03f};
  for (Argb under : colours) {
    for (Argb over : colours) {
      Bitmap b(4, 1);
      Graphics g(b);
      g.Clear(under);
      // Clear must store exactly the internal form of its colour, because that word is the base
      // from which the fill and image expectations are computed.
      const uint32_t base = internal::SourcePixel(under);
      ASSERT_EQ(reinterpret_cast<const uint32_t*>(b.Data())[0], base) << std::hex << under;
      g.FillRectangle(Brush::Solid(over), {1, 0, 3, 1});
      // This is equality on raw words, not the tolerant macro: the fill at pixel 1 must match Over
      // bit for bit.
      const uint32_t filled = internal::Over(internal::SourcePixel(over), base);
      EXPECT_EQ(reinterpret_cast<const uint32_t*>(b.Data())[1], filled)
          << std::hex << over << " over " << under;
      for (float opacity : opacities) {
        Bitmap image(1, 1);
        // The raw word is written directly, so the image holds exactly SourcePixel(over) with no
        // SetPixel conversion in between.
        reinterpret_cast<uint32_t*>(image.MutableData())[0] = internal::SourcePixel(over);
        Bitmap target(2, 1);
        Graphics t(target);
        t.Clear(under);
        t.DrawImage(image, RectF{1, 0, 1, 1}, opacity);
        EXPECT_EQ(reinterpret_cast<const uint32_t*>(target.Data())[1],
                  internal::Over(internal::SourcePixel(over), base, internal::OpacityByte(opacity)))
            << std::hex << over << " over " << under << " at " << opacity;
        // The image covers only x 1, so pixel 0 keeps the cleared base.
        EXPECT_EQ(reinterpret_cast<const uint32_t*>(target.Data())[0], base);
      }
    }
  }
}

// Level and upright lines, outlines and fills with edges inside pixels cover the same pixels on
// every platform, with and without anti-aliasing: the boxes the compositing formulas fill stand
// for Cairo's rasterising within a step or two of alpha.
TEST(Graphics, LevelLinesOutlinesAndPartPixelFillsCoverThePixelsCairoCovers) {
  struct Case {
    float x1, y1, x2, y2, width;
  };
  // Cases include half- and three-quarter-pixel widths, a width of 3, a zero-length line at (4,
  // 4), and an upright line drawn from bottom to top.
  const Case lines[] = {{0, 0, 19, 0, 0.5f}, {0, 9, 19, 9, 1},     {2, 1, 2, 8, 1},
                        {3, 2, 15, 2, 2},    {1, 0, 1, 9, 3},      {0, 5, 19, 5, 0.5f},
                        {4, 4, 4, 4, 1},     {17, 9, 17, 0, 0.75f}};
  for (bool smooth : {false, true}) {
    for (const Case& c : lines) {
      Bitmap drawn(20, 10), expected(20, 10);
      Graphics g(drawn);
      g.SetSmoothingMode(smooth ? SmoothingMode::kAntiAlias : SmoothingMode::kNone);
      g.DrawLine(Pen(0xF5FFFFFF, c.width), c.x1, c.y1, c.x2, c.y2);
      RectF box;
      // LineBox must yield a box for every level or upright case. FillBox then paints that box
      // into the expected bitmap, clipped to the whole 20 × 10.
      ASSERT_TRUE(internal::LineBox(c.x1, c.y1, c.x2, c.y2, c.width, box));
      internal::FillBox(expected, box, internal::SourcePixel(0xF5FFFFFF), smooth, {{0, 0, 20, 10}});
      for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 20; ++x) {
          // A tolerance of 3 per channel allows for the step or two of alpha by which the boxes
          // may differ from rasterising.
          ASSERT_TRUE(test::ChannelsNear(drawn.GetPixel(x, y), expected.GetPixel(x, y), 3))
              << "line " << c.x1 << "," << c.y1 << "-" << c.x2 << "," << c.y2 << " of " << c.width
              << (smooth ? " smooth" : "") << " at " << x << "," << y << std::hex << ": 0x"
              << drawn.GetPixel(x, y) << " against 0x" << expected.GetPixel(x, y);
        }
      }
    }
    // Outlines are drawn on an integer rectangle, a half- and quarter-offset one, and a 1 × 1 one,
    // each at pen widths 1, 2 and 0.5.
    for (const RectF& r : {RectF{1, 1, 17, 7}, RectF{0.5f, 0.25f, 10, 5}, RectF{2, 2, 1, 1}}) {
      for (float width : {1.0f, 2.0f, 0.5f}) {
        Bitmap drawn(20, 10), expected(20, 10), filled(20, 10), fill_expected(20, 10);
        Graphics g(drawn), f(filled);
        g.SetSmoothingMode(smooth ? SmoothingMode::kAntiAlias : SmoothingMode::kNone);
        f.SetSmoothingMode(smooth ? SmoothingMode::kAntiAlias : SmoothingMode::kNone);
        g.DrawRectangle(Pen(0xA0000000, width), r);
        // The 0.3 shift and the 0.6 of extra height put the fill's edges inside pixels. For {1, 1,
        // 17, 7}, the left edge is 1.3, the right 18.3 and the bottom 8.6.
        f.FillRectangle(Brush::Solid(0x80FF0000), {r.left + 0.3f, r.top, r.width, r.height + 0.6f});
        RectF outer, inner;
        // OutlineBox gives the pen's outer box and the inner box it leaves free; FillBox with
        // &inner paints only the ring between the two.
        internal::OutlineBox(r, width, outer, inner);
        internal::FillBox(expected, outer, internal::SourcePixel(0xA0000000), smooth,
                          {{0, 0, 20, 10}}, &inner);
        internal::FillBox(fill_expected, {r.left + 0.3f, r.top, r.width, r.height + 0.6f},
                          internal::SourcePixel(0x80FF0000), smooth, {{0, 0, 20, 10}});
        for (int y = 0; y < 10; ++y) {
          for (int x = 0; x < 20; ++x) {
            ASSERT_TRUE(test::ChannelsNear(drawn.GetPixel(x, y), expected.GetPixel(x, y), 3))
                << "outline " << r.left << "," << r.top << " of " << width
                << (smooth ? " smooth" : "") << " at " << x << "," << y << std::hex << ": 0x"
                << drawn.GetPixel(x, y) << " against 0x" << expected.GetPixel(x, y);
            ASSERT_TRUE(test::ChannelsNear(filled.GetPixel(x, y), fill_expected.GetPixel(x, y), 3))
                << "fill " << r.left << "," << r.top << (smooth ? " smooth" : "") << " at " << x
                << "," << y << std::hex << ": 0x" << filled.GetPixel(x, y) << " against 0x"
                << fill_expected.GetPixel(x, y);
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace lw::gfx

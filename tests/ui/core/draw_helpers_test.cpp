/*
 * Checks the drawing helpers by drawing through a gfx::Graphics onto small bitmaps and reading
 * single pixels back. Expected values are exact ARGB words where drawing is plain, and alpha
 * ranges where antialiasing or fading blurs them. Pixels the helpers must not touch are checked to
 * stay 0, which is what a fresh bitmap from Blank holds. One test brings up the headless window
 * system for a real window and shuts it down before it ends. The last test checks which
 * string-format handles UiStringFormat frees, so it deletes the ones it was told not to own.
 */
#include "ui/core/draw_helpers.h"

#include <gtest/gtest.h>

#include "ui/core/ui_string_format.h"
#include "ui/core/window/headless_backend.h"

namespace lw {
namespace {

using gfx::AlphaOf;
using gfx::Bitmap;
using gfx::Graphics;

Bitmap Blank(int w, int h) {
  return Bitmap(w, h);
}

// Argb takes a 0xBBGGRR colour and an alpha, so 0x0000FF becomes red 0xFF0000 in ARGB. Alpha 255,
// also the default, is stored as 0xFE, while other alphas pass through: 50 gives 0x32.
TEST(DrawHelpers, ArgbSwapsRedAndBlueAndNeverGivesFullAlpha) {
  EXPECT_EQ(Argb(0x0000FF, 255), 0xFEFF0000u);
  EXPECT_EQ(Argb(0x0000FF), 0xFEFF0000u);
  EXPECT_EQ(Argb(0x0000FF, 128), 0x80FF0000u);
  EXPECT_EQ(Argb(0xFFFFFF, 0), 0x00FFFFFFu);
  EXPECT_EQ(Argb(0xFF8800, 50), 0x320088FFu);
}

// PointInRect is half-open: the left 10 and top 20 are inside, but the right edge 10+30 = 40 and
// the bottom edge 20+40 = 60 are not.
TEST(DrawHelpers, RectangleEdges) {
  RectF r = MakeRect(10, 20, 30, 40);
  EXPECT_TRUE(PointInRect(r, 10, 20));
  EXPECT_TRUE(PointInRect(r, 39.9f, 59.9f));
  EXPECT_FALSE(PointInRect(r, 40, 30));
  EXPECT_FALSE(PointInRect(r, 20, 60));
  EXPECT_FALSE(PointInRect(r, 9.99f, 30));
  EXPECT_TRUE(RectsOverlap(r, MakeRect(39, 59, 5, 5)));
  EXPECT_FALSE(RectsOverlap(r, MakeRect(40, 20, 5, 5)));  // touching is no overlap
  EXPECT_FALSE(RectsOverlap(r, MakeRect(10, 60, 5, 5)));
  // ToSystemRect turns x, y, width and height into left, top, right and bottom, cutting each down:
  // 1.7+3.9 = 5.6 gives right 5, and 2.2+4.5 = 6.7 gives bottom 6. FromSystemRect goes back with
  // width 5-1 = 4.
  EXPECT_EQ(ToSystemRect({1.7f, 2.2f, 3.9f, 4.5f}), (RectI{1, 2, 5, 6}));
  EXPECT_EQ(FromSystemRect({1, 2, 5, 6}), (RectF{1, 2, 4, 4}));
  // AdjustRect adds its four values to x, y, width and height in that order: 10+1, 20+2, 30+3,
  // 40+4.
  AdjustRect(1, 2, 3, 4, r);
  EXPECT_EQ(r, (RectF{11, 22, 33, 44}));
}

// Style 0 draws nothing, 1 to 4 are the built-in frames, and any other value is drawn as an ARGB
// colour.
TEST(DrawHelpers, FrameStyles) {
  const RectF box{0, 0, 20, 10};
  auto draw = [&](uint32_t style) {
    Bitmap b = Blank(20, 10);
    Graphics g(b);
    g.SetSmoothingMode(gfx::SmoothingMode::kAntiAlias);
    DrawFrame(g, box, style);
    return b;
  };
  Bitmap none = draw(0);
  for (int x = 0; x < 20; ++x)
    EXPECT_EQ(none.GetPixel(x, 0), 0u);

  // The sunken frame's dark edges are black at about alpha 160 and its light edges white. The
  // inside at (10,5) stays empty, so only the outline is drawn.
  Bitmap sunken = draw(1);  // dark top and left, light bottom and right
  EXPECT_NEAR(AlphaOf(sunken.GetPixel(10, 0)), 160, 4);
  EXPECT_EQ(sunken.GetPixel(10, 0) & 0xFFFFFF, 0u);
  EXPECT_EQ(sunken.GetPixel(0, 5) & 0xFFFFFF, 0u);
  EXPECT_GT(AlphaOf(sunken.GetPixel(10, 9)), 60);
  EXPECT_EQ(sunken.GetPixel(10, 9) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(sunken.GetPixel(10, 5), 0u);

  Bitmap raised = draw(2);  // light top and left, dark bottom and right
  EXPECT_EQ(raised.GetPixel(10, 0) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_NEAR(AlphaOf(raised.GetPixel(10, 9)), 168, 4);
  EXPECT_EQ(raised.GetPixel(19, 5) & 0xFFFFFF, 0u);

  Bitmap flat = draw(3);
  EXPECT_EQ(flat.GetPixel(10, 0), 0xFF646464u);
  EXPECT_EQ(flat.GetPixel(19, 5), 0xFF646464u);
  EXPECT_EQ(flat.GetPixel(10, 5), 0u);

  // Counts top-edge pixels with alpha over 60. Between 6 and 19 of 20 shows a dash pattern,
  // neither a solid line nor none.
  Bitmap focus = draw(4);  // dashed: some pixels of the top edge are gaps
  int inked = 0;
  for (int x = 0; x < 20; ++x)
    inked += AlphaOf(focus.GetPixel(x, 0)) > 60;
  EXPECT_GT(inked, 5);
  EXPECT_LT(inked, 20);

  Bitmap coloured = draw(0x80FF0000);  // any other value is the frame's colour
  EXPECT_EQ(coloured.GetPixel(10, 0), 0x80FF0000u);
  EXPECT_EQ(coloured.GetPixel(0, 5), 0x80FF0000u);
}

// The first column from the left whose alpha exceeds 8.
int FirstInk(const Bitmap& b, int y) {
  // Returns -1 when no column is inked, which makes the EXPECT_NEAR below fail.
  for (int x = 0; x < b.Width(); ++x) {
    if (AlphaOf(b.GetPixel(x, y)) > 8) return x;
  }
  return -1;
}

TEST(DrawHelpers, EdgeFadeBandDepth) {
  // The fourth Edges flag fades the right edge. A 150-wide rect gets a 75-pixel band (half its
  // width) and a 420-wide one gets 100, which fits half the width capped at 100.
  for (auto [width, depth] : {std::pair{150, 75}, std::pair{420, 100}}) {
    Bitmap b = Blank(width, 20);
    Graphics g(b);
    EdgeFade(g, RectF{0, 0, float(width), 20}, 0x000000, 100, Edges{false, false, false, true}, 0);
    int start = FirstInk(b, 10);
    EXPECT_NEAR(start, width - depth, 10) << width;
    // Opaque at the edge, nothing before the band.
    EXPECT_GT(AlphaOf(b.GetPixel(width - 2, 10)), 240);
    EXPECT_EQ(b.GetPixel(width - depth - 5, 10), 0u);
  }
  // The bottom band: transparent at its top, opaque at the bottom.
  Bitmap b = Blank(60, 300);
  Graphics g(b);
  // The third Edges flag fades the bottom. On a 300-high rect, row 150 is untouched, row 210 is
  // faint and row 298 is nearly opaque, so the band lies within the lower half.
  EdgeFade(g, RectF{0, 0, 60, 300}, 0xFFFFFF, 100, Edges{false, false, true, false}, 0);
  EXPECT_EQ(b.GetPixel(30, 150), 0u);
  EXPECT_LT(AlphaOf(b.GetPixel(30, 210)), 40);
  EXPECT_GT(AlphaOf(b.GetPixel(30, 298)), 240);
}

// Widths become pixels at 96 per inch: 3 points × 96/72 = 4, 0.25 inch × 96 = 24, 25 document
// units at 1/300 inch give 8, and 2.54 mm (0.1 inch) gives 9.6. Pixel, world and display widths
// are unchanged.
TEST(DrawHelpers, PensTakeTheirWidthInTheirUnit) {
  struct Case {
    gfx::Unit unit;
    float width;
    float pixels;
  };
  const Case cases[] = {
      {gfx::Unit::kPixel, 3, 3},
      {gfx::Unit::kWorld, 3, 3},
      {gfx::Unit::kDisplay, 3, 3},
      {gfx::Unit::kPoint, 3, 4},
      {gfx::Unit::kInch, 0.25f, 24},
      {gfx::Unit::kDocument, 25, 8},
      {gfx::Unit::kMillimeter, 2.54f, 9.6f},
  };
  for (const Case& c : cases) {
    gfx::Pen pen = MakePen(0x80102030, c.width, c.unit);
    EXPECT_NEAR(pen.width, c.pixels, 1e-4) << static_cast<int>(c.unit);
    EXPECT_EQ(pen.color, 0x80102030u);
  }
  // With no width given, a pen is one pixel wide.
  EXPECT_EQ(MakePen(0xFF000000).width, 1.0f);
}

TEST(DrawHelpers, AWindowsRoundRegionIsOnePixelLargerWhileZoomed) {
  ASSERT_NE(ws::UseHeadlessWindowSystem(), nullptr);
  ws::WindowClassInfo cls;
  cls.name = "Shaped";
  ws::RegisterClass(cls);
  ws::CreateParams p;
  p.class_name = "Shaped";
  p.rect = {0, 0, 100, 80};
  ws::Hwnd h = ws::CreateWindow(p);
  // The whole client area is invalidated as well, as the BeginPaint check shows.
  SetWindowRoundRegion(h, 100, 80, 6, 5, true);
  auto region = ws::GetWindowRegion(h);
  ASSERT_TRUE(region);
  EXPECT_EQ(region->Bounds(), (RectF{6, 6, 89, 69}));
  EXPECT_EQ(ws::BeginPaint(h), (RectI{0, 0, 100, 80}));  // painted again
  ws::ShowWindow(h, ws::SW_MAXIMIZE);
  SetWindowRoundRegion(h, 100, 80, 6, 5, true);
  // While maximized, the region grows by one pixel on every side: origin 6,6 with size 89×69
  // becomes 5,5 with 91×71.
  EXPECT_EQ(ws::GetWindowRegion(h)->Bounds(), (RectF{5, 5, 91, 71}));
  ws::ShutdownWindowSystem();
}

TEST(DrawHelpers, RoundRectRegion) {
  // Unrounded, the region is a single scan rectangle. Rounded, its corner points (6,6) and (34,24)
  // are cut away while the edge midpoints stay, and more than two scans trace the curve.
  gfx::Region square = RoundRectRegion(40, 30, 6, 8, false);
  EXPECT_EQ(square.Scans(), (std::vector<RectF>{{6, 6, 29, 19}}));
  gfx::Region round = RoundRectRegion(40, 30, 6, 8, true);
  EXPECT_EQ(round.Bounds(), (RectF{6, 6, 29, 19}));
  EXPECT_FALSE(round.Contains(6, 6));
  EXPECT_FALSE(round.Contains(34, 24));
  EXPECT_TRUE(round.Contains(20, 6));
  EXPECT_TRUE(round.Contains(6, 15));
  EXPECT_GT(round.Scans().size(), 2u);
  EXPECT_EQ(ToGdipRegion(round).Scans(), round.Scans());
}

// The radius-8 path leaves the corners (0,0) and (18,18) clear but fills the middle of each edge.
// Column 19 stays empty because the path's right side is at 0+20-1.
TEST(DrawHelpers, RoundedPathCorners) {
  Bitmap b = Blank(20, 20);
  Graphics g(b);
  g.SetSmoothingMode(gfx::SmoothingMode::kAntiAlias);
  g.FillPath(gfx::Brush::Solid(0xFF000000), RoundedPath({0, 0, 20, 20}, 8));
  EXPECT_EQ(b.GetPixel(0, 0), 0u);
  EXPECT_EQ(b.GetPixel(18, 18), 0u);
  EXPECT_EQ(b.GetPixel(10, 10), 0xFF000000u);
  EXPECT_EQ(b.GetPixel(10, 0), 0xFF000000u);
  EXPECT_EQ(b.GetPixel(0, 10), 0xFF000000u);
  EXPECT_EQ(b.GetPixel(19, 10), 0u);  // the path ends at left + width - 1
  EXPECT_EQ(b.GetPixel(18, 10), 0xFF000000u);
}

TEST(DrawHelpers, GradientBandFillsOnePixelLess) {
  Bitmap b = Blank(10, 10);
  Graphics g(b);
  // Direction 1 runs dark at the top to light at the bottom, but leaves the last row (9) and the
  // last column (9) unfilled.
  GradientBand(g, {0, 0, 10, 10}, 0xFF000000, 0xFFFFFFFF, 1);
  EXPECT_LT(gfx::RedOf(b.GetPixel(4, 0)), 30);
  EXPECT_GT(gfx::RedOf(b.GetPixel(4, 8)), 200);
  EXPECT_EQ(b.GetPixel(4, 9), 0u);
  EXPECT_EQ(b.GetPixel(9, 4), 0u);
}

TEST(DrawHelpers, GradientBandTakesEachDirectionAGradientModeNames) {
  // Dark at the start corner or edge, light at the end: where the darkest of three probes is.
  struct Case {
    int direction;
    int dark_x, dark_y, light_x, light_y;
  };
  const Case cases[] = {
      {0, 0, 15, 28, 15},  // horizontal
      {1, 15, 0, 15, 28},  // vertical
      {2, 0, 0, 28, 28},   // forward diagonal: top-left to bottom-right
      {3, 28, 0, 0, 28},   // backward diagonal: top-right to bottom-left
      {9, 15, 0, 15, 28},  // anything else: vertical
  };
  for (const Case& c : cases) {
    Bitmap b = Blank(30, 30);
    Graphics g(b);
    GradientBand(g, {0, 0, 30, 30}, 0xFF000000, 0xFFFFFFFF, c.direction);
    EXPECT_LT(gfx::RedOf(b.GetPixel(c.dark_x, c.dark_y)), 40) << c.direction;
    EXPECT_GT(gfx::RedOf(b.GetPixel(c.light_x, c.light_y)), 215) << c.direction;
  }
}

TEST(DrawHelpers, ShadowFadesOutwards) {
  Bitmap b = Blank(40, 40);
  Graphics g(b);
  g.SetSmoothingMode(gfx::SmoothingMode::kAntiAlias);
  DrawShadow(g, {10, 10, 20, 20}, false, 0x000000);
  // Alpha fades one step per pixel outwards from the rect's top row at y=10: about 45, 25, 10,
  // then 5. The rect's inside at (20,20) stays empty.
  int a0 = AlphaOf(b.GetPixel(20, 10)), a1 = AlphaOf(b.GetPixel(20, 9)),
      a2 = AlphaOf(b.GetPixel(20, 8)), a3 = AlphaOf(b.GetPixel(20, 7));
  EXPECT_NEAR(a0, 45, 3);
  EXPECT_NEAR(a1, 25, 3);
  EXPECT_NEAR(a2, 10, 3);
  EXPECT_NEAR(a3, 5, 3);
  EXPECT_EQ(b.GetPixel(20, 20), 0u);
}

TEST(DrawHelpers, AverageColorOfAUniformImage) {
  Bitmap b = Blank(7, 5);
  Graphics(b).Clear(0xFF3366CC);
  // The average comes back as 0xBBGGRR, so ARGB 0xFF3366CC gives 0xCC6633.
  EXPECT_EQ(AverageColor(b), 0xCC6633u);
  // Transparent pixels count as black.
  Bitmap half = Blank(2, 1);
  half.SetPixel(0, 0, 0xFFC80000);
  // One red pixel (0xC8) and one transparent pixel average to red 0xC8/2 = 0x64.
  EXPECT_EQ(AverageColor(half), 0x000064u);
}

TEST(DrawHelpers, NineGridKeepsCornersUnscaled) {
  Bitmap image = Blank(9, 9);
  {
    Graphics g(image);
    g.Clear(0xFF808080);
    g.FillRectangle(gfx::Brush::Solid(0xFFFF0000), {0, 0, 3, 3});
    g.FillRectangle(gfx::Brush::Solid(0xFF0000FF), {6, 6, 3, 3});
  }
  image.SetPixel(0, 0, 0xFF00FF00);
  Bitmap b = Blank(30, 20);
  Graphics g(b);
  // With 3-pixel margins, each 3×3 corner is copied pixel for pixel. The green marker at (0,0)
  // survives and the blue corner lands on 27..29 × 17..19, while the grey middle stretches.
  DrawNineGrid(g, image, {0, 0, 30, 20}, {3, 3, 3, 3});
  EXPECT_EQ(b.GetPixel(0, 0), 0xFF00FF00u);
  EXPECT_EQ(b.GetPixel(2, 2), 0xFFFF0000u);
  EXPECT_EQ(b.GetPixel(3, 3), 0xFF808080u);
  EXPECT_EQ(b.GetPixel(27, 17), 0xFF0000FFu);
  EXPECT_EQ(b.GetPixel(29, 19), 0xFF0000FFu);
  EXPECT_EQ(b.GetPixel(26, 16), 0xFF808080u);
  // An empty grid draws the image plainly at the top-left.
  Bitmap plain = Blank(30, 20);
  Graphics p(plain);
  // The 9×9 image is drawn unscaled at 0,0, so (8,8) is its blue corner and (9,9) lies outside it.
  DrawNineGrid(p, image, {0, 0, 30, 20}, {});
  EXPECT_EQ(plain.GetPixel(8, 8), 0xFF0000FFu);
  EXPECT_EQ(plain.GetPixel(9, 9), 0u);
}

TEST(DrawHelpers, ImagesAtOpacityAndCentred) {
  Bitmap image = Blank(4, 4);
  Graphics(image).Clear(0xFF00FF00);
  Bitmap b = Blank(10, 10);
  Graphics g(b);
  DrawImageAlpha(g, image, {0, 0, 4, 4}, 128);
  EXPECT_NEAR(AlphaOf(b.GetPixel(1, 1)), 128, 2);
  Bitmap c = Blank(10, 10);
  Graphics gc(c);
  // Centring the 4×4 image in 10×10 puts it at (10-4)/2 = 3, so it covers columns and rows 3 to 6.
  DrawImageAt(gc, image, {0, 0, 10, 10}, true);
  EXPECT_EQ(c.GetPixel(2, 2), 0u);
  EXPECT_EQ(c.GetPixel(3, 3), 0xFF00FF00u);
  EXPECT_EQ(c.GetPixel(6, 6), 0xFF00FF00u);
  EXPECT_EQ(c.GetPixel(7, 7), 0u);
}

TEST(UiStringFormat, OwnsItsHandleUnlessToldNot) {
  gfx::StringFormat* kept = nullptr;
  gfx::StringFormat* outliving = nullptr;
  {
    // A new wrapper has no handle until CreateFormat. Align and Trimming return the value they
    // set, and that value lands on the handle itself.
    UiStringFormat f;
    EXPECT_EQ(f.FormatHandle(), nullptr);
    ASSERT_TRUE(f.CreateFormat(gfx::kNoWrap));
    kept = f.FormatHandle();
    EXPECT_EQ(f.FormatFlags(), gfx::kNoWrap);
    EXPECT_EQ(f.Align(gfx::StringAlignment::kCenter), gfx::StringAlignment::kCenter);
    EXPECT_EQ(kept->alignment, gfx::StringAlignment::kCenter);
    EXPECT_EQ(f.Trimming(gfx::StringTrimming::kEllipsisCharacter),
              gfx::StringTrimming::kEllipsisCharacter);
    EXPECT_EQ(f.HotkeyPrefix(), gfx::HotkeyPrefix::kNone);
    // Without owning, the previous handle stays alive and the new one outlives the wrapper.
    ASSERT_TRUE(f.CreateFormat(gfx::kLineLimit, 0, false));
    outliving = f.FormatHandle();
    EXPECT_NE(outliving, kept);
  }
  EXPECT_EQ(kept->flags, gfx::kNoWrap);
  EXPECT_EQ(outliving->flags, gfx::kLineLimit);
  delete kept;
  delete outliving;
}

}  // namespace
}  // namespace lw

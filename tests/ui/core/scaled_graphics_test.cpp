// Drawing on a bitmap at a display scale: what lands on which device pixel.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "ui/core/gfx/graphics.h"

namespace lw::gfx {
namespace {

constexpr double kScales[] = {1.25, 1.5, 1.75, 2};

std::string Name(const DeviceGrid& grid) {
  return "scale " + std::to_string(grid.scale) + " origin " + std::to_string(grid.origin.x) + "," +
         std::to_string(grid.origin.y);
}

// The grids of images placed at a few logical positions on a host at each scale.
std::vector<DeviceGrid> Grids() {
  std::vector<DeviceGrid> grids;
  for (double scale : kScales) {
    for (float at : {0.0f, 1.0f, 3.0f, 7.0f})
      grids.push_back(DeviceGrid::OfScale(scale).At(at, at + 1));
  }
  return grids;
}

// The sum of the differences of the alpha channels, against the ink of `a`.
double InkDifference(const Bitmap& a, const Bitmap& b) {
  double diff = 0, ink = 0;
  for (int y = 0; y < a.Height(); ++y) {
    for (int x = 0; x < a.Width(); ++x) {
      const int pa = AlphaOf(a.GetPixel(x, y)), pb = AlphaOf(b.GetPixel(x, y));
      diff += std::abs(pa - pb);
      ink += pa;
    }
  }
  return ink > 0 ? diff / ink : 1e9;
}

TEST(ScaledGraphics, ABitmapForADrawingHasTheDevicePixelsItsEdgesRoundTo) {
  for (const DeviceGrid& grid : Grids()) {
    SCOPED_TRACE(Name(grid));
    const Bitmap b = Bitmap::ForDrawing(13, 7, grid);
    EXPECT_EQ(b.Width(), grid.EdgeX(13) - grid.EdgeX(0));
    EXPECT_EQ(b.Height(), grid.EdgeY(7) - grid.EdgeY(0));
    EXPECT_EQ(grid.EdgeX(0), 0);  // logical 0 falls inside the first device pixel
    EXPECT_NEAR(b.Width(), 13 * grid.scale, 1.0);
    EXPECT_EQ(b.LogicalWidth(), 13.0f);
    const Bitmap copy = b;
    EXPECT_EQ(copy.Grid(), grid);
    EXPECT_EQ(copy.LogicalHeight(), 7.0f);
  }
  // Without a scale it is a plain bitmap.
  const Bitmap plain = Bitmap::ForDrawing(13, 7, DeviceGrid());
  EXPECT_EQ(plain.Width(), 13);
  EXPECT_TRUE(plain.Grid().IsIdentity());
  // A host's pixel edge at 1.25: 0, 1, 3, 4, 5, 6 (2.5 rounds up to 3).
  const DeviceGrid host = DeviceGrid::OfScale(1.25);
  EXPECT_EQ(host.EdgeX(1), 1);
  EXPECT_EQ(host.EdgeX(2), 3);
  EXPECT_EQ(host.EdgeX(3), 4);
}

TEST(ScaledGraphics, NeighbouringFillsMeetWithoutAGapOrAnOverlap) {
  for (const DeviceGrid& grid : Grids()) {
    SCOPED_TRACE(Name(grid));
    Bitmap b = Bitmap::ForDrawing(30, 4, grid);
    Graphics g(b);
    // Three fills side by side, each half transparent: an overlap would darken a pixel, a gap
    // leave one empty.
    g.FillRectangle(Brush::Solid(0x80FF0000), {0, 0, 7, 4});
    g.FillRectangle(Brush::Solid(0x80FF0000), {7, 0, 11, 4});
    g.FillRectangle(Brush::Solid(0x80FF0000), {18, 0, 12, 4});
    for (int x = 0; x < b.Width(); ++x) {
      for (int y = 0; y < b.Height(); ++y)
        ASSERT_EQ(AlphaOf(b.GetPixel(x, y)), 0x80) << x << "," << y;
    }
    // A fill's edge is where its logical edge rounds to.
    Bitmap one = Bitmap::ForDrawing(30, 4, grid);
    Graphics(one).FillRectangle(Brush::Solid(0xFF0000FF), {7, 1, 11, 2});
    const int left = grid.EdgeX(7), right = grid.EdgeX(18);
    const int top = grid.EdgeY(1), bottom = grid.EdgeY(3);
    EXPECT_EQ(one.GetPixel(left, top), 0xFF0000FFu);
    EXPECT_EQ(one.GetPixel(right - 1, bottom - 1), 0xFF0000FFu);
    EXPECT_EQ(one.GetPixel(left - 1, top), 0u);
    EXPECT_EQ(one.GetPixel(right, top), 0u);
    EXPECT_EQ(one.GetPixel(left, top - 1), 0u);
    EXPECT_EQ(one.GetPixel(left, bottom), 0u);
  }
}

TEST(ScaledGraphics, AOnePixelLineCoversWholeDevicePixels) {
  for (const DeviceGrid& grid : Grids()) {
    SCOPED_TRACE(Name(grid));
    for (const SmoothingMode mode : {SmoothingMode::kNone, SmoothingMode::kAntiAlias}) {
      Bitmap b = Bitmap::ForDrawing(20, 20, grid);
      Graphics g(b);
      g.SetSmoothingMode(mode);
      g.DrawLine(Pen(0xFF000000), 2, 5, 17, 5);  // the logical row 5, from x 2 to 17
      g.DrawLine(Pen(0xFF000000), 9, 8, 9, 15);  // the logical column 9
      g.DrawRectangle(Pen(0xFF000000), {1, 16, 6, 2});
      for (int y = 0; y < b.Height(); ++y) {
        for (int x = 0; x < b.Width(); ++x) {
          const int a = AlphaOf(b.GetPixel(x, y));
          ASSERT_TRUE(a == 0 || a == 255) << x << "," << y << ": " << a;
        }
      }
      // The level line's rows: the device pixels of the logical row 5; the upright one's columns.
      for (int y = 0; y < b.Height(); ++y) {
        const bool in = y >= grid.EdgeY(5) && y < grid.EdgeY(6);
        EXPECT_EQ(AlphaOf(b.GetPixel(grid.EdgeX(10), y)), in ? 255 : 0) << y;
      }
      for (int x = 0; x < b.Width(); ++x) {
        const bool in = x >= grid.EdgeX(9) && x < grid.EdgeX(10);
        EXPECT_EQ(AlphaOf(b.GetPixel(x, grid.EdgeY(12))), in ? 255 : 0) << x;
      }
      // The outline's pixels: its logical rows 16 and 18, columns 1 and 7; inside it nothing.
      EXPECT_EQ(AlphaOf(b.GetPixel(grid.EdgeX(4), grid.EdgeY(16))), 255);
      EXPECT_EQ(AlphaOf(b.GetPixel(grid.EdgeX(4), grid.EdgeY(17))), 0);
      EXPECT_EQ(AlphaOf(b.GetPixel(grid.EdgeX(4), grid.EdgeY(19) - 1)), 255);
      EXPECT_EQ(AlphaOf(b.GetPixel(grid.EdgeX(8) - 1, grid.EdgeY(17))), 255);
      EXPECT_EQ(AlphaOf(b.GetPixel(grid.EdgeX(8), grid.EdgeY(17))), 0);
    }
  }
}

TEST(ScaledGraphics, AClipAndAFillOfTheSameRectangleAgree) {
  for (const DeviceGrid& grid : Grids()) {
    SCOPED_TRACE(Name(grid));
    Bitmap clipped = Bitmap::ForDrawing(20, 20, grid);
    Graphics g(clipped);
    g.SetClip(RectF{3, 4, 9, 5});
    g.Clear(0xFF00FF00);
    g.ResetClip();
    Bitmap filled = Bitmap::ForDrawing(20, 20, grid);
    Graphics(filled).FillRectangle(Brush::Solid(0xFF00FF00), {3, 4, 9, 5});
    EXPECT_EQ(InkDifference(clipped, filled), 0.0);
    EXPECT_EQ(g.Width(), 20);
    EXPECT_FLOAT_EQ(g.VisibleClipBounds().width, 20);
  }
}

TEST(ScaledGraphics, AnImageOnTheSameGridIsCopiedPixelForPixel) {
  // A control's image on its host's grid, composed where it was laid out: its pixels land on
  // the host's unchanged; a plain picture is stretched to its logical size.
  for (double scale : kScales) {
    const DeviceGrid host = DeviceGrid::OfScale(scale);
    for (float at : {1.0f, 3.0f, 6.0f}) {
      SCOPED_TRACE(std::to_string(scale) + " at " + std::to_string(at));
      Bitmap image = Bitmap::ForDrawing(9, 5, host.At(at, at));
      for (int y = 0; y < image.Height(); ++y) {
        for (int x = 0; x < image.Width(); ++x)
          image.SetPixel(x, y, 0xFF000000u | (x * 16 + y));
      }
      Bitmap frame = Bitmap::ForDrawing(20, 20, host);
      Graphics g(frame);
      g.DrawImage(image, at, at);
      const int left = host.EdgeX(at), top = host.EdgeY(at);
      for (int y = 0; y < image.Height(); ++y) {
        for (int x = 0; x < image.Width(); ++x)
          ASSERT_EQ(frame.GetPixel(left + x, top + y), image.GetPixel(x, y)) << x << "," << y;
      }
      EXPECT_EQ(frame.GetPixel(left + image.Width(), top), 0u);
      EXPECT_EQ(frame.GetPixel(left - 1, top), 0u);
      Bitmap picture(4, 4);
      Graphics(picture).Clear(0xFFFF0000);
      Bitmap shown = Bitmap::ForDrawing(20, 20, host);
      Graphics(shown).DrawImage(picture, 2, 2);
      EXPECT_EQ(shown.GetPixel(host.EdgeX(6) - 1, host.EdgeY(6) - 1), 0xFFFF0000u);
      EXPECT_EQ(shown.GetPixel(host.EdgeX(6), host.EdgeY(6)), 0u);
    }
  }
}

TEST(ScaledGraphics, TextIsDrawnAtTheScaledSizeNotStretched) {
  auto family = FontFamily::FromName(u"宋体");
  ASSERT_TRUE(family.has_value());
  const Font font(*family, 12, kRegular);
  const std::u16string text = u"长尾关键词 Keyword 采集";
  StringFormat format;
  for (double scale : {1.25, 1.5, 2.0}) {
    SCOPED_TRACE(scale);
    const DeviceGrid grid = DeviceGrid::OfScale(scale);
    const auto draw = [&](Bitmap& b, const Font& f, const RectF& at) {
      Graphics g(b);
      g.SetTextRenderingHint(TextRenderingHint::kAntiAliasGridFit);
      g.DrawString(text, f, at, format, Brush::Solid(0xFF000000));
    };
    Bitmap scaled = Bitmap::ForDrawing(200, 20, grid);
    draw(scaled, font, {5, 3, 0, 0});
    // The same text drawn directly at 12 × scale pixels from the same device origin.
    const Font big(*family, static_cast<float>(12 * scale), kRegular);
    Bitmap direct(scaled.Width(), scaled.Height());
    draw(direct, big, {float(grid.EdgeX(5)), float(grid.EdgeY(3)), 0, 0});
    // The text drawn at 1 and stretched, as a frame stretcher shows it.
    Bitmap plain(200, 20);
    draw(plain, font, {5, 3, 0, 0});
    const double crisp = InkDifference(direct, scaled);
    EXPECT_LT(crisp, 0.05);
    for (const InterpolationMode mode :
         {InterpolationMode::kBilinear, InterpolationMode::kNearestNeighbor}) {
      Bitmap stretched(scaled.Width(), scaled.Height());
      Graphics g(stretched);
      g.SetInterpolationMode(mode);
      g.DrawImage(plain, {0, 0, float(200 * scale), float(20 * scale)});
      EXPECT_GT(InkDifference(direct, stretched), 0.2) << static_cast<int>(mode);
    }
    // Laid out in logical pixels: about as wide as at 1.
    Graphics measure(scaled);
    const float wide = measure.MeasureString(text, font, {}, format).width;
    Bitmap one(10, 10);
    const float at_one = Graphics(one).MeasureString(text, font, {}, format).width;
    EXPECT_NEAR(wide, at_one, at_one * 0.08);
  }
}

}  // namespace
}  // namespace lw::gfx

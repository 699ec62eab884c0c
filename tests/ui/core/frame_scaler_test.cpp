// Frames put on a display of another scale, and on one that shows alpha only as in or out.
#include "ui/core/window/frame_scaler.h"

#include <gtest/gtest.h>

#include <vector>

namespace lw::ws {
namespace {

constexpr uint32_t kRed = 0xFFFF0000u;       // opaque red, premultiplied
constexpr uint32_t kClear = 0x00000000u;     // fully transparent
constexpr uint32_t kHalfBlue = 0x80000080u;  // half-covered blue, premultiplied

const uint8_t* Bytes(const std::vector<uint32_t>& pixels) {
  return reinterpret_cast<const uint8_t*>(pixels.data());
}

TEST(FrameScalerTest, SameSizeCopiesOnlyTheAreaAsked) {
  const std::vector<uint32_t> source = {1, 2, 3, 4, 5, 6};  // 3 × 2
  std::vector<uint32_t> target(6, 0xDEADBEEFu);
  ScaleFrame(Bytes(source), 3, 2, 12, target.data(), 3, 2, {1, 0, 3, 2});
  EXPECT_EQ(target, (std::vector<uint32_t>{0xDEADBEEFu, 2, 3, 0xDEADBEEFu, 5, 6}));
}

TEST(FrameScalerTest, TwiceTheSizeBlendsNeighboursAndKeepsEdges) {
  // Red | clear, one row, to 4 × 2: the outer target pixels keep their source pixel, the inner
  // ones are three quarters of the nearer one (premultiplied, so alpha and colour together).
  const std::vector<uint32_t> source = {kRed, kClear};
  std::vector<uint32_t> target(8, 0);
  ScaleFrame(Bytes(source), 2, 1, 8, target.data(), 4, 2, {0, 0, 4, 2});
  const uint32_t three_quarters = 0xBFBF0000u, one_quarter = 0x40400000u;
  for (int y = 0; y < 2; ++y) {
    SCOPED_TRACE(y);
    EXPECT_EQ(target[y * 4 + 0], kRed);
    EXPECT_EQ(target[y * 4 + 1], three_quarters);
    EXPECT_EQ(target[y * 4 + 2], one_quarter);
    EXPECT_EQ(target[y * 4 + 3], kClear);
  }
}

TEST(FrameScalerTest, PlainColourStaysPlainAtEveryScale) {
  struct Case {
    int width, height;
  };
  for (Case c : {Case{15, 15}, Case{20, 20}, Case{7, 13}}) {  // 150 %, 200 %, uneven
    SCOPED_TRACE(c.width);
    const std::vector<uint32_t> source(100, kHalfBlue);  // 10 × 10
    std::vector<uint32_t> target(static_cast<size_t>(c.width) * c.height, 0);
    ScaleFrame(Bytes(source), 10, 10, 40, target.data(), c.width, c.height,
               {0, 0, c.width, c.height});
    for (uint32_t p : target)
      ASSERT_EQ(p, kHalfBlue);
  }
}

TEST(FrameScalerTest, ScaledAreaReachesEveryTargetPixelTheChangeTouches) {
  // One source pixel (5, 5) of 10 × 10 changes; at 2× every target pixel whose value depends
  // on it, (9..12, 9..12), must lie in the area.
  const RectI area = ScaledArea({5, 5, 6, 6}, 10, 10, 20, 20);
  EXPECT_LE(area.left, 9);
  EXPECT_LE(area.top, 9);
  EXPECT_GE(area.right, 13);
  EXPECT_GE(area.bottom, 13);
  // ... and stays near it, and within the target.
  EXPECT_GE(area.left, 7);
  EXPECT_LE(area.right, 15);
  EXPECT_EQ(ScaledArea({0, 0, 10, 10}, 10, 10, 15, 15), (RectI{0, 0, 15, 15}));
  EXPECT_EQ(ScaledArea({2, 3, 4, 5}, 10, 10, 10, 10), (RectI{2, 3, 4, 5}));
}

TEST(FrameScalerTest, FlattenCutsLessThanHalfAndLaysTheRestOverTheBackground) {
  std::vector<uint32_t> pixels = {
      0x7F7F0000u,  // red, just under half covered: cut
      0x80800000u,  // red, half covered: over grey 0xF0, opaque
      kRed,         // stays
      0x40000000u,  // a shadow's black at a quarter: cut, not a dark band
  };
  FlattenAlpha(pixels.data(), 4, {0, 0, 4, 1}, 0xF0);
  EXPECT_EQ(pixels[0], 0u);
  EXPECT_EQ(pixels[1], 0xFFF87878u);
  EXPECT_EQ(pixels[2], kRed);
  EXPECT_EQ(pixels[3], 0u);
}

TEST(FrameScalerTest, OpaqueLaysEveryPixelOverTheBackground) {
  std::vector<uint32_t> pixels = {kClear, kHalfBlue, kRed};
  MakeOpaque(pixels.data(), 3, {0, 0, 3, 1}, 0xF0);
  EXPECT_EQ(pixels, (std::vector<uint32_t>{0xFFF0F0F0u, 0xFF7878F8u, kRed}));
}

}  // namespace
}  // namespace lw::ws

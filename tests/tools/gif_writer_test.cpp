// The GIF writer, read back by the drawing layer's decoder and by ImageMagick.
#include "tools/asset_generator/gif_writer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>

#include "tests/support/test_support.h"
#include "ui/core/gfx/image.h"

namespace lw::gif {
namespace {

// w * h is multiplied as an int before the cast, so the pixel count must fit in an int.
std::vector<uint32_t> Filled(int w, int h, uint32_t argb) {
  return std::vector<uint32_t>(static_cast<size_t>(w * h), argb);
}

// Three 4 × 3 frames, red, lime and blue, each with its top-left pixel transparent.
std::vector<Frame> ThreeFrames() {
  std::vector<Frame> frames = {
      {Filled(4, 3, 0xFFFF0000), 5}, {Filled(4, 3, 0xFF00FF00), 0}, {Filled(4, 3, 0xFF0000FF), 20}};
  // The alpha is 0x10, not 0: the checks expect such a nearly clear pixel to come back with alpha
  // 0.
  for (Frame& f : frames)
    f.pixels[0] = 0x10FFFFFF;
  return frames;
}

TEST(GifWriter, FramesDelaysColoursAndTransparencyComeBack) {
  std::vector<uint8_t> gif = Encode(4, 3, ThreeFrames());
  auto image = gfx::Image::Decode(gif);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->Width(), 4);
  EXPECT_EQ(image->Height(), 3);
  ASSERT_EQ(image->FrameCount(), 3);
  // Each frame keeps its own delay, a delay of 0 included.
  EXPECT_EQ(image->FrameDelays(), (std::vector<int>{5, 0, 20}));
  const uint32_t colours[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF};
  for (int f = 0; f < 3; ++f) {
    image->SelectFrame(f);
    // The bottom-right pixel lies away from the transparent corner, so it must keep the frame's
    // colour exactly.
    EXPECT_EQ(image->Frame().GetPixel(3, 2), colours[f]) << "frame " << f;
    EXPECT_EQ(gfx::AlphaOf(image->Frame().GetPixel(0, 0)), 0) << "frame " << f;
  }
}

TEST(GifWriter, NoisyPicturesComeBackExactlyThroughDictionaryResets) {
  // 200 colours at random: far more than 4096 codes, so the dictionary is cleared many times,
  // and a second frame that repeats long runs.
  const int w = 160, h = 120;
  // A fixed seed makes the noise the same on every run.
  std::mt19937 random(7);
  std::vector<uint32_t> noise(static_cast<size_t>(w * h)), runs(noise.size());
  for (size_t i = 0; i < noise.size(); ++i) {
    noise[i] = 0xFF000000u | (random() % 200) * 0x010305u;
    // The colour index changes every 700 pixels, so the second frame is made of long runs of equal
    // pixels.
    runs[i] = 0xFF000000u | ((i / 700) % 200) * 0x010305u;
  }
  std::vector<uint8_t> gif = Encode(w, h, {{noise, 3}, {runs, 4}});
  auto image = gfx::Image::Decode(gif);
  ASSERT_TRUE(image);
  ASSERT_EQ(image->FrameCount(), 2);
  const std::vector<uint32_t>* expected[] = {&noise, &runs};
  for (int f = 0; f < 2; ++f) {
    image->SelectFrame(f);
    int wrong = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        wrong += image->Frame().GetPixel(x, y) != (*expected[f])[static_cast<size_t>(y * w + x)];
    EXPECT_EQ(wrong, 0) << "frame " << f;
  }
}

TEST(GifWriter, ManyColoursAreReducedToTheNearestOfTheCube) {
  const int w = 64, h = 64;
  std::vector<uint32_t> pixels;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      pixels.push_back(0xFF000000u | uint32_t(x * 4) << 16 | uint32_t(y * 4) << 8 |
                       uint32_t((x + y) * 2));
  auto image = gfx::Image::Decode(Encode(w, h, {{pixels, 0}}));
  ASSERT_TRUE(image);
  int worst = 0;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const uint32_t want = pixels[static_cast<size_t>(y * w + x)];
      const uint32_t got = image->Frame().GetPixel(x, y);
      // Compares blue, green and red; alpha is checked on its own below.
      for (int shift : {0, 8, 16})
        worst = std::max(worst, std::abs(int((want >> shift) & 0xFF) - int((got >> shift) & 0xFF)));
      EXPECT_EQ(gfx::AlphaOf(got), 255);
    }
  }
  // The cube's steps are 51 and 42.5 apart: nothing is further than half a step.
  EXPECT_LE(worst, 26);
  EXPECT_GT(worst, 0);  // it was reduced
}

TEST(GifWriter, AnotherDecoderReadsTheSameFrames) {
  test::TempDir dir;
  auto file = dir / "three.gif";
  std::vector<uint8_t> gif = Encode(4, 3, ThreeFrames());
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(gif.data()), static_cast<std::streamsize>(gif.size()));
  std::string out;
  ASSERT_EQ(
      test::RunProgram(
          {"identify", "-format", "%T %w %h %[pixel:p{3,2}] %[fx:p{0,0}.a];", file.string()}, &out),
      0);
  // For each frame, separated by semicolons: the delay, the width, the height, the pixel at (3,2)
  // and the alpha at (0,0).
  EXPECT_EQ(out, "5 4 3 srgba(255,0,0,1) 0;0 4 3 srgba(0,255,0,1) 0;20 4 3 srgba(0,0,255,1) 0;");
}

TEST(GifWriter, RefusesWhatCannotBeAPicture) {
  // In turn: a zero width, no frames, a frame of 8 pixels for a 4 × 3 picture, and a width over
  // the 65535 that a GIF's 16-bit size field can hold.
  EXPECT_TRUE(Encode(0, 3, {{{}, 0}}).empty());
  EXPECT_TRUE(Encode(4, 3, {}).empty());
  EXPECT_TRUE(Encode(4, 3, {{Filled(4, 2, 0xFF000000), 0}}).empty());
  EXPECT_TRUE(Encode(70000, 1, {{Filled(70000, 1, 0xFF000000), 0}}).empty());
}

}  // namespace
}  // namespace lw::gif

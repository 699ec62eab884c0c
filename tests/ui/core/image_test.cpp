/*
 * Checks Image::Decode on PNG, GIF and JPEG bytes: sizes, frame counts and delays, frame
 * selection, and a transparent background in every GIF frame. Input that is not a picture decodes
 * to nothing. The GIF inputs are built with gif::Encode, so the writer and the decoder are
 * exercised together.
 */
#include "ui/core/gfx/image.h"

#include <gtest/gtest.h>

#include "assets/embedded.h"
#include "tools/asset_generator/gif_writer.h"

namespace lw::gfx {
namespace {

// Copies a string's characters into bytes so that text can be handed to Decode.
std::vector<uint8_t> Bytes(const std::string& s) {
  return {s.begin(), s.end()};
}

TEST(Image, DecodesPng) {
  // For the embedded PNG asset, a still image has one frame and no delays, and its centre pixel is
  // opaque.
  auto image = Image::Decode(assets::WindowBackground());
  ASSERT_TRUE(image);
  EXPECT_EQ(image->Width(), 420);
  EXPECT_EQ(image->Height(), 320);
  EXPECT_EQ(image->FrameCount(), 1);
  EXPECT_TRUE(image->FrameDelays().empty());
  EXPECT_EQ(AlphaOf(image->Frame().GetPixel(200, 160)), 255);
}

TEST(Image, RejectsWhatIsNoPicture) {
  EXPECT_FALSE(Image::Decode({}));
  EXPECT_FALSE(Image::Decode(Bytes("not a picture at all")));
  // A PNG without its signature is not one.
  auto png = assets::WindowBackground();
  // Dropping the 8-byte PNG signature leaves the rest of the file unrecognised.
  EXPECT_FALSE(Image::Decode(png.subspan(8)));
}

TEST(Image, AnimatedGifHasItsFramesAndDelays) {
  // Twelve pixels of one colour fill a 4 × 3 frame, and the delay passes straight to the encoder.
  auto frame = [](Argb color, int delay) {
    return gif::Frame{std::vector<uint32_t>(12, color), delay};
  };
  auto image = Image::Decode(
      gif::Encode(4, 3, {frame(0xFFFF0000, 5), frame(0xFF00FF00, 0), frame(0xFF0000FF, 20)}));
  ASSERT_TRUE(image);
  EXPECT_EQ(image->FrameCount(), 3);
  EXPECT_EQ(image->Width(), 4);
  // Delays come back in frame order, including a delay of 0.
  EXPECT_EQ(image->FrameDelays(), (std::vector<int>{5, 0, 20}));
  // The first frame is selected right after decoding.
  EXPECT_EQ(image->Frame().GetPixel(1, 1), 0xFFFF0000u);
  image->SelectFrame(2);
  EXPECT_EQ(image->SelectedFrame(), 2);
  EXPECT_EQ(image->Frame().GetPixel(1, 1), 0xFF0000FFu);
  image->SelectFrame(7);  // out of range: ignored
  EXPECT_EQ(image->SelectedFrame(), 2);
}

TEST(Image, EveryFrameOfAnAnimatedGifKeepsItsTransparentBackground) {
  // A dot moving over a transparent background, as the loading spinner is drawn: no frame
  // after the first may come out on an opaque background.
  std::vector<gif::Frame> frames;
  for (int f = 0; f < 4; ++f) {
    std::vector<uint32_t> pixels(36, 0x00000000);
    // The dot sits at index f * 7, which i % 6 and i / 6 read as (0, 0), (1, 1), (2, 2) and (3, 3)
    // for frames 0 to 3. Every other pixel must stay 0.
    pixels[static_cast<size_t>(f * 7)] = 0xFF123456;
    frames.push_back({pixels, 3});
  }
  auto image = Image::Decode(gif::Encode(6, 6, frames));
  ASSERT_TRUE(image);
  ASSERT_EQ(image->FrameCount(), 4);
  for (int f = 0; f < 4; ++f) {
    image->SelectFrame(f);
    for (int i = 0; i < 36; ++i) {
      const Argb want = i == f * 7 ? 0xFF123456 : 0;
      ASSERT_EQ(image->Frame().GetPixel(i % 6, i / 6), want) << "frame " << f << " pixel " << i;
    }
  }
}

// An 8 × 6 JPEG of 50 % grey (ImageMagick: convert -size 8x6 xc:gray50 -quality 90).
constexpr uint8_t kGreyJpeg[] = {
    0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 0x4A, 0x46, 0x49, 0x46, 0x00, 0x01, 0x01, 0x00, 0x00, 0x01,
    0x00, 0x01, 0x00, 0x00, 0xFF, 0xDB, 0x00, 0x43, 0x00, 0x03, 0x02, 0x02, 0x03, 0x02, 0x02, 0x03,
    0x03, 0x03, 0x03, 0x04, 0x03, 0x03, 0x04, 0x05, 0x08, 0x05, 0x05, 0x04, 0x04, 0x05, 0x0A, 0x07,
    0x07, 0x06, 0x08, 0x0C, 0x0A, 0x0C, 0x0C, 0x0B, 0x0A, 0x0B, 0x0B, 0x0D, 0x0E, 0x12, 0x10, 0x0D,
    0x0E, 0x11, 0x0E, 0x0B, 0x0B, 0x10, 0x16, 0x10, 0x11, 0x13, 0x14, 0x15, 0x15, 0x15, 0x0C, 0x0F,
    0x17, 0x18, 0x16, 0x14, 0x18, 0x12, 0x14, 0x15, 0x14, 0xFF, 0xC0, 0x00, 0x0B, 0x08, 0x00, 0x06,
    0x00, 0x08, 0x01, 0x01, 0x11, 0x00, 0xFF, 0xC4, 0x00, 0x14, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0xFF, 0xC4, 0x00, 0x14,
    0x10, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0xFF, 0xDA, 0x00, 0x08, 0x01, 0x01, 0x00, 0x00, 0x3F, 0x00, 0x0F, 0xFF, 0xD9,
};

TEST(Image, DecodesJpeg) {
  auto image = Image::Decode(kGreyJpeg);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->Width(), 8);
  EXPECT_EQ(image->Height(), 6);
  // JPEG is lossy, so the grey is checked within 3 of 127 rather than exactly.
  EXPECT_NEAR(RedOf(image->Frame().GetPixel(3, 3)), 127, 3);
}

}  // namespace
}  // namespace lw::gfx

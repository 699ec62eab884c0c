// A small GIF writer for the generated pictures and the tests: frames of straight 0xAARRGGBB
// pixels, one global palette, LZW-compressed image data, a delay per frame in hundredths of a
// second, and endless looping. Every frame covers the whole picture and stands alone (each is
// cleared before the next is drawn).
//
// GIF has no partial alpha: a pixel with alpha below 128 becomes transparent, any other keeps
// its colour and is opaque. Frames with at most 255 colours among them keep them exactly; more
// are reduced to a fixed colour cube of 6 × 7 × 6 steps.
#pragma once

#include <cstdint>
#include <vector>

namespace lw::gif {

struct Frame {
  std::vector<uint32_t> pixels;  // width × height, row after row
  int delay = 0;                 // hundredths of a second
};

// The GIF file, or nothing when the size is not 1 to 65535 pixels each way, there is no
// frame, or a frame's pixels do not fill the size.
std::vector<uint8_t> Encode(int width, int height, const std::vector<Frame>& frames);

}  // namespace lw::gif

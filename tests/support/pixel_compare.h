// Comparing drawn colours, which rounding may move a few steps in any channel.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <initializer_list>

namespace lw::test {

// Whether each of the four 8-bit channels of `a` and `b` (0xAARRGGBB) differs by at most
// `tolerance`.
inline bool ChannelsNear(uint32_t a, uint32_t b, int tolerance) {
  for (int shift : {24, 16, 8, 0}) {
    if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > tolerance) return false;
  }
  return true;
}

}  // namespace lw::test

/*
 * Turns plain text into an uppercase hex string: the text plus its CRC, with bytes reordered by
 * swaps derived from the key and params, then the start value and salt, all XORed with the mask,
 * and the mask byte last, unmasked.
 */
#include "tools/hidden_text/hidden_text_encoder.h"

#include <vector>

#include "app/setup/hidden_text.h"
#include "base/crc32.h"

namespace lw {

std::string EncodeHiddenText(std::string_view plain, std::string_view key,
                             const HiddenTextParams& params) {
  using namespace hidden_text;
  std::vector<uint8_t> body(plain.begin(), plain.end());
  const uint32_t crc = Crc32(plain);
  // The CRC goes in low byte first.
  for (int i = 0; i < 4; ++i)
    body.push_back(static_cast<uint8_t>(crc >> (8 * i)));

  auto swaps = UnscrambleSwaps(Digest(params.salt, params.mask, KeyCheckValue(key)), params.start,
                               static_cast<int>(body.size()));
  if (!swaps) return {};
  // Swaps are their own inverses: applied in reverse order they scramble what the decoder's
  // order unscrambles.
  for (auto it = swaps->rbegin(); it != swaps->rend(); ++it) {
    // Swap positions are 1-based.
    std::swap(body[static_cast<size_t>(it->first - 1)], body[static_cast<size_t>(it->second - 1)]);
  }
  // Stored as 16-bit two's complement, low byte first: -2 becomes FE FF.
  auto start = static_cast<uint16_t>(static_cast<int16_t>(params.start));
  body.push_back(static_cast<uint8_t>(start));
  body.push_back(static_cast<uint8_t>(start >> 8));
  body.insert(body.end(), params.salt, params.salt + 3);
  for (uint8_t& b : body)
    b ^= params.mask;
  body.push_back(params.mask);

  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string hex;
  for (uint8_t b : body) {
    // High nibble first: 0x3A becomes "3A".
    hex += kHex[b >> 4];
    hex += kHex[b & 0xF];
  }
  return hex;
}

}  // namespace lw

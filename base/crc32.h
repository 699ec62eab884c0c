// CRC-32 as zlib, PNG and Ethernet compute it (reflected polynomial 0xEDB88320, initial and
// final value all ones), for the check values of the hidden texts.
#pragma once

#include <cstdint>
#include <string_view>

namespace lw {

// The CRC-32 of `bytes`, continuing from the CRC of what came before them (0 to start).
uint32_t Crc32(std::string_view bytes, uint32_t crc = 0);

}  // namespace lw

// MD5 (RFC 1321), for the digests the hidden texts are keyed with. Not for security.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace lw {

using Md5Digest = std::array<uint8_t, 16>;

// The MD5 digest of `bytes`.
Md5Digest Md5(std::string_view bytes);

}  // namespace lw

// Pictures decoded ahead of their use, on threads of their own: a program that knows it will
// soon load a picture (its window's background) has it decoded while it does other things
// (connecting to the display), and the load that comes later takes the result.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "ui/core/gfx/image.h"

namespace lw {

// Begins decoding `bytes` the way LoadImageFromBytes does with the same flags (toolkit.h). The
// bytes are copied.
void DecodeAhead(std::span<const uint8_t> bytes, bool add_signature, bool keep_stream);

namespace detail {
// The result of a decoding begun for the same bytes and flags, waited for; nothing when none
// was begun. Each result is taken once.
std::optional<std::unique_ptr<gfx::Image>> TakeDecodedAhead(std::span<const uint8_t> bytes,
                                                            bool add_signature, bool keep_stream);
// How many decodings begun ahead wait to be taken.
size_t DecodesWaiting();
}  // namespace detail

}  // namespace lw

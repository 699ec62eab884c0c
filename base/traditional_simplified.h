// Traditional Chinese characters made simplified, the same on every platform: a table of our own
// (made once from ICU's transliterator, see tools/traditional_simplified), since not every
// system's locale mapping simplifies Chinese.
#pragma once

#include <string>
#include <string_view>

namespace lw {

// Maps traditional Chinese characters to simplified ones; everything else is kept, lone
// surrogates included.
std::u16string TraditionalToSimplified(std::u16string_view wide);

}  // namespace lw

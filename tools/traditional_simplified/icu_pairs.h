// What ICU's "Traditional-Simplified" transliterator does to each code point on its own: the
// source of the table base/traditional_simplified uses on every platform.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace lw {

// Every code point the transliterator changes, with what it becomes, in code point order.
// A code point that would become more than one is reported in `unmapped` (none do in the ICU
// versions seen so far) and left out of the pairs.
std::vector<std::pair<char32_t, char32_t>> IcuTraditionalSimplifiedPairs(
    std::vector<char32_t>* unmapped = nullptr);

// The text of the table file: a comment naming where it comes from and one initialiser per pair.
std::string TraditionalSimplifiedTableSource(
    const std::vector<std::pair<char32_t, char32_t>>& pairs);

// ICU's transliterator over a whole text, to compare the table with.
std::u16string IcuTraditionalToSimplified(const std::u16string& text);

}  // namespace lw

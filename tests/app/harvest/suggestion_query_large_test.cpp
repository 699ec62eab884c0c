// Cutting a reply larger than 2 GiB: a 64-bit build only (a 32-bit process has no room for it).
#include <gtest/gtest.h>
#include <sys/mman.h>

#include <cstring>

#include "app/harvest/suggestion_query.h"

namespace lw {
namespace {

TEST(SuggestionQuery, TextAfterLastFindsAMarkerBeyondTwoGibibytes) {
  // A text of 2 GiB and a little more, held as untouched (zero) pages: positions past 2^31
  // must neither wrap nor make the cut fail.
  const size_t size = (size_t{1} << 31) + 4096;
  void* pages = mmap(nullptr, size, PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  ASSERT_NE(pages, MAP_FAILED);
  char* text = static_cast<char*>(pages);
  std::memcpy(text + size - 8, "[\"a\",\"b\"", 8);
  EXPECT_EQ(TextAfterLast(std::string_view(text, size), "[", false), "\"a\",\"b\"");
  munmap(pages, size);
}

}  // namespace
}  // namespace lw

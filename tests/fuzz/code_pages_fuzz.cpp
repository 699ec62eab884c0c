// The GBK, Big5 and UTF-8 conversions over any bytes. Input: the text.
#include "base/codepage.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

constexpr int kCodePages[] = {lw::kCodePageGbk, lw::kCodePageBig5, lw::kCodePageUtf8};

bool IsPrefix(const std::string& prefix, const std::string& text) {
  return text.compare(0, prefix.size(), prefix) == 0 && prefix.size() <= text.size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string plain = text.substr(0, text.find('\0'));

  for (int from : kCodePages) {
    const std::u16string wide = lw::ToWide(text, from);
    FUZZ_CHECK(wide.size() <= plain.size());
    FUZZ_CHECK(wide.find(u'\0') == std::u16string::npos);
    for (int to : kCodePages) {
      // Converting directly gives what converting through UTF-16 gives.
      const std::string through = lw::FromWide(wide, to);
      FUZZ_CHECK(lw::ConvertCodePage(text, from, to) == through);
      // Once converted, a text stays the same through another round.
      FUZZ_CHECK(lw::FromWide(lw::ToWide(through, to), to) == through);
      // Stopping at the first character the code page cannot hold keeps a prefix.
      FUZZ_CHECK(IsPrefix(lw::FromWideUntilUnmappable(wide, to), through));
    }
  }
  // A GBK text has as many characters, by the rule every walk over one takes, as its UTF-16
  // form has units.
  FUZZ_CHECK(lw::GbkCharCount(plain) == lw::ToWide(text).size());
  // Well-formed UTF-8 comes back byte for byte.
  if (lw::fuzz::IsUtf8(plain)) {
    FUZZ_CHECK(lw::FromWide(lw::ToWide(plain, lw::kCodePageUtf8), lw::kCodePageUtf8) == plain);
  }
  const std::u16string simplified =
      lw::TraditionalToSimplified(lw::ToWide(text, lw::kCodePageBig5));
  FUZZ_CHECK(simplified.find(u'\0') == std::u16string::npos);
  return 0;
}

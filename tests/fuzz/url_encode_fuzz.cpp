// UrlEncode and GbkToUtf8 over any text. Input: the text (GBK bytes).
#include <cctype>

#include "app/harvest/suggestion_query.h"
#include "base/codepage.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;  // only upper-case digits are ever written
}

// The bytes an encoded text stands for; checks that only letters, digits, "-", "." and "%XX"
// groups appear.
std::string Decode(const std::string& encoded, bool keep_alnum) {
  std::string bytes;
  for (size_t i = 0; i < encoded.size(); ++i) {
    char c = encoded[i];
    if (c == '%') {
      FUZZ_CHECK(i + 2 < encoded.size());
      int hi = HexValue(encoded[i + 1]);
      int lo = HexValue(encoded[i + 2]);
      FUZZ_CHECK(hi >= 0 && lo >= 0);
      bytes += static_cast<char>(hi * 16 + lo);
      i += 2;
    } else {
      FUZZ_CHECK(keep_alnum &&
                 (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.'));
      bytes += c;
    }
  }
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string plain = text.substr(0, text.find('\0'));

  const std::string utf8 = lw::GbkToUtf8(text);
  FUZZ_CHECK(lw::fuzz::IsUtf8(utf8));
  FUZZ_CHECK(utf8 == lw::FromWide(lw::ToWide(plain, lw::kCodePageGbk), lw::kCodePageUtf8));

  for (bool keep : {false, true}) {
    for (bool via_utf8 : {false, true}) {
      const std::string encoded = lw::UrlEncode(text, keep, via_utf8);
      const std::string& bytes = via_utf8 ? utf8 : plain;
      FUZZ_CHECK(Decode(encoded, keep) == bytes);
      if (!keep) FUZZ_CHECK(encoded.size() == 3 * bytes.size());
    }
  }
  return 0;
}

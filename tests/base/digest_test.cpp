// MD5 and CRC-32 against the published known answers.
#include <gtest/gtest.h>

#include <string>

#include "base/crc32.h"
#include "base/md5.h"

namespace lw {
namespace {

// Writes each digest byte as two lowercase hex digits, high nibble first, so the result compares
// directly with the published digest strings; a byte 0xd4 becomes "d4".
std::string Hex(const Md5Digest& digest) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  for (uint8_t b : digest) {
    text += kHex[b >> 4];
    text += kHex[b & 0xF];
  }
  return text;
}

// Joins `times` copies of `part`; a count of zero or less gives an empty string. Eight copies of
// "1234567890" make the 80-byte input from the RFC suite.
std::string Repeated(const std::string& part, int times) {
  std::string text;
  for (int i = 0; i < times; ++i)
    text += part;
  return text;
}

TEST(Md5, RfcTestSuite) {
  // RFC 1321, appendix A.5, and lengths on each side of the padding's block boundaries.
  const struct {
    std::string input;
    const char* digest;
  } cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
       "d174ab98d277d9f5a5611c2c9f419d9f"},
      {Repeated("1234567890", 8), "57edf4a22be3c955ac49da2e2107b67a"},
      {std::string(55, 'a'), "ef1772b6dff9a122358552954ad0df65"},
      {std::string(56, 'a'), "3b0c8ac703f828b04c6c197006d17218"},
      {std::string(64, 'a'), "014842d480b571495a4a0363793f7367"},
      {std::string("\0\xFF\x80", 3), "4fd64cb80c3f86e1e9d0f559af8b370f"},
  };
  // The failure message gives the input's size, since the runs of 'a' at 55, 56 and 64 bytes look
  // alike when printed.
  for (const auto& c : cases)
    EXPECT_EQ(Hex(Md5(c.input)), c.digest) << c.input.size() << " bytes";
}

TEST(Crc32, KnownAnswersAndContinuation) {
  EXPECT_EQ(Crc32(""), 0u);
  EXPECT_EQ(Crc32("123456789"), 0xCBF43926u);  // the check value of CRC-32/ISO-HDLC
  EXPECT_EQ(Crc32("The quick brown fox jumps over the lazy dog"), 0x414FA339u);
  // A single zero byte must give a non-zero CRC, unlike the empty input above, so the length of
  // the input counts and not only its byte values.
  EXPECT_EQ(Crc32(std::string("\0", 1)), 0xD202EF8Du);
  // The CRC of "12345", passed as the second argument, is carried on over "6789" and must equal
  // the CRC of "123456789" taken in one call.
  EXPECT_EQ(Crc32("6789", Crc32("12345")), 0xCBF43926u);
}

}  // namespace
}  // namespace lw

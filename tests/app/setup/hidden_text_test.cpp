#include "app/setup/hidden_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "app/setup/stored_texts.h"
#include "base/codepage.h"
#include "tools/hidden_text/hidden_text_encoder.h"

namespace lw {
namespace {

std::string G(const char* utf8) {
  return Utf8ToGbk(utf8);
}

HiddenTextParams Params(uint8_t a, uint8_t b, uint8_t c, uint8_t mask, int start) {
  HiddenTextParams p;
  p.salt[0] = a;
  p.salt[1] = b;
  p.salt[2] = c;
  p.mask = mask;
  p.start = start;
  return p;
}

TEST(HiddenText, EncodedTextsDecodeWithTheirKey) {
  std::mt19937 rng(7);
  const std::string plains[] = {"", "x", "https://im.qq.com/", G("title[拼多多长尾词]"),
                                std::string(300, 'z')};
  for (const std::string& plain : plains) {
    for (int round = 0; round < 20; ++round) {
      int body = static_cast<int>(plain.size()) + 4;
      auto p = Params(rng(), rng(), rng(), rng(), static_cast<int>(rng() % (body + 1)));
      std::string hidden = EncodeHiddenText(plain, "key-1", p);
      ASSERT_FALSE(hidden.empty());
      EXPECT_EQ(DecodeHiddenText(hidden, "key-1"), plain) << hidden;
    }
  }
}

TEST(HiddenText, AnyOtherKeyGivesTheEmptyText) {
  std::string hidden = EncodeHiddenText("secret address", "right", Params(1, 2, 3, 0x5A, 4));
  EXPECT_EQ(DecodeHiddenText(hidden, "right"), "secret address");
  for (const char* key : {"wrong", "Right", "", "right "}) {
    EXPECT_EQ(DecodeHiddenText(hidden, key), "") << key;
  }
}

TEST(HiddenText, DamagedDigitsGiveTheEmptyText) {
  std::string hidden = EncodeHiddenText("some plain text", "k", Params(9, 8, 7, 0x33, 5));
  for (size_t i = 0; i < hidden.size(); ++i) {
    std::string damaged = hidden;
    damaged[i] = damaged[i] == '0' ? '1' : '0';
    // The mask byte and start index change what is read; the CRC catches every change.
    EXPECT_EQ(DecodeHiddenText(damaged, "k"), "") << "digit " << i;
  }
  EXPECT_EQ(DecodeHiddenText(hidden.substr(0, hidden.size() - 2), "k"), "");
  EXPECT_EQ(DecodeHiddenText("", "k"), "");
  EXPECT_EQ(DecodeHiddenText("A", "k"), "");
}

TEST(HiddenText, StartIndexBeyondTheBodyGivesTheEmptyText) {
  // The body of "abc" is 3 + 4 bytes: start 7 is the largest allowed.
  EXPECT_EQ(DecodeHiddenText(EncodeHiddenText("abc", "k", Params(1, 1, 1, 0, 7)), "k"), "abc");
  EXPECT_EQ(EncodeHiddenText("abc", "k", Params(1, 1, 1, 0, 8)), "");
  // Forge one with start 8 by editing the unmasked start index (mask 0): bytes m-5 and m-4.
  std::string hidden = EncodeHiddenText("abc", "k", Params(1, 1, 1, 0, 7));
  std::string forged = hidden;
  forged.replace(forged.size() - 2 - 10, 4, "0800");
  EXPECT_EQ(DecodeHiddenText(forged, "k"), "");
}

TEST(HiddenText, HexDigitsDecodeInEitherCase) {
  std::string hidden = EncodeHiddenText("Case", "k", Params(0xAB, 0xCD, 0xEF, 0xFA, 2));
  std::string lower = hidden;
  std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
  ASSERT_NE(lower, hidden);
  EXPECT_EQ(DecodeHiddenText(lower, "k"), "Case");
  // An odd last digit is ignored.
  EXPECT_EQ(DecodeHiddenText(hidden + "7", "k"), "Case");
}

TEST(HiddenText, KnownAnswers) {
  // Hidden texts made apart from this program's encoder, by hand from the layout: salt, mask
  // byte and start index as noted, the start index at its largest (the body's size) and below
  // zero included. A fault shared by the encoder and the decoder cannot pass these.
  const struct {
    const char* hidden;
    std::string key;
    std::string plain;
  } cases[] = {
      // salt 00 00 00, mask 00, start 1
      {"D869AC2A9368010000000000", "k", "hi"},
      // salt AB CD EF, mask 5A, start 0
      {"E9FE509459312D90E8EE5A5AF197B55A", G("键"), G("长尾词")},
      // salt 12 34 56, mask C3, start 29 (the body: 25 bytes and the CRC-32)
      {"AFECB3B0599BFEE4BBFCA0AEECA2B7ACABA1A0ECAEA6A2F9ED1EB3A6B7DEC3D1F795C3", "Jt2Qx7Lm9",
       "https://example.com/a?b=c"},
      // salt 01 02 03, mask 7F, start -3
      {"0A0C47121608C8DC1182807E7D7C7F", "key", "minus"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DecodeHiddenText(c.hidden, c.key), c.plain) << c.hidden;
    EXPECT_EQ(DecodeHiddenText(c.hidden, c.key + "x"), "") << c.hidden;
  }
}

TEST(StoredTexts, TheKeyChainOpensEveryStoredText) {
  // The values, checked with a decoder written apart from this program's.
  EXPECT_EQ(kWrappedKey.size(), 38u);
  EXPECT_EQ(DecodeSecondKey(), "Jt2Qx7Lm9");
  EXPECT_EQ(DecodeHiddenText(kTitleRecord, "Jt2Qx7Lm9"), G("title[拼多多长尾词采集助手]"));
  EXPECT_EQ(DecodeTitle(), G("拼多多长尾词采集助手"));
  EXPECT_EQ(DecodeLink(kLinkQq), "https://im.qq.com/");
  EXPECT_EQ(DecodeLink(kLinkWangwang), "https://wangwang.taobao.com/");
  EXPECT_EQ(DecodeLink(kLinkGuide), "docs/user-guide.html");
  // The stored texts do not open with the first key alone.
  EXPECT_EQ(DecodeHiddenText(kTitleRecord, kFirstKey), "");
}

TEST(StoredTexts, TitleIsBetweenTheFirstMarkers) {
  std::string key = DecodeSecondKey();
  auto make = [&](const char* record) {
    return EncodeHiddenText(G(record), key, Params(5, 6, 7, 0x11, 3));
  };
  EXPECT_EQ(DecodeTitle(make("v1 title[一]x]title[二]")), G("一"));
  EXPECT_EQ(DecodeTitle(make("title[没有结尾")), "");
  EXPECT_EQ(DecodeTitle(make("no title here")), "");
  EXPECT_EQ(DecodeTitle("0011"), "");
}

}  // namespace
}  // namespace lw

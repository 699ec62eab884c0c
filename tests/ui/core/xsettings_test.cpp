// Reading the XSETTINGS property: well-formed lists in both byte orders, and every way a list
// from another program can be broken.
#include "ui/core/window/xsettings.h"

#include <gtest/gtest.h>

#include "tests/support/xsettings_writer.h"

namespace lw::ws {
namespace {

XSettings Sample(bool big_endian) {
  XSettings list;
  list.big_endian = big_endian;
  list.serial = 42;
  XSetting click;
  click.name = "Net/DoubleClickTime";
  click.integer = 350;
  click.last_change_serial = 3;
  XSetting theme;
  theme.name = "Net/ThemeName";
  theme.type = XSetting::Type::kString;
  theme.text = "Adwaita-dark";  // 12 bytes: no padding
  XSetting font;
  font.name = "Gtk/FontName";
  font.type = XSetting::Type::kString;
  font.text = "Noto Sans CJK SC 11";  // padded
  XSetting colour;
  colour.name = "Net/Background";
  colour.type = XSetting::Type::kColor;
  colour.color = {0x1111, 0x2222, 0x3333, 0xFFFF};
  XSetting negative;
  negative.name = "Xft/Hinting";
  negative.integer = -1;
  list.settings = {click, theme, font, colour, negative};
  return list;
}

TEST(XSettings, AWellFormedListReadsBackInBothByteOrders) {
  for (bool big : {false, true}) {
    XSettings written = Sample(big);
    std::string bytes = test::WriteXSettings(written);
    auto read = ParseXSettings(bytes);
    ASSERT_TRUE(read.has_value()) << "big endian " << big;
    EXPECT_EQ(*read, written);
    EXPECT_EQ(XSettingsInteger(*read, "Net/DoubleClickTime"), 350);
    EXPECT_EQ(XSettingsInteger(*read, "Xft/Hinting"), -1);
    // A string setting is no integer, and a missing one is none.
    EXPECT_EQ(XSettingsInteger(*read, "Net/ThemeName"), std::nullopt);
    EXPECT_EQ(XSettingsInteger(*read, "Net/CursorBlinkTime"), std::nullopt);
  }
  // Bytes after the last setting are left alone.
  auto with_tail = ParseXSettings(test::WriteXSettings(Sample(false)) + "tail");
  ASSERT_TRUE(with_tail.has_value());
  EXPECT_EQ(with_tail->settings.size(), 5u);
  // An empty list is a list.
  auto empty = ParseXSettings(test::WriteXSettings(XSettings{}));
  ASSERT_TRUE(empty.has_value());
  EXPECT_TRUE(empty->settings.empty());
}

TEST(XSettings, AColourIsStoredRedBlueGreenAlpha) {
  // One colour setting "c", little endian, serial 0: red 1, blue 2, green 3, alpha 4.
  const char raw[] =
      "\x00\x00\x00\x00"
      "\x00\x00\x00\x00"
      "\x01\x00\x00\x00"
      "\x02\x00\x01\x00"
      "c\x00\x00\x00"
      "\x00\x00\x00\x00"
      "\x01\x00\x02\x00\x03\x00\x04\x00";
  auto read = ParseXSettings(std::string_view(raw, sizeof raw - 1));
  ASSERT_TRUE(read.has_value());
  ASSERT_EQ(read->settings.size(), 1u);
  const XSetting::Color& c = read->settings[0].color;
  EXPECT_EQ(c.red, 1);
  EXPECT_EQ(c.blue, 2);
  EXPECT_EQ(c.green, 3);
  EXPECT_EQ(c.alpha, 4);
}

TEST(XSettings, EveryShortenedListIsRefused) {
  std::string bytes = test::WriteXSettings(Sample(false));
  for (size_t n = 0; n < bytes.size(); ++n)
    EXPECT_FALSE(ParseXSettings(bytes.substr(0, n)).has_value()) << n << " bytes";
}

TEST(XSettings, BrokenListsAreRefused) {
  std::string good = test::XSettingsWithInteger("Net/DoubleClickTime", 400);
  ASSERT_TRUE(ParseXSettings(good).has_value());
  struct Case {
    const char* what;
    size_t at;
    std::string bytes;
  };
  // Offsets: 0 byte order, 4 serial, 8 count, 12 type, 14 name length, 16 name.
  const Case cases[] = {
      {"unknown byte order", 0, "\x02"},
      {"count beyond the bytes", 8, std::string("\xFF\xFF\xFF\x7F", 4)},
      {"unknown type", 12, "\x03"},
      {"name longer than the list", 14, std::string("\xFF\x7F", 2)},
      {"empty name", 14, std::string("\x00\x00", 2)},
      {"a space in the name", 19, " "},
      {"a control character in the name", 16, "\x01"},
  };
  for (const Case& c : cases) {
    std::string bytes = good;
    bytes.replace(c.at, c.bytes.size(), c.bytes);
    EXPECT_FALSE(ParseXSettings(bytes).has_value()) << c.what;
  }
  // A string whose length runs past the end.
  XSettings list;
  XSetting s;
  s.name = "Net/ThemeName";
  s.type = XSetting::Type::kString;
  s.text = "Adwaita";
  list.settings = {s};
  std::string bytes = test::WriteXSettings(list);
  bytes.replace(12 + 4 + 16 + 4, 4, std::string("\x00\x01\x00\x00", 4));
  EXPECT_FALSE(ParseXSettings(bytes).has_value());
}

}  // namespace
}  // namespace lw::ws

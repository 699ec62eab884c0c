// The display's scale from Xft.dpi and from the user's override.
#include "ui/core/window/display_scale.h"

#include <gtest/gtest.h>

namespace lw::ws {
namespace {

// Only a line whose key is exactly "Xft.dpi" followed by a colon counts, and its value must be a
// lone positive number, with \r or spaces around it allowed. A later valid line replaces an
// earlier one, while a later unparsable line leaves the earlier value standing.
TEST(DisplayScale, XftDpiIsReadFromTheResourcesOrNotAtAll) {
  const struct {
    const char* resources;
    std::optional<double> dpi;
  } cases[] = {
      {"Xft.dpi:\t144\n", 144},
      {"*customization:\t-color\nXft.antialias:\t1\nXft.dpi:  192.0\r\nXft.hinting:\t1\n", 192},
      {"Xft.dpi:\t96\nXft.dpi:\t120", 120},       // the last line counts, as xrdb merges
      {"Xft.dpi:\t144\nXft.dpi:\tlarge\n", 144},  // a broken line changes nothing
      {"", std::nullopt},
      {"Xft.dpix:\t144\nxft.dpi:\t144\n*dpi:\t144\n", std::nullopt},
      {"Xft.dpi:\n", std::nullopt},
      {"Xft.dpi:\t-144\n", std::nullopt},
      {"Xft.dpi:\t1.4.4\n", std::nullopt},
      {"Xft.dpi:\t144 dpi\n", std::nullopt},
      {"Xft.dpi\t144\n", std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(XftDpiFromResources(c.resources), c.dpi) << c.resources;
}

TEST(DisplayScale, ScalesAreQuartersFromOneToFour) {
  // These cases fit rounding dpi/96 to the nearest quarter and clamping it into 1..4: 110/96 ≈
  // 1.15 gives 1.25, 100/96 ≈ 1.04 gives 1, 72 rises to 1 and 1000 falls to 4. Zero, negative and
  // huge values give no scale.
  const std::pair<double, std::optional<double>> dpis[] = {
      {96, 1}, {120, 1.25}, {144, 1.5}, {168, 1.75},       {192, 2},           {110, 1.25},
      {72, 1}, {100, 1},    {1000, 4},  {0, std::nullopt}, {-5, std::nullopt}, {1e9, std::nullopt},
  };
  for (auto [dpi, scale] : dpis)
    EXPECT_EQ(ScaleFromDpi(dpi), scale) << dpi;
  // A text override is a plain number or a percentage, with spaces allowed. It rounds and clamps
  // the same way ("1.3" gives 1.25, "0.5" gives 1), and a comma, sign, exponent or letter rejects
  // it.
  const std::pair<const char*, std::optional<double>> texts[] = {
      {"1.5", 1.5},
      {"150%", 1.5},
      {" 2 ", 2},
      {"125 %", 1.25},
      {"1.3", 1.25},
      {"0.5", 1},
      {"8", 4},
      {"", std::nullopt},
      {"%", std::nullopt},
      {"x2", std::nullopt},
      {"1,5", std::nullopt},
      {"-1", std::nullopt},
      {"1e1", std::nullopt},
  };
  for (auto [text, scale] : texts)
    EXPECT_EQ(ScaleFromText(text), scale) << text;
}

}  // namespace
}  // namespace lw::ws
